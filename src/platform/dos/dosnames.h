#pragma once
// Byte-level helpers for DOS names in CP932: characters, separators, letter case.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velok::dos::detail {

// Length in bytes of the character at s[i]: 1, 2 for a double-byte character, 4 for a pair of
// user-defined characters (the stand-in for one host character).
std::size_t CharLength(std::string_view s, std::size_t i);

bool IsSeparator(char c);  // '\' or '/', as DOS accepts both
// Position of the last separator that is a character of its own (not a trail byte); npos if none.
std::size_t LastSeparator(std::string_view s);
bool EndsWithSeparator(std::string_view s);
// The non-empty parts between separators.
std::vector<std::string> SplitComponents(std::string_view s);

// A DOS name as one host file name, or nullopt when it cannot be one (empty, ".", "..", or a
// host separator or NUL after conversion).
std::optional<std::string> HostComponent(const std::string& dosName);

// hostFolder + "/" + name, without doubling the slash of "/".
std::string JoinHost(const std::string& hostFolder, const std::string& name);

}  // namespace velok::dos::detail
