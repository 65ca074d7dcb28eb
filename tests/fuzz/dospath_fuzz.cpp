// The DOS wildcard matcher and the path helpers over any bytes: "*" and "*.*" take every name, a
// name without wildcards matches itself and "*." + its extension, and path expansion gives a full
// path that expands to itself, without "." or "..", whose file name is the end of the path.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "fuzzsupport.h"
#include "platform/dos/dos.h"
#include "platform/dos/pathtext.h"
#include "platform/sjis/sjis.h"

namespace {

using namespace velok;

// The bytes are text as the program keeps it: no character cut short at the end.
bool WholeCharacters(const std::string& s) {
  return s.empty() || !sjis::IsLeadByte(static_cast<unsigned char>(s.back())) ||
         dos::IsTrailByte(s, s.size() - 1);
}

void CheckMatcher(const std::string& name, const std::string& pattern) {
  dos::MatchesPattern(name, pattern);
  FUZZ_CHECK(dos::MatchesPattern(name, "*"));
  FUZZ_CHECK(dos::MatchesPattern(name, "*.*"));
  if (name.empty() || !WholeCharacters(name) || name.back() == '.' ||
      name.find_first_of("*?") != std::string::npos)
    return;
  FUZZ_CHECK(dos::MatchesPattern(name, name));
  // The extension: after the last dot that is a character of its own.
  std::size_t dot = std::string::npos;
  for (std::size_t i = name.size(); i-- > 0;)
    if (name[i] == '.' && !dos::IsTrailByte(name, i)) {
      dot = i;
      break;
    }
  if (dot == std::string::npos || dot + 1 == name.size()) return;
  const std::string extension = name.substr(dot + 1);
  bool ascii = true;
  for (const char c : extension) ascii = ascii && static_cast<unsigned char>(c) < 0x80 && c != '.';
  if (ascii) FUZZ_CHECK(dos::MatchesPattern(name, "*." + dos::UpperCaseName(extension)));
}

void CheckPath(const std::string& path) {
  const std::string full = dos::ExpandFileName(path);
  if (path.empty()) {
    FUZZ_CHECK(full.empty());
    return;
  }
  FUZZ_CHECK(full.size() >= 3 && full[1] == ':' && full[2] == '\\');
  FUZZ_CHECK(dos::ExpandFileName(full) == full);
  std::string rest = full.substr(3);
  for (std::size_t start = 0; start <= rest.size();) {
    std::size_t end = start;
    while (end < rest.size() && !(rest[end] == '\\' && !dos::IsTrailByte(rest, end))) ++end;
    const std::string part = rest.substr(start, end - start);
    FUZZ_CHECK(part != "." && part != "..");
    start = end + 1;
  }
  const std::string name = dos::FileNamePart(path);
  FUZZ_CHECK(path.size() >= name.size() &&
             path.compare(path.size() - name.size(), name.size(), name) == 0);
  if (WholeCharacters(path) && path.size() > 3 && path.size() < 255 &&
      dos::RemoveTrailingBackslash(path) == path)
    FUZZ_CHECK(dos::RemoveTrailingBackslash(dos::AddTrailingBackslash(path)) == path);
  dos::TrimTrailingBackslash(path);
  dos::DisplayCase(path, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string name = input.ConsumeRandomLengthString(300);
  const std::string pattern = input.ConsumeRandomLengthString(300);
  CheckMatcher(name, pattern);
  CheckPath(input.ConsumeRemainingBytesAsString());
  return 0;
}
