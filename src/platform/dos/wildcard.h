#pragma once
// DOS wildcards as Windows applies them to long names.
//
// The pattern is rewritten as Windows does before matching: "*.*" becomes "*"; trailing dots are
// dropped, and a pattern that had them and now ends in '*' matches only up to the last dot (so
// "*." lists names without an extension); '*' directly before a '.' stops at the name's last dot
// ("*.MID" matches "A.B.MID" but not "A.MIDI"); '?' matches one character, or nothing at a dot or
// at the end of the name (so "A?.MID" matches "A.MID" and "AB.MID"); a '.' directly before '?' or
// '*' matches a dot or the end of the name ("SONG.*" matches "SONG"). A plain '*' matches anything,
// dots included. Letters compare without regard to ASCII case; a double-byte character (and a
// stand-in pair) is one character and compares by its bytes.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velok::dos::detail {

class Wildcard {
 public:
  explicit Wildcard(std::string_view pattern);
  bool Matches(std::string_view name) const;
  bool HasWildcards() const { return hasWildcards_; }

 private:
  enum class Kind { kLiteral, kStar, kStarToLastDot, kOneOrNone, kDotOrEnd };
  struct Token {
    Kind kind;
    std::string text;  // kLiteral: one character, ASCII upper-cased
  };
  std::vector<Token> tokens_;
  bool hasWildcards_ = false;
  enum class Shape { kGeneral, kEverything, kExtension };
  Shape shape_ = Shape::kGeneral;
  std::string suffix_;  // kExtension: "." and the extension, ASCII upper-cased
};

// Whether a search for the name part pattern looks one name up rather than matching the folder's
// names: it has no wildcards and does not end in a dot.
bool LooksUpOneName(const Wildcard& wildcard, std::string_view pattern);

// The pattern made once for the searches that use it again (a listing searches each folder with
// the same few patterns).
std::shared_ptr<const Wildcard> CachedWildcard(std::string_view pattern);

}  // namespace velok::dos::detail
