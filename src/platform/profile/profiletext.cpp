/*
 * Holds a profile's text as lines without their breaks, looks up or edits a key among them, and
 * joins them again. Get and Set recognise headers and keys through the same two helpers, so an
 * edit hits the line a lookup would return. Set checks nothing itself: callers run IsValidEntry
 * first, since a break inside a value would turn into a further line once Bytes is parsed again.
 */
#include "platform/profile/profiletext.h"

#include <cstddef>

#include "platform/dos/asciicase.h"
#include "platform/sjis/sjis.h"

namespace velok::profile {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The section a header line names, or nullopt when the line is no header.
std::optional<std::string> SectionName(const std::string& line) {
  const std::string t = TrimBlanks(line);
  if (t.empty() || t[0] != '[') return std::nullopt;
  const std::size_t close = t.find(']', 1);
  if (close == std::string::npos) return std::nullopt;
  // Text after the bracket is ignored: "[ a ] x" names "a".
  return TrimBlanks(t.substr(1, close - 1));
}

struct KeyLine {
  std::string key;
  std::string value;
};

// A "key=value" line; comments (';') and lines without '=' are none.
std::optional<KeyLine> ParseKeyLine(const std::string& line) {
  const std::string t = TrimBlanks(line);
  if (t.empty() || t[0] == ';' || t[0] == '[') return std::nullopt;
  const std::size_t eq = t.find('=');
  if (eq == std::string::npos) return std::nullopt;
  // Split at the first '=', so "a = b=c" gives the key "a" and the value "b=c".
  return KeyLine{TrimBlanks(t.substr(0, eq)), TrimBlanks(t.substr(eq + 1))};
}

// Wider than ParseKeyLine: a line without '=' counts too, so Set puts a new key after it.
bool IsContent(const std::string& line) {
  const std::string t = TrimBlanks(line);
  return !t.empty() && t[0] != ';';
}

}  // namespace

std::string TrimBlanks(const std::string& s) {
  std::size_t begin = 0, end = s.size();
  while (begin < end && IsBlank(s[begin])) ++begin;
  while (end > begin && IsBlank(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && dos::SjisUpper(a) == dos::SjisUpper(b);
}

// Refuses what would not parse back as the same entry: a ']' would end the section name early, a
// '=' would cut the key short. Blanks around a value pass, though Get returns it trimmed.
bool IsValidEntry(const std::string& section, const std::string& key,
                  const std::optional<std::string>& value) {
  const auto hasBreak = [](const std::string& s) {
    return s.find_first_of("\r\n") != std::string::npos;
  };
  // Comes first: the [0] below needs a trimmed key that is not empty.
  if (TrimBlanks(section).empty() || TrimBlanks(key).empty()) return false;
  if (hasBreak(section) || section.find(']') != std::string::npos) return false;
  if (hasBreak(key) || key.find('=') != std::string::npos || TrimBlanks(key)[0] == ';' ||
      TrimBlanks(key)[0] == '[')
    return false;
  return !value || !hasBreak(*value);
}

ProfileText::ProfileText(const std::string& bytes) {
  // Editors often put a UTF-8 byte-order mark in front; it is no part of the first line.
  std::size_t start = 0;
  if (bytes.starts_with(kByteOrderMark)) {
    byteOrderMark_ = true;
    start = kByteOrderMark.size();
  }
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::size_t lineEnd = end;
    // Takes LF and CR LF alike; Bytes writes both as CR LF. A final break adds no empty line.
    if (lineEnd > start && bytes[lineEnd - 1] == '\r') --lineEnd;
    lines_.push_back(bytes.substr(start, lineEnd - start));
    start = end + 1;
  }
}

std::optional<std::string> ProfileText::Get(const std::string& section,
                                            const std::string& key) const {
  const std::string wantSection = TrimBlanks(section), wantKey = TrimBlanks(key);
  bool inSection = false;
  for (const std::string& line : lines_) {
    if (const auto name = SectionName(line)) {
      inSection = EqualsIgnoreCase(*name, wantSection);
    } else if (inSection) {
      const auto kv = ParseKeyLine(line);
      // The first match wins, also across repeated sections of one name.
      if (kv && EqualsIgnoreCase(kv->key, wantKey)) return kv->value;
    }
  }
  return std::nullopt;
}

void ProfileText::Set(const std::string& section, const std::string& key,
                      const std::optional<std::string>& value) {
  const std::string wantSection = TrimBlanks(section), wantKey = TrimBlanks(key);
  bool inSection = false, written = false;
  // No step in the loop head: after an erase the next line already stands at i.
  for (std::size_t i = 0; i < lines_.size();) {
    if (const auto name = SectionName(lines_[i])) {
      inSection = EqualsIgnoreCase(*name, wantSection);
      ++i;
      continue;
    }
    if (!inSection) {
      ++i;
      continue;
    }
    const auto kv = ParseKeyLine(lines_[i]);
    if (kv && EqualsIgnoreCase(kv->key, wantKey)) {
      // A deletion goes on through all duplicates, or the next one would show up in Get. A write
      // changes just the first, the one Get returns.
      if (!value) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      if (!written) {
        const std::string& line = lines_[i];
        // Keeps the key as spelled in the file: "Name = old" set to "new" becomes "Name =new".
        lines_[i] = line.substr(0, line.find('=') + 1) + *value;
        written = true;
      }
    }
    ++i;
  }
  if (!value || written) return;
  // A new key goes after the last content line of the first section of that name, so that blank
  // lines and comments leading into the next section stay where they are.
  inSection = false;
  std::optional<std::size_t> insertAt;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (const auto name = SectionName(lines_[i])) {
      // For "[a]", "x=1", "", "[b]" insertAt goes from 1 to 2 and stops at "[b]": the new key
      // lands before the empty line.
      if (insertAt) break;
      inSection = EqualsIgnoreCase(*name, wantSection);
      if (inSection) insertAt = i + 1;
    } else if (inSection && IsContent(lines_[i])) {
      insertAt = i + 1;
    }
  }
  const std::string line = wantKey + "=" + *value;
  if (insertAt) {
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*insertAt), line);
    return;
  }
  // Sets the new section off with an empty line, unless the text is empty or already ends in a
  // blank one.
  if (!lines_.empty() && !TrimBlanks(lines_.back()).empty()) lines_.emplace_back();
  lines_.push_back("[" + wantSection + "]");
  lines_.push_back(line);
}

std::string ProfileText::Bytes() const {
  std::string out = byteOrderMark_ ? std::string(kByteOrderMark) : std::string();
  for (const std::string& line : lines_) {
    out += line;
    out += "\r\n";
  }
  return out;
}

}  // namespace velok::profile
