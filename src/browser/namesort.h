#pragma once
// Name order of the program's sorted lists, as a Japanese user sees names: punctuation before
// digits, digits before letters, letters before kana, kana before kanji, the half- and full-width
// forms of a letter side by side and letter case ignored (the Japanese collation of ICU), ties
// broken by the bytes. Names equal apart from letter case are one name; names that differ in
// width are two.

#include <string>
#include <string_view>
#include <vector>

namespace velok {

// Equal apart from letter case (the second byte of a double-byte character is never folded).
bool SameName(std::string_view a, std::string_view b);

// Sorts names in that order, keeping every name.
void SortNames(std::vector<std::string>& names);
// Sorts names and drops every name that is the same as the one before it.
void SortUniqueNames(std::vector<std::string>& names);

}  // namespace velok
