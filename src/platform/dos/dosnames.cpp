/*
 * Finds the separators and parts of a DOS name by stepping whole characters from its start, then
 * checks and joins single names for the host.
 */
#include "platform/dos/dosnames.h"

#include "platform/sjis/sjis.h"

namespace velok::dos::detail {
namespace {

bool IsUserDefinedLead(unsigned char b) {
  return b >= 0xF0 && b <= 0xF9;
}

}  // namespace

std::size_t CharLength(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  // A lead byte cut off at the end counts as one byte, so a walk never steps past the string.
  if (!sjis::IsLeadByte(b) || i + 1 >= s.size()) return 1;
  if (IsUserDefinedLead(b) && i + 3 < s.size() &&
      IsUserDefinedLead(static_cast<unsigned char>(s[i + 2])))
    return 4;
  return 2;
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

std::size_t LastSeparator(std::string_view s) {
  // Only a forward walk tells a trail byte from a backslash: 83 5C 5C gives 2, not 1.
  std::size_t last = std::string_view::npos;
  for (std::size_t i = 0; i < s.size(); i += CharLength(s, i))
    if (IsSeparator(s[i])) last = i;
  return last;
}

bool EndsWithSeparator(std::string_view s) {
  const std::size_t last = LastSeparator(s);
  // Without the npos test an empty string would pass, as npos + 1 wraps to 0.
  return last != std::string_view::npos && last + 1 == s.size();
}

std::vector<std::string> SplitComponents(std::string_view s) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  std::size_t i = 0;
  for (; i < s.size(); i += CharLength(s, i)) {
    if (!IsSeparator(s[i])) continue;
    // Leading or doubled separators leave i equal to start and add no part.
    if (i > start) parts.emplace_back(s.substr(start, i - start));
    start = i + 1;
  }
  if (s.size() > start) parts.emplace_back(s.substr(start));
  return parts;
}

std::optional<std::string> HostComponent(const std::string& dosName) {
  if (dosName.empty()) return std::nullopt;
  std::string host = sjis::ToHost(dosName);
  // The explicit length 2 keeps the NUL in the searched set.
  if (host == "." || host == ".." ||
      host.find_first_of(std::string_view("/\0", 2)) != std::string::npos)
    return std::nullopt;
  return host;
}

std::string JoinHost(const std::string& hostFolder, const std::string& name) {
  if (!hostFolder.empty() && hostFolder.back() == '/') return hostFolder + name;
  return hostFolder + "/" + name;
}

}  // namespace velok::dos::detail
