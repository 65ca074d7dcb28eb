#pragma once
// DOS attributes, size and time of one host entry.

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velok::dos::detail {

struct HostEntry {
  std::uint8_t attr = 0;
  std::int64_t size = 0;
  std::int64_t mtime = 0;  // Unix seconds
};

// Attributes: read-only when the user may not write it (for root: no write bit set at all),
// hidden when the name begins with "." (never for a drive root), system when it is neither a
// regular file nor a folder, archive for a regular file, directory for a folder. Symbolic links
// are followed; a dangling link or a link loop is a system entry of size 0. nullopt when the
// entry does not exist.
std::optional<HostEntry> InspectHostEntry(const std::string& hostPath, std::string_view hostName,
                                          bool isRoot);
// The same for an entry that stat has just described as st.
HostEntry DescribeHostEntry(const std::string& hostPath, std::string_view hostName, bool isRoot,
                            const struct stat& st);

}  // namespace velok::dos::detail
