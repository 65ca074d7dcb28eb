#pragma once
// Backslash and letter-case helpers for the program's Shift-JIS paths. A 0x5C byte may be the
// second byte of a double-byte character (表 is 95 5C), so a backslash is a separator only when it
// is a character of its own.

#include <string>
#include <string_view>

namespace velok::dos {

// True when the byte at pos is the second byte of a double-byte character of s.
bool IsTrailByte(std::string_view s, std::size_t pos);

std::string RemoveTrailingBackslash(std::string_view s);  // keeps a drive root's C:\  .
std::string TrimTrailingBackslash(std::string_view s);    // also turns C:\ into C:
std::string AddTrailingBackslash(std::string_view s);     // at most 255 bytes
// As AddTrailingBackslash without the 255-byte cut: the folder part of a search or a split, which
// may run past what the program's strings hold.
std::string WithTrailingBackslash(std::string_view s);

enum class LetterCase { Upper, Lower };
std::string ConvertLetterCase(std::string_view s, LetterCase mode);
std::string UpperCaseName(std::string_view s);
// Lower case when lowerCaseNames is set (the window's own setting), else upper case.
std::string DisplayCase(std::string_view s, bool lowerCaseNames);

// The part after the last separator ("\" or ":") that is a character of its own: the file name of
// a full path.
std::string FileNamePart(std::string_view path);
// The file name of a list entry as the lists' name views show it: FileNamePart in DisplayCase.
std::string DisplayFileName(std::string_view path, bool lowerCaseNames);

}  // namespace velok::dos
