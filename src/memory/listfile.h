#pragma once
// The list files VELOKM0.LIS .. VELOKM9.LIS and VELOKMH.LIS: Shift-JIS text, one entry a line.
// Any of CR LF, CR or LF ends a line on reading, a NUL or Ctrl-Z byte ends the text and a line
// keeps at most 255 bytes; writing ends every line with CR LF and replaces the file whole. A file
// with the read-only attribute is never replaced.

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velok::listfile {

// The entries of a list file's bytes.
std::vector<std::string> Parse(std::string_view bytes);
// The number of entries in a list file's bytes, by the same rules, without making them.
std::size_t Count(std::string_view bytes);
// The bytes of a list file holding the entries.
std::string Format(const std::vector<std::string>& entries);

// A list file of that name is there, with any of the attributes a list file may have.
bool Exists(const std::string& dosPath);

// The entries of the list file at a DOS path; nullopt when it cannot be read.
std::optional<std::vector<std::string>> Read(const std::string& dosPath);
// Writes the list file at a DOS path: the new text is written completely beside it and then put
// in its place, so a failed write leaves the old file as it was; a file that already holds these
// bytes is not written again. false on failure, and for a read-only file.
bool Write(const std::string& dosPath, const std::vector<std::string>& entries);

// Saves a list to its file. read holds the bytes the file had when this copy read the list
// (nullopt: there was no file). Entries still as read leave an existing file byte for byte, however
// it was written; a file another copy of the program saved since then gets both copies' changes
// (Merge), of which at most the last keepLast are kept. A file that is there but cannot be read is
// never replaced. Copies save one at a time. On success read holds the bytes the file has now;
// false when the file cannot be written.
bool Save(const std::string& dosPath, const std::vector<std::string>& entries,
          std::optional<std::string>& read,
          std::size_t keepLast = std::numeric_limits<std::size_t>::max());

}  // namespace velok::listfile
