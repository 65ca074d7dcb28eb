// The command words: a path stays one file name whatever it holds; words in any case.
#include <gtest/gtest.h>

#include "platform/mci/command.h"
#include "platform/mci/mci.h"

namespace velok::mci {
namespace {

// One open command and what it should parse to; a null alias means that no arguments may be left
// over.
struct OpenCase {
  const char* text;
  const char* path;
  const char* alias;
  bool wait;
};

TEST(MciCommand, OpenTakesThePathAsOneName) {
  // Surrounding quotes are dropped from the path, but quotes inside an unquoted path stay part of
  // it.
  const OpenCase cases[] = {
      {"Open C:\\MUSIC\\A.MID alias Zorpa wait", "C:\\MUSIC\\A.MID", "Zorpa", true},
      {"open /tmp/with blank/a b.wav alias x", "/tmp/with blank/a b.wav", "x", false},
      {"OPEN \"/tmp/q d/a.wav\" ALIAS Name WAIT", "/tmp/q d/a.wav", "Name", true},
      // Words inside the path are not commands: only the last " alias " counts.
      {"open /tmp/x alias y wait.wav alias Zorpa wait", "/tmp/x alias y wait.wav", "Zorpa", true},
      {"open /tmp/it's \"quoted\".mid alias z", "/tmp/it's \"quoted\".mid", "z", false},
      {"open C:\\A.WAV wait", "C:\\A.WAV", nullptr, true},
      // The word after "alias" is the alias, even one that reads as a flag.
      {"open \"C:\\A.WAV\" alias wait", "C:\\A.WAV", "wait", false},
      {"open C:\\A.WAV alias Notify wait", "C:\\A.WAV", "Notify", true},
  };
  for (const OpenCase& c : cases) {
    unsigned error = 0;
    std::optional<Command> cmd = ParseCommand(c.text, &error);
    // Stops here on a failed parse, since the lines below dereference the result.
    ASSERT_TRUE(cmd) << c.text;
    EXPECT_EQ(cmd->verb, "open");
    EXPECT_EQ(cmd->path, c.path) << c.text;
    EXPECT_EQ(cmd->wait, c.wait) << c.text;
    if (c.alias) {
      // The keyword is lowered and the alias keeps its case. A closing "wait" moves to its own
      // flag, so "ALIAS Name WAIT" leaves two arguments, "alias" and "Name".
      ASSERT_EQ(cmd->args.size(), 2u) << c.text;
      EXPECT_EQ(cmd->args[0], "alias");
      EXPECT_EQ(cmd->args[1], c.alias);
    } else {
      EXPECT_TRUE(cmd->args.empty()) << c.text;
    }
  }
}

// Blanks at either end are skipped, and the verb and arguments are lowered while the device name
// stays "ZORPA". The final "Wait" sets the flag and is missing from the arguments.
TEST(MciCommand, DeviceCommandsSplitIntoLowerCaseWords) {
  unsigned error = 0;
  std::optional<Command> cmd = ParseCommand("  Seek ZORPA To 1200 Wait ", &error);
  ASSERT_TRUE(cmd);
  EXPECT_EQ(cmd->verb, "seek");
  EXPECT_EQ(cmd->name, "ZORPA");
  EXPECT_EQ(cmd->args, (std::vector<std::string>{"to", "1200"}));
  EXPECT_TRUE(cmd->wait);
}

TEST(MciCommand, MalformedTextsAreErrors) {
  const std::pair<const char*, unsigned> cases[] = {
      {"", mciErrMissingCommandString},
      {"   ", mciErrMissingCommandString},
      {"open \"/tmp/a.wav alias x", mciErrNoClosingQuote},
      {"open", mciErrMissingParameter},
      {"play", mciErrMissingParameter},
  };
  for (const auto& [text, code] : cases) {
    // Starts at 0, so a matching code below must have been set by the parser.
    unsigned error = 0;
    EXPECT_FALSE(ParseCommand(text, &error)) << text;
    EXPECT_EQ(error, code) << text;
  }
}

TEST(MciCommand, NumbersAreDecimalAndFitIn32Bits) {
  EXPECT_EQ(ParseNumber("0"), 0u);
  // The largest 32-bit value, 2^32 - 1; the next number up has to be refused, not wrapped to 0.
  EXPECT_EQ(ParseNumber("4294967295"), 4294967295u);
  EXPECT_FALSE(ParseNumber("4294967296"));
  EXPECT_FALSE(ParseNumber("-1"));
  // One stray character refuses the whole text; the leading 12 is not taken by itself.
  EXPECT_FALSE(ParseNumber("12a"));
  EXPECT_FALSE(ParseNumber(""));
}

}  // namespace
}  // namespace velok::mci
