// The program's name order against the Japanese collation it follows.
#include "browser/namesort.h"

#include <gtest/gtest.h>

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/sjis/sjis.h"
#include "ui/text.h"

namespace velok {
namespace {

using sjis::J;

// Names of random pieces: every printable ASCII character, and with others some full-width,
// half-width kana and kanji ones.
std::vector<std::string> RandomNames(std::mt19937& random, int count, bool asciiOnly) {
  std::vector<std::string> pieces;
  for (char c = 0x20; c <= 0x7E; ++c) pieces.emplace_back(1, c);
  pieces.insert(pieces.end(), {"mid", "MID", "track1", "Track01"});
  if (!asciiOnly)
    for (const char* p : {"ア", "ｱ", "ａ", "Ａ", "表", "あ", "ー", "１"}) pieces.push_back(J(p));
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    std::string name;
    for (std::size_t k = 1 + random() % 6; k > 0; --k) name += pieces[random() % pieces.size()];
    names.push_back(name);
  }
  return names;
}

TEST(NameSort, FollowsTheCollationForPlainAndMixedNames) {
  QCollator collator(QLocale(QLocale::Japanese, QLocale::Japan));
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::mt19937 random(16);
  for (const bool asciiOnly : {true, false}) {
    for (int round = 0; round < 20; ++round) {
      std::vector<std::string> names = RandomNames(random, 300, asciiOnly);
      std::vector<std::string> sorted = names;
      SortNames(sorted);
      // Every name is kept, and each follows the one before it in the collation (or ties).
      std::vector<std::string> a = names, b = sorted;
      std::sort(a.begin(), a.end());
      std::sort(b.begin(), b.end());
      ASSERT_EQ(a, b);
      for (std::size_t i = 1; i < sorted.size(); ++i)
        ASSERT_LE(collator.compare(Q(sorted[i - 1]), Q(sorted[i])), 0)
            << sorted[i - 1] << " | " << sorted[i] << (asciiOnly ? " (plain)" : " (mixed)");
    }
  }
}

TEST(NameSort, NamesEqualApartFromCaseAreOneAndTheOrderIsTheSameEveryTime) {
  std::vector<std::string> names = {"b.mid", "A.MID", "a.mid", "_x", "B.MID", "10", "9", "a b"};
  std::vector<std::string> again(names.rbegin(), names.rend());
  SortUniqueNames(names);
  SortUniqueNames(again);
  EXPECT_EQ(names, again);
  EXPECT_EQ(names, (std::vector<std::string>{"_x", "10", "9", "a b", "A.MID", "B.MID"}));
}

}  // namespace
}  // namespace velok
