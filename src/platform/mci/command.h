#pragma once
// Parsing of one MCI command text into its verb, device name and the words that follow.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velok::mci {

struct Command {
  std::string verb;               // lower case: open, set, status, play, ...
  std::string name;               // the alias (or "all" for close), as written
  std::string path;               // open only: the file name, never split into words
  std::vector<std::string> args;  // the remaining words in lower case, "wait" and "notify" removed
  bool wait = false;
  bool notify = false;
};

// nullopt with *error set when the text has no verb, no name, or an unclosed quote.
std::optional<Command> ParseCommand(const std::string& text, unsigned* error);

// A decimal number of at most 10 digits; nullopt otherwise.
std::optional<std::uint32_t> ParseNumber(const std::string& word);

}  // namespace velok::mci
