#include "browser/namesort.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string_view>

#include "platform/dos/asciicase.h"
#include "platform/sjis/sjis.h"
#include "ui/text.h"

namespace velok {
namespace {

const QCollator& Collator() {
  static const QCollator collator = [] {
    QCollator c(QLocale(QLocale::Japanese, QLocale::Japan));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  return collator;
}

// The bytes with single-byte letters folded to upper case, and then as they are: equal names
// apart from letter case come together, and no two different names tie.
int CompareBytes(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  bool trail = false;
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(trail ? a[i] : dos::AsciiUpper(a[i]));
    const auto y = static_cast<unsigned char>(trail ? b[i] : dos::AsciiUpper(b[i]));
    if (x != y) return x < y ? -1 : 1;
    trail = !trail && sjis::IsLeadByte(x);
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

// A name of printable ASCII characters only, as most names are.
bool Plain(std::string_view name) {
  return std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// Printable ASCII in the order of the collation, compared without regard to case. Each of these
// characters has a weight of its own at the levels such a comparison looks at, and nothing more, so
// two plain names compare as their strings of places in this order do: they need no collation key,
// and a list of plain names no collator at all, whose Japanese tables take two megabytes.
constexpr std::string_view kPlainOrder =
    R"( _-,;:!?.'"()[]{}@*/\&#%`^+<=>|~$0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ)";

// The place of each printable ASCII character in that order, the two cases of a letter sharing
// one.
constexpr std::array<char, 0x80> kPlainPlaces = [] {
  std::array<char, 0x80> p{};
  for (std::size_t i = 0; i < kPlainOrder.size(); ++i) {
    const char c = kPlainOrder[i];
    p[static_cast<std::size_t>(c)] = static_cast<char>(i + 1);
    p[static_cast<std::size_t>(dos::AsciiLower(c))] = static_cast<char>(i + 1);
  }
  return p;
}();
// Every printable character but the small letters.
static_assert(kPlainOrder.size() == 0x7F - 0x20 - 26);

// A plain name's string of places, which compares bytewise as the name does in the collation.
std::string PlacesOf(std::string_view name) {
  std::string s(name.size(), '\0');
  for (std::size_t i = 0; i < name.size(); ++i)
    s[i] = kPlainPlaces[static_cast<std::size_t>(name[i])];
  return s;
}

// The first eight places as a number that orders as they do (a shorter string padded with zeros,
// which no place is).
std::uint64_t Head(std::string_view places) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < 8; ++i)
    v = v << 8 | (i < places.size() ? static_cast<unsigned char>(places[i]) : 0u);
  return v;
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  bool trail = false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(trail ? a[i] : dos::AsciiUpper(a[i]));
    const auto y = static_cast<unsigned char>(trail ? b[i] : dos::AsciiUpper(b[i]));
    if (x != y) return false;
    trail = !trail && sjis::IsLeadByte(x);
  }
  return true;
}

void SortNames(std::vector<std::string>& names) {
  // What a name is compared by: two plain names by their places (the first eight of them as a
  // number first), any other two by collation keys, made for a name when first needed rather than
  // a conversion per comparison.
  struct Key {
    bool plain = false;
    std::uint64_t head = 0;
    std::string places;
    std::optional<QCollatorSortKey> collation;
  };
  std::vector<Key> keys(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!Plain(names[i])) continue;
    keys[i].plain = true;
    keys[i].places = PlacesOf(names[i]);
    keys[i].head = Head(keys[i].places);
  }
  const auto collation = [&](std::size_t i) -> const QCollatorSortKey& {
    if (!keys[i].collation) keys[i].collation = Collator().sortKey(Q(names[i]));
    return *keys[i].collation;
  };
  const auto compare = [&](std::size_t i, std::size_t j) {
    const Key& a = keys[i];
    const Key& b = keys[j];
    if (!a.plain || !b.plain) return collation(i).compare(collation(j));
    if (a.head != b.head) return a.head < b.head ? -1 : 1;
    return a.places.compare(b.places);
  };
  std::vector<std::size_t> order(names.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) {
    if (const int c = compare(i, j); c != 0) return c < 0;
    return CompareBytes(names[i], names[j]) < 0;
  });
  std::vector<std::string> sorted;
  sorted.reserve(names.size());
  for (const std::size_t i : order) sorted.push_back(std::move(names[i]));
  names = std::move(sorted);
}

void SortUniqueNames(std::vector<std::string>& names) {
  SortNames(names);
  names.erase(
      std::unique(names.begin(), names.end(),
                  [](const std::string& a, const std::string& b) { return SameName(a, b); }),
      names.end());
}

}  // namespace velok
