#pragma once
// The folder visit in progress: its number and the host entries its paths resolved to.

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace velok::dos::detail {

// The number of the visit in progress, 0 when none is.
std::uint64_t CurrentVisit();
struct VisitedEntry {
  std::string host;
  struct stat st;  // what stat said of it then
};
// The existing host entry that key resolved to earlier in the visit in progress; nullptr when
// none.
const VisitedEntry* VisitedPath(const std::string& key);
// Keeps key's resolution for the rest of the visit in progress (nothing outside of one).
void RememberVisitedPath(const std::string& key, const std::string& hostPath,
                         const struct stat& st);

}  // namespace velok::dos::detail
