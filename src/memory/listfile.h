#pragma once
// The list files VELOKM0.LIS .. VELOKM9.LIS and VELOKMH.LIS: Shift-JIS text, one entry a line.
// Any of CR LF, CR or LF ends a line on reading, a NUL or Ctrl-Z byte ends the text and a line
// keeps at most 255 bytes; writing ends every line with CR LF and replaces the file whole.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velok::listfile {

// The entries of a list file's bytes.
std::vector<std::string> Parse(std::string_view bytes);
// The bytes of a list file holding the entries.
std::string Format(const std::vector<std::string>& entries);

// The entries of the list file at a DOS path; nullopt when it cannot be read.
std::optional<std::vector<std::string>> Read(const std::string& dosPath);
// Writes the list file at a DOS path: the new text is written completely beside it and then put
// in its place, so a failed write leaves the old file as it was; a file that already holds these
// bytes is not written again. false on failure.
bool Write(const std::string& dosPath, const std::vector<std::string>& entries);

}  // namespace velok::listfile
