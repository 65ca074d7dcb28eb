/*
 * Fills the caller's buffer with whole lines, keeping it zero-terminated.
 */
#include "platform/lha/outputtext.h"

#include <cstring>

namespace velok::lha {

OutputText::OutputText(char* buffer, std::size_t size)
    : buffer_(buffer), size_(buffer ? size : 0), full_(size_ == 0) {
  if (size_ > 0) buffer_[0] = '\0';
}

bool OutputText::Line(std::string_view line) {
  // With 10 bytes free a line may have 7: CR, LF and the zero take three.
  full_ = full_ || line.size() + 2 >= size_ - used_;
  if (full_) return false;
  std::memcpy(buffer_ + used_, line.data(), line.size());
  used_ += line.size();
  buffer_[used_++] = '\r';
  buffer_[used_++] = '\n';
  buffer_[used_] = '\0';
  return true;
}

}  // namespace velok::lha
