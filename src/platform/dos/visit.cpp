/*
 * Counts the FolderVisit objects alive and keeps resolved paths only while there is one. Nested
 * visits share the outermost one's number and map, and the last destructor empties the map.
 * Outside a visit lookups find nothing and stores are dropped.
 */
#include "platform/dos/visit.h"

#include <unordered_map>

#include "platform/dos/dos.h"

namespace velok::dos {
namespace detail {
namespace {

struct Visit {
  int depth = 0;
  std::uint64_t number = 0;
  std::unordered_map<std::string, VisitedEntry> resolved;
};

Visit& Current() {
  static Visit visit;
  return visit;
}

}  // namespace

std::uint64_t CurrentVisit() {
  return Current().depth > 0 ? Current().number : 0;
}

const VisitedEntry* VisitedPath(const std::string& key) {
  if (Current().depth == 0) return nullptr;
  const auto it = Current().resolved.find(key);
  return it == Current().resolved.end() ? nullptr : &it->second;
}

void RememberVisitedPath(const std::string& key, const std::string& hostPath,
                         const struct stat& st) {
  if (Current().depth > 0) Current().resolved.insert_or_assign(key, VisitedEntry{hostPath, st});
}

}  // namespace detail

FolderVisit::FolderVisit() {
  // Only the step from depth 0 to 1 takes a new number, so the first visit is 1.
  if (detail::Current().depth++ == 0) ++detail::Current().number;
}

FolderVisit::~FolderVisit() {
  if (--detail::Current().depth == 0) detail::Current().resolved.clear();
}

}  // namespace velok::dos
