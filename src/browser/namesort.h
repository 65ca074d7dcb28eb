#pragma once
// Name order of the program's sorted lists: letters compared without regard to case (the second
// byte of a double-byte character is never folded), so that names differing only in case are one.

#include <string>
#include <string_view>
#include <vector>

namespace velok {

// <0, 0, >0 as lstrcmpi.
int CompareNames(std::string_view a, std::string_view b);
bool SameName(std::string_view a, std::string_view b);

// Sorts names and drops every name equal (without regard to case) to the one before it.
void SortUniqueNames(std::vector<std::string>& names);

}  // namespace velok
