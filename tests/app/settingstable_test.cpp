// The rows of the settings keys' table against a real VELOK.INI: what a missing key reads as, how
// many numbers a value holds, and what a value that does not convert does.
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "core/settings.h"
#include "core/settingstable.h"
#include "mainwindow.h"

namespace velok::test {
namespace {

using settings::Key;
using settings::ReadNumber;
using settings::ReadNumbers;
using settings::ReadText;
using settings::SettingsError;
using V = std::vector<int>;

class SettingsTableTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    Start();
  }
  const Key& Row(std::string_view name) {
    for (const SettingsRow& row : MainWindowAccess::SettingsRows(*form))
      if (std::string_view(row.key.name) == name) return row.key;
    ADD_FAILURE() << "no row " << name;
    return MainWindowAccess::SettingsRows(*form).front().key;
  }
  // VELOK.INI holding the key with the value, or without the key.
  void Store(const char* key, const std::optional<std::string>& value) {
    drives.WriteFile("c/WINDOWS/VELOK.INI",
                     value ? "[system]\r\n" + std::string(key) + "=" + *value + "\r\n"
                           : std::string("[system]\r\n"));
  }
};

// Every default that holds numbers converts, so that a key read as its default never ends the
// pass; and no key has two rows.
TEST_F(SettingsTableTest, EveryDefaultConvertsAndEveryKeyHasOneRow) {
  std::set<std::string> names;
  for (const SettingsRow& row : MainWindowAccess::SettingsRows(*form)) {
    SCOPED_TRACE(row.key.name);
    EXPECT_TRUE(settings::DefaultConverts(row.key));
    EXPECT_TRUE(names.insert(row.key.name).second);
  }
}

TEST_F(SettingsTableTest, NumberListsReadAsStoredElseAsTheirDefaultOrEndThePass) {
  const V allBoxesButLzh = [] {
    V v(30, 1);
    v[24] = 0;
    return v;
  }();
  const struct {
    const char* key;
    std::optional<std::string> stored;
    std::optional<V> read;  // nullopt: the pass ends
  } cases[] = {
      {"ZOKUSEI", std::nullopt, V{1, 0, 0, 1, 1}},
      {"ZOKUSEI", "0,1,1,0,0", V{0, 1, 1, 0, 0}},
      {"ZOKUSEI", "0,1,1,0", V{1, 0, 0, 1, 1}},      // one number short
      {"ZOKUSEI", "0,1,1,0,0,1", V{1, 0, 0, 1, 1}},  // the last item "0,1" is no number
      {"KAKUCHOSHI", std::nullopt, allBoxesButLzh},
      {"KAKUCHOSHI", "1,1", allBoxesButLzh},
      {"MEMORY", std::nullopt, V{1, 1, 0, 1, 0, 1, 1}},
      {"MEMORY", "0,-1,1,0,3,0,0", V{0, -1, 1, 0, 3, 0, 0}},
      {"MEMORY", "x", V{1, 1, 0, 1, 0, 1, 1}},
      {"SAISEIM", std::nullopt, V{3, 1, 0, 0, 0, 1, 1, 0}},
      {"SAISEIM", "", V{3, 1, 0, 0, 0, 1, 1, 0}},
      {"INDEX", std::nullopt, V{0, 0}},
      {"INDEX", "-1,4", V{-1, 4}},
      {"INDEX", "4", V{0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.stored.value_or("<missing>"));
    Store(c.key, c.stored);
    const Key& key = Row(c.key);
    if (c.read)
      EXPECT_EQ(ReadNumbers(key), *c.read);
    else
      EXPECT_THROW(ReadNumbers(key), SettingsError);
  }
}

TEST_F(SettingsTableTest, SingleNumbersReadAsStoredElseAsTheirDefaultOrEndThePass) {
  const struct {
    const char* key;
    std::optional<std::string> stored;
    std::optional<int> read;  // nullopt: the pass ends
  } cases[] = {
      {"ALL", std::nullopt, 0},
      {"ALL", "1", 1},
      {"ALL", "x", std::nullopt},
      {"SAISEIBAR", std::nullopt, 0},
      {"SAISEIBAR", "x", 0},
      {"FILESHITEI", std::nullopt, 1},
      {"FILESHITEI", "", std::nullopt},
      {"FOLDERHIS", "20", 20},
      {"FOLDERHIS", "x", 0},
      {"FILEHIS", "1,2", 0},
      {"Lower", std::nullopt, 1},
      {"Lower", "x", std::nullopt},
      {"DirNo", std::nullopt, 1},
      {"DirNo", "abc", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.stored.value_or("<missing>"));
    Store(c.key, c.stored);
    const Key& key = Row(c.key);
    EXPECT_EQ(key.count, 1);
    if (c.read)
      EXPECT_EQ(ReadNumber(key), *c.read);
    else
      EXPECT_THROW(ReadNumber(key), SettingsError);
  }
}

TEST_F(SettingsTableTest, TextsReadAsStoredElseAsTheirDefault) {
  const struct {
    const char* key;
    std::optional<std::string> stored;
    std::string read;
  } cases[] = {
      {"FILENAME", std::nullopt, "*.MID;*.WAV;*.RMI"},
      {"FILENAME", "*.TXT", "*.TXT"},
      {"CPATH", std::nullopt, ""},
      {"TEMPLZH", std::nullopt, ""},
      {"FP", std::nullopt, ""},  // no position: the window is centred
      {"FP", "10,20", "10,20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.stored.value_or("<missing>"));
    Store(c.key, c.stored);
    const Key& key = Row(c.key);
    EXPECT_EQ(ReadText(key), c.read);
  }
}

}  // namespace
}  // namespace velok::test
