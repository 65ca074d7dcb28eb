#pragma once
// Two copies of the program editing one list: the changes this copy made to the entries it read
// are carried over to the entries another copy saved meanwhile.

#include <string>
#include <vector>

namespace velok::listfile {

// theirs less the entries this copy removed from read, then the entries this copy added, in its
// order. Entries are counted, not placed: a duplicate removed takes out the first equal entry.
std::vector<std::string> Merge(const std::vector<std::string>& read,
                               const std::vector<std::string>& ours,
                               const std::vector<std::string>& theirs);

}  // namespace velok::listfile
