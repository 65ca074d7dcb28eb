/*
 * Keeps one host folder path in a small file: the constructor writes it, the destructor deletes
 * it, and InterruptedCopyFolder reads it back, so a file still there means no destructor ran.
 */
#include "setup/copyrecord.h"

#include <unistd.h>

#include "platform/dos/atomicfile.h"
#include "platform/dos/dos.h"
#include "platform/dos/pathtext.h"
#include "platform/profile/profile.h"

namespace velok::setup {
namespace {

// Beside the settings file, which every start finds.
std::string RecordPath() {
  return profile::ProfileHostPath(".VELOK.SETUP");
}

}  // namespace

CopyRecord::CopyRecord(const std::string& folder) {
  const auto host = dos::ToHostPath(dos::RemoveTrailingBackslash(folder));
  // Every record uses the same file, so read an old note before making a new record.
  if (host && !RecordPath().empty()) static_cast<void>(dos::ReplaceHostFile(RecordPath(), *host));
}

CopyRecord::~CopyRecord() {
  if (!RecordPath().empty()) ::unlink(RecordPath().c_str());
}

std::optional<std::string> InterruptedCopyFolder() {
  if (RecordPath().empty()) return std::nullopt;
  std::optional<std::string> folder = dos::ReadHostFile(RecordPath(), 4096);
  if (folder && folder->empty()) return std::nullopt;
  return folder;
}

}  // namespace velok::setup
