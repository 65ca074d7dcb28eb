#pragma once
// CP932 bytes read with iconv on their own, apart from the program's converter, for tests that
// check what the program made of a Shift-JIS text.

#include <iconv.h>

#include <string>

namespace velok::test {

// The UTF-8 text of CP932 bytes; ok is false when they are not CP932.
inline std::string FromCp932(const std::string& bytes, bool& ok) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  std::string out(bytes.size() * 3, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* to = out.data();
  std::size_t outLeft = out.size();
  ok = iconv(cd, &in, &inLeft, &to, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace velok::test
