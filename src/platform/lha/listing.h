#pragma once
// The " l " command: an archive's listing in the classic column form.

#include <string>

namespace velok::lha {

class OutputText;

// A heading, a rule, one line per file entry (two blanks, the file name without its folders as
// one word, a blank, then the original size, the ratio, the date and time, and the method), a
// rule, and the total. Only the entries ArchiveEntry::Listed() names are listed. false when the
// file holds no archive; a header that cannot be read ends the listing there.
bool ListArchive(const std::string& hostArchive, OutputText& out);

}  // namespace velok::lha
