#include "platform/dos/pathtext.h"

#include "platform/dos/asciicase.h"
#include "platform/dos/dosnames.h"
#include "platform/sjis/sjis.h"

namespace velok::dos {
namespace {

constexpr char kSep = '\\';
constexpr std::size_t kMaxText = 255;

// s ends in a backslash that is a separator; a backslash within the first keepUpTo bytes (a drive
// root's) does not count.
bool EndsInSeparator(std::string_view s, std::size_t keepUpTo) {
  return s.size() > keepUpTo && s.back() == kSep && !IsTrailByte(s, s.size() - 1);
}

}  // namespace

bool IsTrailByte(std::string_view s, std::size_t pos) {
  std::size_t i = 0;
  while (i < pos) i += detail::CharLength(s, i);
  return i != pos;
}

std::string RemoveTrailingBackslash(std::string_view s) {
  return std::string(EndsInSeparator(s, 3) ? s.substr(0, s.size() - 1) : s);
}

std::string TrimTrailingBackslash(std::string_view s) {
  return std::string(EndsInSeparator(s, 2) ? s.substr(0, s.size() - 1) : s);
}

std::string AddTrailingBackslash(std::string_view s) {
  std::string out = WithTrailingBackslash(s);
  // A text that is full keeps its last byte rather than take a separator.
  if (out.size() > s.size() && s.size() >= kMaxText) out.pop_back();
  return out.substr(0, kMaxText);
}

std::string WithTrailingBackslash(std::string_view s) {
  // A drive root's backslash always ends the path, whatever byte stands before it.
  const bool ends = !s.empty() && s.back() == kSep && (s.size() <= 3 || EndsInSeparator(s, 0));
  std::string out(s);
  if (!ends) out += kSep;
  return out;
}

std::string ConvertLetterCase(std::string_view s, LetterCase mode) {
  std::string out(s);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char c = out[i];
    if (c == '"') break;
    if (sjis::IsLeadByte(static_cast<unsigned char>(c))) {
      // A quote ends the walk even where a trail byte would stand.
      if (i + 1 < out.size() && out[i + 1] == '"') break;
      ++i;
    } else {
      out[i] = mode == LetterCase::Upper ? AsciiUpper(c) : AsciiLower(c);
    }
  }
  return out;
}

std::string UpperCaseName(std::string_view s) {
  return ConvertLetterCase(s, LetterCase::Upper);
}

std::string DisplayCase(std::string_view s, bool lowerCaseNames) {
  return ConvertLetterCase(s, lowerCaseNames ? LetterCase::Lower : LetterCase::Upper);
}

std::string FileNamePart(std::string_view path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); i += detail::CharLength(path, i))
    if (path[i] == kSep || path[i] == ':') start = i + 1;
  return std::string(path.substr(start));
}

std::string DisplayFileName(std::string_view path, bool lowerCaseNames) {
  return DisplayCase(FileNamePart(path), lowerCaseNames);
}

}  // namespace velok::dos
