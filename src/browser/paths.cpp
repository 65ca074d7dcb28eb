/*
 * Helpers for paths held as Shift-JIS bytes, where 0x5C can be a separator or the second byte of a
 * double-byte character. The functions that strip or append a backslash look back from the end
 * through BackslashIsTrailByte, while the letter-case and file-name functions walk forward and
 * step over trail bytes. Results are new strings, and no state is kept.
 */
#include "browser/paths.h"

#include "platform/sjis/sjis.h"

namespace velok {
namespace {

constexpr char kSep = '\\';
constexpr std::size_t kMaxText = 255;

bool Lead(char c) {
  return sjis::IsLeadByte(static_cast<unsigned char>(c));
}

// The final 0x5C of s belongs to a double-byte character.
bool FinalBackslashIsTrail(std::string_view s) {
  return s.size() >= 2 && Lead(s[s.size() - 2]) && BackslashIsTrailByte(s, s.size() - 1);
}

std::string RemoveFinal(std::string_view s, std::size_t keepUpTo) {
  if (s.size() <= keepUpTo || s.back() != kSep || FinalBackslashIsTrail(s)) return std::string(s);
  return std::string(s.substr(0, s.size() - 1));
}

}  // namespace

// Counts the unbroken run of lead-byte values before pos. They pair up, so an odd run leaves one
// whose trail is the byte at pos: 83 5C is one character, but in 83 83 5C the run is 2 and the
// backslash is a separator.
bool BackslashIsTrailByte(std::string_view s, std::size_t pos) {
  std::size_t run = 0;
  for (std::size_t i = pos; i > 0 && Lead(s[i - 1]); --i) ++run;
  return run % 2 == 1;
}

std::string RemoveTrailingBackslash(std::string_view s) {
  // Up to three bytes stay as they are, so "C:\" keeps its root backslash; the limit of 2 in
  // TrimTrailingBackslash turns it into "C:".
  return RemoveFinal(s, 3);
}

std::string TrimTrailingBackslash(std::string_view s) {
  return RemoveFinal(s, 2);
}

std::string AddTrailingBackslash(std::string_view s) {
  std::string out(s);
  const bool endsInSeparator =
      !s.empty() && s.back() == kSep && !(s.size() > 3 && FinalBackslashIsTrail(s));
  if (!endsInSeparator && out.size() < kMaxText) out += kSep;
  return out.substr(0, kMaxText);
}

std::string ConvertLetterCase(std::string_view s, LetterCase mode) {
  std::string out(s);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char c = out[i];
    if (c == '"') break;
    if (Lead(c)) {
      // A quote ends the walk even where a trail byte would stand.
      if (i + 1 < out.size() && out[i + 1] == '"') break;
      // The trail byte may have the value of an ASCII letter; changing 83 61 to 83 41 would make
      // another character.
      ++i;
    } else if (mode == LetterCase::Upper && c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 'a' + 'A');
    } else if (mode == LetterCase::Lower && c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c - 'A' + 'a');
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
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (Lead(path[i])) {
      ++i;
    } else if (path[i] == kSep || path[i] == ':') {
      start = i + 1;
    }
  }
  return std::string(path.substr(start));
}

std::string WithTrailingBackslash(std::string_view s) {
  const bool ends =
      !s.empty() && s.back() == '\\' && (s.size() <= 3 || !BackslashIsTrailByte(s, s.size() - 1));
  std::string out(s);
  if (!ends) out += '\\';
  return out;
}

}  // namespace velok
