/*
 * Checks that ParseNumbers cuts a comma-separated text into exactly the wanted count of integers,
 * and that a missing, empty or unreadable item refuses the text as a whole instead of giving a
 * shorter list.
 */
#include "core/settings.h"

#include <gtest/gtest.h>

namespace velok::settings {
namespace {

TEST(Settings, ListsHaveAFixedNumberOfItemsTheLastTakingTheRest) {
  using V = std::vector<int>;
  const struct {
    const char* text;
    int count;
    std::optional<V> result;
  } cases[] = {
      {"100,200", 2, V{100, 200}}, {"-5,7", 2, V{-5, 7}}, {"100", 2, std::nullopt},  // no comma
      {"1,2,3", 2, std::nullopt},  // the last item "2,3" is no number
      {"1,,3", 3, std::nullopt},   {"", 1, std::nullopt}, {"1,0,0,1,1", 5, V{1, 0, 0, 1, 1}},
      {"x,1", 2, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseNumbers(c.text, c.count), c.result) << c.text;
}

}  // namespace
}  // namespace velok::settings
