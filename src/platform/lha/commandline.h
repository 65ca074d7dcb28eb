#pragma once
// The words of an LHA command text, and of the names in a listing: the one way a path or an
// entry's name with blanks or double quotes in it stays one word.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velok::lha {

// The text as one word: as it stands when it is not empty and holds no blank or double quote,
// else in double quotes, each quote of its own doubled. Blanks and quotes are never bytes of a
// Shift-JIS character, so the text is read byte by byte.
std::string Word(std::string_view text);

// The word at text[at], which is not a blank: one in double quotes runs to the quote that ends it,
// a doubled quote inside standing for one; any other runs to the next blank. at moves past it.
// nullopt for a quote left open or followed by more of the word.
std::optional<std::string> ReadWord(std::string_view text, std::size_t& at);

// The words of a command text, separated by blanks; nullopt when one of them cannot be read.
std::optional<std::vector<std::string>> CommandWords(std::string_view text);

// The entry an extract command names: "N:NAME" is the Nth entry of the listing, counted from 1,
// which must bear that name, so that entries of one name are told apart; a bare NAME is the first
// entry of that name. A name that can be extracted holds no ":", so the two never meet.
struct EntryChoice {
  std::optional<std::size_t> place;
  std::string name;
};
std::string EntryWord(std::size_t place, std::string_view name);
// nullopt for a place that is not a number from 1.
std::optional<EntryChoice> ReadEntryChoice(std::string_view word);

}  // namespace velok::lha
