#pragma once
// The words of an LHA command text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velok::lha {

// Words are runs of bytes other than blanks. A word that begins with a double quote runs to the
// next double quote, which must end it, and may hold blanks; the quotes are not part of the
// word. nullopt for a quote left open or followed by more of the word. Blanks and quotes are
// never bytes of a Shift-JIS character, so the text is split byte by byte.
std::optional<std::vector<std::string>> CommandWords(std::string_view text);

}  // namespace velok::lha
