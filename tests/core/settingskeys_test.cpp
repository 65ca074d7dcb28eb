// The settings keys that hold more than one thing, without a window.
#include "core/settingskeys.h"

#include <gtest/gtest.h>

namespace velok::settings {
namespace {

TEST(SettingsKeys, WorkFolderIsTheMarkerUnlessAFolderCanBeEntered) {
  // Stands in for the disk. It knows C:\TEMP only without a closing backslash, so WorkFolderOf has
  // to strip "C:\TEMP\" before it asks, but must leave the root "D:\" whole.
  const auto enterable = [](const std::string& folder) {
    return folder == "C:\\TEMP" || folder == "D:\\";
  };
  const struct {
    const char* value;
    const char* folder;
  } cases[] = {
      {"", kNoWorkFolder},
      {"\\", kNoWorkFolder},
      {"C:\\TEMP", "C:\\TEMP\\"},
      {"C:\\TEMP\\", "C:\\TEMP\\"},
      {"D:\\", "D:\\"},
      {"C:\\GONE\\", kNoWorkFolder},
      {kNoWorkFolder, kNoWorkFolder},
  };
  for (const auto& c : cases) EXPECT_EQ(WorkFolderOf(c.value, enterable), c.folder) << c.value;
}

TEST(SettingsKeys, OnlyTheMusicAndArchiveBoxesComeBack) {
  std::vector<int> items(30, 1);
  // With all other items at 1, the result shows that stored values outside 7, 9 and 24 are dropped
  // and not merely copied.
  items[8] = 0;
  const std::vector<int> restored = RestoredExtensionItems(items);
  std::vector<int> expected(30, 0);
  expected[7] = expected[9] = expected[24] = 1;
  EXPECT_EQ(restored, expected);

  // An "X" in the pattern would betray an item that should be off. Each name is closed by a
  // semicolon, the last one too.
  std::vector<std::string> names(30, "X");
  names[7] = "WAV";
  names[9] = "RMI";
  names[24] = "LZH";
  EXPECT_EQ(ExtensionPatternOf(restored, names), "*.WAV;*.RMI;*.LZH;");
  EXPECT_EQ(ExtensionPatternOf(std::vector<int>(30, 0), names), "");
}

TEST(SettingsKeys, MemoryAndPlayValuesRoundTrip) {
  // Position 2 of MEMORY is written -1 whatever was read; a list number out of range is M0.
  EXPECT_EQ(FormatMemory(ParseMemory({0, 7, 1, 0, 3, 0, 1})),
            (std::vector<int>{0, -1, 1, 0, 3, 0, 1}));
  // The fifth value is the list number: 11 and -1 both become 0, while the fourth is passed on
  // unchecked.
  EXPECT_EQ(ParseMemory({1, 1, 0, 1, 11, 1, 1}).currentMemory, 0);
  EXPECT_EQ(ParseMemory({1, 1, 0, 1, -1, 1, 1}).currentMemory, 0);
  EXPECT_EQ(ParseMemory({1, 1, 0, 5, 10, 1, 1}).trashClearFirst, 5);  // kept as read

  const std::vector<int> saiseim = {1, 0, 1, 0, 1, 0, 0, 1};
  EXPECT_EQ(FormatPlay(ParsePlay(saiseim)), saiseim);
  // The first value is a number and keeps its 7; the others are flags, so 2 and -3 both come back
  // as 1.
  EXPECT_EQ(FormatPlay(ParsePlay({7, 2, 0, 0, 0, 0, 0, -3})),
            (std::vector<int>{7, 1, 0, 0, 0, 0, 0, 1}));  // any number but 0 is true
}

TEST(SettingsKeys, InstanceNumbersTakeTheSmallestFreeAndReleaseTheirOwn) {
  const struct {
    const char* wn;
    std::uint16_t number;
    const char* after;
  } takes[] = {
      {"", 1, "1"},          {"1", 2, "1,2"},
      {"2,3", 1, "2,3,1"},   {"1,x,3", 2, "1,x,3,2"},
      {"1,,2", 3, "1,,2,3"}, {"0,400,1", 2, "0,400,1,2"},
  };
  for (const auto& t : takes) {
    const TakenNumber taken = TakeInstanceNumber(t.wn);
    EXPECT_EQ(taken.number, t.number) << t.wn;
    EXPECT_EQ(taken.wn, t.after) << t.wn;
  }
  // The last free number, and the number a copy takes when every number is taken.
  std::string taken = "1";
  for (int n = 2; n <= 299; ++n) taken += "," + std::to_string(n);
  EXPECT_EQ(TakeInstanceNumber(taken).number, 300);
  EXPECT_EQ(TakeInstanceNumber(taken).wn, taken + ",300");
  EXPECT_EQ(TakeInstanceNumber(taken + ",300").number, 300);
  EXPECT_EQ(ReleaseInstanceNumber("2,3,1", 3), "2,1");
  EXPECT_EQ(ReleaseInstanceNumber("2,2", 2), "2");  // only the first of two
  EXPECT_EQ(ReleaseInstanceNumber("4", 1), "4");    // not there: unchanged
  EXPECT_EQ(ReleaseInstanceNumber("1,,x", 1), std::nullopt);
}

}  // namespace
}  // namespace velok::settings
