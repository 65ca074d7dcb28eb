/*
 * Turns an MCI command string into a Command: verb, device name or path, arguments and the wait
 * and notify flags. ParseCommand cuts off the verb, lets SplitOpenPath separate an open command's
 * file name from its options, and sorts the remaining words. Errors are returned as MCI codes
 * through the pointer, which is written only on failure.
 */
#include "platform/mci/command.h"

#include <algorithm>

#include "platform/dos/asciicase.h"
#include "platform/mci/mci.h"

namespace velok::mci {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    std::size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

std::string TrimBlanks(const std::string& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  return text.substr(b, e - b);
}

// Splits "PATH alias NAME wait" of an open command. The path is quoted, or runs up to the last
// " alias " so that blanks inside it stay part of the one file name.
bool SplitOpenPath(const std::string& rest, std::string* path, std::string* tail, unsigned* error) {
  if (!rest.empty() && rest[0] == '"') {
    std::size_t close = rest.find('"', 1);
    if (close == std::string::npos) {
      *error = mciErrNoClosingQuote;
      return false;
    }
    *path = rest.substr(1, close - 1);
    *tail = rest.substr(close + 1);
    return true;
  }
  std::string lower = dos::AsciiLower(rest);
  std::size_t at = std::string::npos;
  // Seven characters are a blank, "alias" and a blank, so an "alias" ending the text does not
  // count. The search runs on, since the last match wins.
  for (std::size_t i = 0; i + 7 <= lower.size(); ++i) {
    if (IsBlank(lower[i]) && lower.compare(i + 1, 5, "alias") == 0 && IsBlank(lower[i + 6])) {
      at = i;
    }
  }
  if (at != std::string::npos) {
    *path = TrimBlanks(rest.substr(0, at));
    *tail = rest.substr(at);
    // The tail still begins with "alias", which ParseCommand needs to see.
    return true;
  }
  // No alias: trailing flag words are not part of the name.
  std::string p = TrimBlanks(rest);
  for (;;) {
    std::string l = dos::AsciiLower(p);
    std::size_t cut = l.find_last_of(" \t");
    // A single word is kept even if it is a flag word: "open wait" opens a file named wait.
    if (cut == std::string::npos) break;
    std::string last = l.substr(cut + 1);
    if (last != "wait" && last != "notify") break;
    p = TrimBlanks(p.substr(0, cut));
    *tail += " " + last;
  }
  *path = p;
  return true;
}

}  // namespace

// Ten digits cannot overflow the 64-bit sum; 4294967295 passes, while 4294967296 and signs are
// refused.
std::optional<std::uint32_t> ParseNumber(const std::string& word) {
  if (word.empty() || word.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// For example, open C:\My Songs\a.mid alias Bgm wait gives the path C:\My Songs\a.mid, the
// arguments "alias" and "Bgm", and wait set. The name field stays empty for open.
std::optional<Command> ParseCommand(const std::string& text, unsigned* error) {
  std::string body = TrimBlanks(text);
  std::size_t verbEnd = 0;
  while (verbEnd < body.size() && !IsBlank(body[verbEnd])) ++verbEnd;
  if (verbEnd == 0) {
    *error = mciErrMissingCommandString;
    return std::nullopt;
  }
  Command cmd;
  cmd.verb = dos::AsciiLower(body.substr(0, verbEnd));
  std::string rest = TrimBlanks(body.substr(verbEnd));
  std::vector<std::string> words;
  if (cmd.verb == "open") {
    std::string tail;
    if (!SplitOpenPath(rest, &cmd.path, &tail, error)) return std::nullopt;
    if (cmd.path.empty()) {
      *error = mciErrMissingParameter;
      return std::nullopt;
    }
    words = SplitWords(tail);
  } else {
    words = SplitWords(rest);
    if (words.empty()) {
      *error = mciErrMissingParameter;
      return std::nullopt;
    }
    // Kept as spelt, unlike the verb and the keywords.
    cmd.name = words.front();
    words.erase(words.begin());
  }
  // The word after "alias" is the alias, kept as spelt whatever it reads as ("wait" too);
  // everything else is a keyword or a number.
  bool aliasNext = false;
  for (std::string& w : words) {
    std::string lower = dos::AsciiLower(w);
    if (aliasNext) {
      cmd.args.push_back(w);
      aliasNext = false;
    } else if (lower == "wait") {
      cmd.wait = true;
    } else if (lower == "notify") {
      cmd.notify = true;
    } else {
      // Reached only by a word that is not itself the alias, so in "alias alias" the second is the
      // name.
      aliasNext = cmd.verb == "open" && lower == "alias";
      cmd.args.push_back(lower);
    }
  }
  return cmd;
}

}  // namespace velok::mci
