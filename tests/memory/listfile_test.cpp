// The list file format on real files: the reading rules, the whole-file replacement and the merge
// of two copies' changes.
#include "memory/listfile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <filesystem>

#include "memory/listmerge.h"
#include "platform/sjis/sjis.h"
#include "tempdrives.h"

namespace velok {
namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

TEST(ListFileTest, ReadingRules) {
  const std::string longLine(3000, 'x');
  const struct {
    std::string bytes;
    Lines entries;
  } cases[] = {
      {"", {}},
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\nB\n", {"A", "B"}},
      {"A\rB\r", {"A", "B"}},
      {"A\r\nB", {"A", "B"}},                  // no line end after the last line
      {"A\n\r\nB\r\r\n", {"A", "", "B", ""}},  // empty lines are entries
      {"\r\n", {""}},
      {"A\r\nB\0C\r\nD"s, {"A", "B"}},  // NUL ends the text
      {"A\r\nB\x1A"
       "C\r\n",
       {"A", "B"}},  // so does Ctrl-Z
      {longLine + "\r\nE", {std::string(255, 'x'), "E"}},
      {"\x81\x5C\xFF\x01\x7F\r\n", {"\x81\x5C\xFF\x01\x7F"}},  // other bytes pass unchanged
  };
  for (const auto& c : cases) {
    EXPECT_EQ(listfile::Parse(c.bytes), c.entries) << c.bytes.substr(0, 40);
    EXPECT_EQ(listfile::Count(c.bytes), c.entries.size()) << c.bytes.substr(0, 40);
  }
}

TEST(ListFileTest, AReadOnlyFileIsNotReplaced) {
  test::TempDrives drives;
  const std::string host = drives.WriteFile("c/L.LIS", "C:\\A.MID\r\n");
  std::filesystem::permissions(host,
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  EXPECT_FALSE(listfile::Write("C:\\L.LIS", {"C:\\B.MID"}));
  EXPECT_TRUE(listfile::Write("C:\\L.LIS", {"C:\\A.MID"}));  // already holds the list
  EXPECT_EQ(drives.ReadFile("c/L.LIS"), "C:\\A.MID\r\n");
}

// What this copy changed in the entries it read, carried over to another copy's save.
TEST(ListFileTest, MergeKeepsWhatEitherCopyAddedAndDropsWhatEitherRemoved) {
  const struct {
    Lines read, ours, theirs, merged;
  } cases[] = {
      {{"A"}, {"A", "B"}, {"A", "C"}, {"A", "C", "B"}},            // both added
      {{"A", "B"}, {"B", "X"}, {"A", "B", "Y"}, {"B", "Y", "X"}},  // ours dropped the oldest
      {{"A", "B"}, {"A", "B", "X"}, {"B"}, {"B", "X"}},            // theirs removed one
      {{"A", "A", "B"}, {"A", "B"}, {"A", "A", "B", "A"}, {"A", "B", "A"}},  // counted duplicates
      {{}, {"X"}, {"Y"}, {"Y", "X"}},  // no file when this copy read it
      {{"A"}, {}, {"A", "B"}, {"B"}},
  };
  for (const auto& c : cases) EXPECT_EQ(listfile::Merge(c.read, c.ours, c.theirs), c.merged);
}

// What the save does with the file it finds: another copy's entries merged within the bound, and
// a file that cannot be read (here one past the reading cap) left alone.
TEST(ListFileTest, SaveMergesWithinTheBoundAndNeverReplacesAFileItCannotRead) {
  test::TempDrives drives;
  std::optional<std::string> read = "C:\\A.MID\r\n";
  drives.WriteFile("c/H.LIS", "C:\\A.MID\r\nC:\\D.MID\r\nC:\\E.MID\r\n");  // the other copy's
  ASSERT_TRUE(listfile::Save("C:\\H.LIS", {"C:\\A.MID", "C:\\B.MID", "C:\\C.MID"}, read, 3));
  EXPECT_EQ(drives.ReadFile("c/H.LIS"), "C:\\E.MID\r\nC:\\B.MID\r\nC:\\C.MID\r\n");
  EXPECT_EQ(read, drives.ReadFile("c/H.LIS"));

  const std::string big = drives.WriteFile("c/BIG.LIS", "C:\\KEPT.MID\r\n");
  std::filesystem::resize_file(big, (std::uintmax_t{16} << 20) + 1);
  std::optional<std::string> none;
  EXPECT_FALSE(listfile::Save("C:\\BIG.LIS", {"C:\\NEW.MID"}, none));
  EXPECT_EQ(std::filesystem::file_size(big), (std::uintmax_t{16} << 20) + 1);
  EXPECT_EQ(drives.ReadFile("c/BIG.LIS").substr(0, 13), "C:\\KEPT.MID\r\n");
}

TEST(ListFileTest, WritingEndsEveryLineWithCrLfAndReadsBackTheSame) {
  test::TempDrives drives;
  const Lines entries = {sjis::J("C:\\曲\\表.MID"), "", "C:\\A.WAV"};
  ASSERT_TRUE(listfile::Write("C:\\L.LIS", entries));
  EXPECT_EQ(drives.ReadFile("c/L.LIS"), entries[0] + "\r\n\r\nC:\\A.WAV\r\n");
  EXPECT_EQ(listfile::Read("C:\\l.lis"), entries);
  ASSERT_TRUE(listfile::Write("C:\\L.LIS", {}));
  EXPECT_EQ(drives.ReadFile("c/L.LIS"), "");
  EXPECT_EQ(listfile::Read("C:\\MISSING.LIS"), std::nullopt);
  EXPECT_EQ(listfile::Read("Q:\\L.LIS"), std::nullopt);  // no such drive
}

TEST(ListFileTest, AFileThatAlreadyHoldsTheListIsNotWrittenAgain) {
  test::TempDrives drives;
  const std::string host = drives.WriteFile("c/L.LIS", "C:\\A.MID\r\n");
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
  std::filesystem::last_write_time(host, old);
  ASSERT_TRUE(listfile::Write("C:\\L.LIS", {"C:\\A.MID"}));
  EXPECT_EQ(std::filesystem::last_write_time(host), old);
  ASSERT_TRUE(listfile::Write("C:\\L.LIS", {"C:\\B.MID"}));
  EXPECT_NE(std::filesystem::last_write_time(host), old);
  EXPECT_EQ(drives.ReadFile("c/L.LIS"), "C:\\B.MID\r\n");
}

// A write that fails part-way (here the file-size limit is reached after a few bytes) leaves the
// old list byte for byte and no stray file beside it.
TEST(ListFileTest, FailedWriteLeavesTheOldFileWhole) {
  test::TempDrives drives;
  const std::string old = "C:\\OLD\\ONE.MID\r\nC:\\OLD\\TWO.WAV\n";
  drives.WriteFile("c/L.LIS", old);
  const Lines big(2000, "C:\\NEW\\SOME LONGER NAME.MID");

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = listfile::Write("C:\\L.LIS", big);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(written);
  EXPECT_EQ(drives.ReadFile("c/L.LIS"), old);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(drives.Host("c")))
    ++files;
  EXPECT_EQ(files, 2u);  // WINDOWS and L.LIS
}

}  // namespace
}  // namespace velok
