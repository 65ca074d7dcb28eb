#pragma once
// The chunks of a RIFF file on disk, read at offsets: the descriptor's position stays.

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/mci/riff.h"

namespace velok::mci {

// Calls visit(id, bodyOffset, length) for each chunk of the RIFF file of this form ("WAVE") open
// at fd, in order, until it returns false. A bounded walk: a file of broken lengths cannot keep
// us here.
template <typename Visit>
void ForEachFileChunk(int fd, std::string_view form, Visit visit) {
  unsigned char head[12];
  if (::pread(fd, head, 12, 0) != 12 || !std::equal(head, head + 4, "RIFF") ||
      !std::equal(head + 8, head + 12, form.begin(), form.end()))
    return;
  off_t at = 12;
  unsigned char chunk[8];
  for (int i = 0; i < 64 && ::pread(fd, chunk, 8, at) == 8; ++i) {
    const std::uint32_t length = Le32(chunk + 4);
    if (!visit(std::string_view(reinterpret_cast<const char*>(chunk), 4), at + 8, length)) return;
    at = NextChunk(at, length);
  }
}

}  // namespace velok::mci
