#pragma once
// The text a command prints, into the caller's buffer of a given size.

#include <cstddef>
#include <string_view>

namespace velok::lha {

class OutputText {
 public:
  // The buffer holds at most size bytes, the terminating zero included; it is empty at once.
  OutputText(char* buffer, std::size_t size);
  // Appends the line and a CR LF when they fit before the terminating zero. Once a line has not
  // fit nothing more is appended, so the text never holds a line cut short, and no line is
  // missing from what it holds.
  bool Line(std::string_view line);

 private:
  char* buffer_;
  std::size_t size_;
  std::size_t used_ = 0;
  bool full_ = false;
};

}  // namespace velok::lha
