#pragma once
// The folder the set-up's copy writes into, noted beside the settings file while the copy runs, so
// that a start after a copy that was killed part-way finds what it left there. DOS paths.

#include <optional>
#include <string>

namespace velok::setup {

// Notes the folder for as long as it lives; a copy that ends normally leaves no note.
class CopyRecord {
 public:
  explicit CopyRecord(const std::string& folder);
  ~CopyRecord();
  CopyRecord(const CopyRecord&) = delete;
  CopyRecord& operator=(const CopyRecord&) = delete;
};

// The host folder a copy that never ended was writing into, if any.
std::optional<std::string> InterruptedCopyFolder();

}  // namespace velok::setup
