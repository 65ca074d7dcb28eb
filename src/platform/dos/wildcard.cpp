#include "platform/dos/wildcard.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>

#include "platform/dos/asciicase.h"
#include "platform/dos/dos.h"
#include "platform/dos/dosnames.h"

namespace velok::dos {
namespace detail {
namespace {

std::vector<std::string> Characters(std::string_view s) {
  std::vector<std::string> chars;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = CharLength(s, i);
    chars.push_back(SjisUpper(s.substr(i, n)));
    i += n;
  }
  return chars;
}

}  // namespace

Wildcard::Wildcard(std::string_view pattern) {
  std::vector<std::string> chars = Characters(pattern == "*.*" ? std::string_view("*") : pattern);
  bool hadDot = false;
  while (!chars.empty() && chars.back() == ".") {
    chars.pop_back();
    hadDot = true;
  }
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const std::string& c = chars[i];
    const bool nextIsDot = i + 1 < chars.size() && chars[i + 1] == ".";
    const bool nextIsWild = i + 1 < chars.size() && (chars[i + 1] == "?" || chars[i + 1] == "*");
    if (c == "?") {
      tokens_.push_back({Kind::kOneOrNone, {}});
    } else if (c == "*") {
      tokens_.push_back(
          {nextIsDot || (hadDot && i + 1 == chars.size()) ? Kind::kStarToLastDot : Kind::kStar,
           {}});
    } else if (c == "." && nextIsWild) {
      tokens_.push_back({Kind::kDotOrEnd, {}});
    } else {
      tokens_.push_back({Kind::kLiteral, c});
    }
    if (c == "?" || c == "*") hasWildcards_ = true;
  }
  // The common shapes, matched without the general search: "*" takes every name, and "*.EXT"
  // with a plain ASCII extension takes the names whose last dot is followed by it (no ASCII byte
  // starts a double-byte character, so after the dot the bytes compare as characters).
  if (tokens_.size() == 1 && tokens_[0].kind == Kind::kStar) {
    shape_ = Shape::kEverything;
  } else if (tokens_.size() >= 2 && tokens_[0].kind == Kind::kStarToLastDot &&
             tokens_[1].kind == Kind::kLiteral && tokens_[1].text == ".") {
    std::string suffix;
    for (std::size_t k = 1; k < tokens_.size(); ++k) {
      const Token& t = tokens_[k];
      if (t.kind != Kind::kLiteral || t.text.size() != 1 || t.text[0] & 0x80 ||
          (k > 1 && t.text == "."))
        return;
      suffix += t.text;
    }
    shape_ = Shape::kExtension;
    suffix_ = std::move(suffix);
  }
}

bool Wildcard::Matches(std::string_view nameBytes) const {
  if (shape_ == Shape::kEverything) return true;
  if (shape_ == Shape::kExtension) {
    // Most names end otherwise, which their last bytes show; the walk over the characters then
    // tells whether those bytes are the name's last dot and the characters after it.
    if (nameBytes.size() < suffix_.size()) return false;
    const std::string_view tail = nameBytes.substr(nameBytes.size() - suffix_.size());
    for (std::size_t k = 0; k < suffix_.size(); ++k)
      if (AsciiUpper(tail[k]) != suffix_[k]) return false;
    std::size_t dot = std::string_view::npos;
    for (std::size_t i = 0; i < nameBytes.size(); i += CharLength(nameBytes, i))
      if (nameBytes[i] == '.') dot = i;
    return dot != std::string_view::npos && nameBytes.size() - dot == suffix_.size();
  }
  // The name's characters as (start, length) pairs, and the memo of (token, character)
  // positions (0 unknown, 1 no, 2 yes), in buffers kept between calls: a folder search matches
  // every name of the folder against each pattern.
  thread_local std::vector<std::pair<std::uint32_t, std::uint32_t>> name;
  thread_local std::vector<std::uint8_t> memo;
  name.clear();
  std::size_t lastDot = std::string_view::npos;
  for (std::size_t i = 0; i < nameBytes.size();) {
    const std::size_t n = CharLength(nameBytes, i);
    if (n == 1 && nameBytes[i] == '.') lastDot = name.size();
    name.emplace_back(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(n));
    i += n;
  }
  if (lastDot == std::string_view::npos) lastDot = name.size();
  const std::size_t width = name.size() + 1;
  memo.assign((tokens_.size() + 1) * width, 0);
  const auto isDot = [&](std::size_t j) {
    return name[j].second == 1 && nameBytes[name[j].first] == '.';
  };
  // Letters compare without case; a double-byte character compares by its bytes.
  const auto same = [&](std::size_t j, const std::string& text) {
    const auto [at, n] = name[j];
    if (n != text.size()) return false;
    if (n > 1) return nameBytes.compare(at, n, text) == 0;
    return AsciiUpper(nameBytes[at]) == text[0];
  };
  auto match = [&](auto& self, std::size_t i, std::size_t j) -> bool {
    std::uint8_t& m = memo[i * width + j];
    if (m) return m == 2;
    bool r = false;
    if (i == tokens_.size()) {
      r = j == name.size();
    } else {
      const bool atEnd = j == name.size();
      switch (tokens_[i].kind) {
        case Kind::kLiteral:
          r = !atEnd && same(j, tokens_[i].text) && self(self, i + 1, j + 1);
          break;
        case Kind::kStar:
          r = self(self, i + 1, j) || (!atEnd && self(self, i, j + 1));
          break;
        case Kind::kStarToLastDot:
          r = self(self, i + 1, j) || (!atEnd && j != lastDot && self(self, i, j + 1));
          break;
        case Kind::kOneOrNone:
          if (!atEnd && !isDot(j)) {
            r = self(self, i + 1, j + 1);
          } else {
            std::size_t k = i;
            while (k < tokens_.size() && tokens_[k].kind == Kind::kOneOrNone) ++k;
            r = self(self, k, j);
          }
          break;
        case Kind::kDotOrEnd:
          r = atEnd ? self(self, i + 1, j) : (isDot(j) && self(self, i + 1, j + 1));
          break;
      }
    }
    m = r ? 2 : 1;
    return r;
  };
  return match(match, 0, 0);
}

bool LooksUpOneName(const Wildcard& wildcard, std::string_view pattern) {
  return !wildcard.HasWildcards() && !pattern.empty() && pattern.back() != '.';
}

std::shared_ptr<const Wildcard> CachedWildcard(std::string_view pattern) {
  thread_local std::unordered_map<std::string, std::shared_ptr<const Wildcard>> made;
  std::string key(pattern);
  if (const auto it = made.find(key); it != made.end()) return it->second;
  // A few patterns are in use at a time; a typed one changes with every key.
  if (made.size() >= 64) made.clear();
  auto wildcard = std::make_shared<const Wildcard>(pattern);
  made.emplace(std::move(key), wildcard);
  return wildcard;
}

}  // namespace detail

bool MatchesPattern(const std::string& name, const std::string& pattern) {
  return detail::Wildcard(pattern).Matches(name);
}

NamePattern::NamePattern(const std::string& pattern)
    : wildcard_(detail::CachedWildcard(pattern)),
      folderNames_(!pattern.empty() && detail::LastSeparator(pattern) == std::string::npos &&
                   !(pattern.size() >= 2 && pattern[1] == ':') &&
                   !detail::LooksUpOneName(*wildcard_, pattern)) {}
NamePattern::~NamePattern() = default;
NamePattern::NamePattern(NamePattern&&) noexcept = default;
NamePattern& NamePattern::operator=(NamePattern&&) noexcept = default;

bool NamePattern::Matches(const std::string& name) const {
  return wildcard_->Matches(name);
}

}  // namespace velok::dos
