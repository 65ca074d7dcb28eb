/*
 * Splits a command text into words in one pass, copying each word out of the text.
 */
#include "platform/lha/commandline.h"

#include <algorithm>

namespace velok::lha {

std::optional<std::vector<std::string>> CommandWords(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    if (text[i] == '"') {
      const std::size_t close = text.find('"', i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      // A closing quote must be followed by a blank or the end: "a b"c is refused, while "" gives
      // an empty word.
      if (close + 1 < text.size() && text[close + 1] != ' ') return std::nullopt;
      words.emplace_back(text.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    const std::size_t end = std::min(text.find(' ', i), text.size());
    words.emplace_back(text.substr(i, end - i));
    i = end;
  }
  return words;
}

}  // namespace velok::lha
