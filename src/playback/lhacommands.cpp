/*
 * Builds commands and parses listings as pure text work, with no call to the library. Both
 * commands go through Command(), which gives up as soon as Word() refuses a path. ExtractCommand()
 * does not run IsPlainEntryName() itself, so a caller must do so first.
 */
#include "playback/lhacommands.h"

#include <algorithm>
#include <initializer_list>

#include "platform/dos/pathtext.h"

namespace velok::lhacommands {
namespace {

std::optional<std::string> Word(std::string_view path) {
  if (path.empty() || path.find(' ') != std::string_view::npos) {
    if (path.find('"') != std::string_view::npos) return std::nullopt;
    return "\"" + std::string(path) + "\"";
  }
  if (path.front() == '"') return std::nullopt;
  return std::string(path);
}

// The switches, then each path as a word, each followed by a blank.
std::optional<std::string> Command(std::string_view switches,
                                   std::initializer_list<std::string_view> paths) {
  std::string text(switches);
  for (std::string_view path : paths) {
    const auto word = Word(path);
    if (!word) return std::nullopt;
    text += *word + " ";
  }
  // The terminating zero needs a byte too, so 199 bytes is the longest text that passes.
  if (text.size() >= kCommandBuffer) return std::nullopt;
  return text;
}

}  // namespace

std::optional<std::string> ListCommand(std::string_view archive) {
  return Command(" l ", {archive});
}

std::optional<std::string> ExtractCommand(std::string_view archive, std::string_view folder,
                                          std::string_view entry) {
  return Command(" e -m ", {archive, folder, entry});
}

bool IsPlainEntryName(std::string_view entry) {
  if (!entry.empty() && entry.front() == '-') return false;
  if (entry.find_first_of("/:") != std::string_view::npos) return false;
  // In Shift_JIS the backslash byte 0x5C can be the second half of a character, as in 0x83 0x5C;
  // only such bytes pass.
  for (std::size_t i = entry.find('\\'); i != std::string_view::npos; i = entry.find('\\', i + 1))
    if (!dos::IsTrailByte(entry, i)) return false;
  return true;
}

std::vector<std::string> EntryNames(std::string_view listing, std::size_t limit) {
  const std::string_view text = listing.substr(0, std::min(limit, listing.size()));
  // Without the cast, a signed char of 0x80 or above would be negative and split a Japanese name.
  const auto isLineByte = [](char c) { return static_cast<unsigned char>(c) >= 0x20; };
  std::vector<std::string> names;
  int separators = 0;
  std::size_t i = 0;
  while (separators < 2) {
    while (i < text.size() && !isLineByte(text[i])) ++i;
    if (i == text.size()) break;
    const std::size_t start = i;
    while (i < text.size() && isLineByte(text[i])) ++i;
    const std::string_view line = text.substr(start, i - start);
    if (line.starts_with("-----")) {
      ++separators;
    } else if (separators == 1) {
      // The line "  A.MID 120" gives "A.MID"; a one-byte line gives an empty name, where a start
      // of 2 would make substr throw.
      const std::string_view rest = line.substr(std::min<std::size_t>(2, line.size()));
      names.emplace_back(rest.substr(0, rest.find(' ')));
    }
  }
  return names;
}

}  // namespace velok::lhacommands
