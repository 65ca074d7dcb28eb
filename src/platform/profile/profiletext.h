#pragma once
// The text of a private profile file as lines, with the lookups and edits of the profile calls.
// Lines that are not touched by an edit come back byte for byte (a leading UTF-8 byte-order mark
// too, which is no part of the first line); the file is written with CR LF.

#include <optional>
#include <string>
#include <vector>

namespace velok::profile {

class ProfileText {
 public:
  // Splits at LF or CR LF.
  explicit ProfileText(const std::string& bytes);

  // The trimmed value of the first key of that name in a section of that name (letter case
  // ignored); nullopt when there is none.
  std::optional<std::string> Get(const std::string& section, const std::string& key) const;
  // Replaces the value of the key, appends it at the end of its section, or appends the section at
  // the end; nullopt deletes every key of that name in sections of that name.
  void Set(const std::string& section, const std::string& key,
           const std::optional<std::string>& value);

  std::string Bytes() const;  // every line ended by CR LF

 private:
  std::vector<std::string> lines_;
  bool byteOrderMark_ = false;
};

// Section, key and value texts that a profile line can hold: no line break, a key without '=',
// a section without ']', neither empty after trimming.
bool IsValidEntry(const std::string& section, const std::string& key,
                  const std::optional<std::string>& value);

// Letter case ignored for the single-byte letters only; the trail byte of a double-byte character
// is never folded.
bool EqualsIgnoreCase(const std::string& a, const std::string& b);

// Blanks (space, tab) removed from both ends.
std::string TrimBlanks(const std::string& s);

}  // namespace velok::profile
