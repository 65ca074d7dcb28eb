#include "browser/namesort.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <numeric>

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
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[i]);
    if (!trail) {
      if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 0x20);
      if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 0x20);
    }
    if (x != y) return x < y ? -1 : 1;
    trail = !trail && sjis::IsLeadByte(x);
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  bool trail = false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[i]);
    if (!trail) {
      if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 0x20);
      if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 0x20);
    }
    if (x != y) return false;
    trail = !trail && sjis::IsLeadByte(x);
  }
  return true;
}

void SortNames(std::vector<std::string>& names) {
  // One collation key per name rather than a conversion per comparison.
  std::vector<QCollatorSortKey> keys;
  keys.reserve(names.size());
  for (const std::string& name : names) keys.push_back(Collator().sortKey(Q(name)));
  std::vector<std::size_t> order(names.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) {
    if (const int c = keys[i].compare(keys[j]); c != 0) return c < 0;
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
