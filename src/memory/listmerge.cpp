/*
 * Merges by counting: entries read count up, ours count down, and what remains strikes entries
 * from theirs, so the passes must keep this order.
 */
#include "memory/listmerge.h"

#include <unordered_map>

namespace velok::listfile {

std::vector<std::string> Merge(const std::vector<std::string>& read,
                               const std::vector<std::string>& ours,
                               const std::vector<std::string>& theirs) {
  // How often each entry was read, less how often this copy still has it: above zero, removed.
  std::unordered_map<std::string, long> removed;
  for (const std::string& e : read) ++removed[e];
  std::vector<std::string> added;
  for (const std::string& e : ours) {
    const auto it = removed.find(e);
    if (it != removed.end() && it->second > 0)
      --it->second;
    else
      added.push_back(e);
  }
  std::vector<std::string> merged;
  merged.reserve(theirs.size() + added.size());
  // With read A A B and ours A C, one A and one B remain to strike and C is added; theirs A B A D
  // becomes A D C.
  for (const std::string& e : theirs) {
    const auto it = removed.find(e);
    if (it != removed.end() && it->second > 0)
      --it->second;
    else
      merged.push_back(e);
  }
  merged.insert(merged.end(), added.begin(), added.end());
  return merged;
}

}  // namespace velok::listfile
