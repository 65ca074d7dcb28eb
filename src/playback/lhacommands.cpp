/*
 * Builds the command texts for listing and extracting an LZH archive, and reads the entry names
 * back out of the listing. A name's place in the result of EntryNames is the index ExtractCommand
 * later takes, so no entry may be dropped or reordered in between. ExtractCommand does not check
 * the name itself; its caller asks IsPlainEntryName first.
 */
#include "playback/lhacommands.h"

#include <algorithm>
#include <initializer_list>

#include "platform/dos/pathtext.h"
#include "platform/lha/commandline.h"

namespace velok::lhacommands {
namespace {

// The switches, then the words, each followed by a blank.
std::optional<std::string> Command(std::string_view switches,
                                   std::initializer_list<std::string> words) {
  std::string text(switches);
  for (const std::string& word : words) text += word + " ";
  // Strictly shorter than the buffer, so that a zero byte of its fill still follows the text.
  if (text.size() >= kCommandBuffer) return std::nullopt;
  return text;
}

}  // namespace

std::optional<std::string> ListCommand(std::string_view archive) {
  return Command(" l ", {lha::Word(archive)});
}

std::optional<std::string> ExtractCommand(std::string_view archive, std::string_view folder,
                                          std::size_t index, std::string_view entry) {
  return Command(" e -m ",
                 {lha::Word(archive), lha::Word(folder), lha::EntryWord(index + 1, entry)});
}

bool IsPlainEntryName(std::string_view entry) {
  if (!entry.empty() && entry.front() == '-') return false;
  if (entry.find_first_of("/:") != std::string_view::npos) return false;
  // A backslash byte may be the second half of a double-byte character (0x95 0x5C); only one
  // standing alone separates folders.
  for (std::size_t i = entry.find('\\'); i != std::string_view::npos; i = entry.find('\\', i + 1))
    if (!dos::IsTrailByte(entry, i)) return false;
  return true;
}

std::vector<std::string> EntryNames(std::string_view listing, std::size_t limit) {
  const std::string_view text = listing.substr(0, std::min(limit, listing.size()));
  // Unsigned, or bytes from 0x80 up would compare as negative and split Japanese names.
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
      // Names start at the third column; a shorter line gives an empty name and still keeps its
      // place.
      const std::string_view rest = line.substr(std::min<std::size_t>(2, line.size()));
      std::size_t end = 0;
      // A quote left open keeps the entry's place, under a name that extracts nothing.
      names.push_back(
          lha::ReadWord(rest, end).value_or(std::string(rest.substr(0, rest.find(' ')))));
    }
  }
  return names;
}

}  // namespace velok::lhacommands
