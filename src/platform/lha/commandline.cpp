/*
 * Writes and reads words so that what Word quotes, ReadWord gives back unchanged. CommandWords
 * walks a whole text with ReadWord, and EntryWord and ReadEntryChoice turn a place and a name into
 * one word and back.
 */
#include "platform/lha/commandline.h"

#include <algorithm>
#include <charconv>

namespace velok::lha {

std::string Word(std::string_view text) {
  if (!text.empty() && text.find_first_of(" \"") == std::string_view::npos)
    return std::string(text);
  std::string word = "\"";
  for (const char c : text) {
    if (c == '"') word += '"';
    word += c;
  }
  return word + "\"";
}

std::optional<std::string> ReadWord(std::string_view text, std::size_t& at) {
  if (at >= text.size() || text[at] != '"') {
    // Without a further blank find gives npos, which min turns into the end of the text.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    std::string word(text.substr(at, end - at));
    at = end;
    return word;
  }
  std::string word;
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    if (text[i] != '"') {
      word += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '"') {
      // The pair is consumed together: "A""B" in quotes reads as A"B.
      word += text[++i];
    } else {
      // A closing quote ends the word only before a blank or the end, so "A"B is refused.
      if (i + 1 < text.size() && text[i + 1] != ' ') return std::nullopt;
      at = i + 1;
      return word;
    }
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> CommandWords(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    // The character here is not a blank, so ReadWord moves i on and the loop ends.
    auto word = ReadWord(text, i);
    if (!word) return std::nullopt;
    words.push_back(std::move(*word));
  }
  return words;
}

std::string EntryWord(std::size_t place, std::string_view name) {
  return Word(std::to_string(place) + ":" + std::string(name));
}

std::optional<EntryChoice> ReadEntryChoice(std::string_view word) {
  const std::size_t colon = word.find(':');
  const std::string_view digits = word.substr(0, colon);
  // "A:B" and ":B" have no number before the colon and stay whole as bare names.
  if (colon == std::string_view::npos || digits.empty() ||
      digits.find_first_not_of("0123456789") != std::string_view::npos)
    return EntryChoice{std::nullopt, std::string(word)};
  std::size_t place = 0;
  const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), place);
  // "0:A" and a number too large for size_t are refused, not taken as names.
  if (read.ec != std::errc() || place == 0) return std::nullopt;
  return EntryChoice{place, std::string(word.substr(colon + 1))};
}

}  // namespace velok::lha
