#pragma once
// The command texts the program sends to LHA.DLL, and the entry names it reads back from the
// listing that the list command prints.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velok::lhacommands {

// The command buffer's size, its terminating zero included.
inline constexpr std::size_t kCommandBuffer = 200;

// " l " + archive + " ", and " e -m " + archive + " " + folder + " " + entry + " ", each path
// one word of the library's (lha::Word), the entry its place in the listing (index counted from
// 0, as the archive's list holds it) and its name (lha::EntryWord), so that entries of one name
// are told apart. nullopt when the text does not fit the command buffer: cut short, it would
// name another file.
std::optional<std::string> ListCommand(std::string_view archive);
std::optional<std::string> ExtractCommand(std::string_view archive, std::string_view folder,
                                          std::size_t index, std::string_view entry);

// An entry name goes to the library only as a plain file name: one that begins with "-" or holds
// "\" (as a character of its own), "/" or ":" could act as a switch or reach outside the work
// folder.
bool IsPlainEntryName(std::string_view entry);

// The entry names of a listing, read from its first limit bytes: bytes below 0x20 separate lines;
// the entry lines stand between the first and the second line that begins with "-----"; a name
// is the word of the library's (lha::ReadWord) at an entry line's third character: up to its
// first blank, or in double quotes. Each entry line gives a name, so that a name's index is its
// entry's place in the listing.
std::vector<std::string> EntryNames(std::string_view listing, std::size_t limit);

}  // namespace velok::lhacommands
