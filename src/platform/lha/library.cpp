#include "platform/lha/lha.h"

#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <optional>

#include <QLibrary>

#include "platform/dos/dos.h"
#include "platform/dos/pathtext.h"

namespace velok::lha {
namespace {

namespace fs = std::filesystem;

// A folder as the disk knows it, so that two paths to one folder (another drive letter, a link,
// another letter case) count as one.
using FolderId = dos::FileIdentity;

std::optional<FolderId> IdOf(const std::string& hostFolder) {
  struct stat st {};
  if (::stat(hostFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return FolderId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::optional<FolderId> IdOfDosFolder(const std::string& dosFolder) {
  return dos::Identity(dos::RemoveTrailingBackslash(dos::ExpandFileName(dosFolder)));
}

volatile std::sig_atomic_t stopRequested = 0;

int StopRequested() {
  return stopRequested;
}

bool IsFile(const std::string& hostPath) {
  struct stat st {};
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The folders a copy of the module lies in: its own, and that of the file it links to.
std::vector<FolderId> FoldersHolding(const std::string& hostPath) {
  std::vector<FolderId> ids;
  std::error_code error;
  for (const fs::path& file : {fs::path(hostPath), fs::canonical(hostPath, error)})
    if (!file.empty())
      if (const auto id = IdOf(file.parent_path().string())) ids.push_back(*id);
  return ids;
}

// The host folders the module is looked for in, in order: the program's folder,
// C:\WINDOWS\SYSTEM and C:\WINDOWS, then the install's library folder, beside the program's bin/
// first, so that an install moved to another prefix finds its own module, then where the build
// meant it to be.
std::vector<std::string> ModuleFolders() {
  std::vector<std::string> folders;
  const std::string windows = dos::WithTrailingBackslash(dos::WindowsDirectory());
  std::string relative = VELOK_LIBDIR_FROM_BINDIR;
  std::replace(relative.begin(), relative.end(), '/', '\\');
  for (const std::string& folder : {dos::ProgramFolder(), windows + "SYSTEM\\", windows,
                                    dos::ExpandFileName(dos::ProgramFolder() + relative)})
    if (const auto host = dos::ToHostPath(dos::RemoveTrailingBackslash(folder)))
      folders.push_back(*host);
  folders.emplace_back(VELOK_INSTALL_LIBDIR);
  return folders;
}

// The module resolves DOS paths through the same drives as the program, and learns of its end.
void HandOver(QLibrary& library) {
  const auto setDrives = reinterpret_cast<LhaSetDrivesFunction>(library.resolve("LhaSetDrives"));
  std::vector<LhaDrive> drives;
  for (const dos::DriveEntry& d : dos::DriveMap())
    drives.push_back({d.letter, d.hostRoot.c_str(), d.type, d.label.c_str()});
  setDrives(drives.data(), static_cast<int>(drives.size()));
  // A module of an older install asks nothing, and an end waits for its command.
  if (const auto setStopCheck =
          reinterpret_cast<LhaSetStopCheckFunction>(library.resolve("LhaSetStopCheck")))
    setStopCheck(StopRequested);
}

}  // namespace

void RequestStop() {
  stopRequested = 1;
}

std::vector<std::string> ModuleCandidates() {
  std::vector<std::string> found;
  for (const std::string& folder : ModuleFolders()) {
    const std::string path = folder + "/" + kModuleName;
    if (IsFile(path) && std::find(found.begin(), found.end(), path) == found.end())
      found.push_back(path);
  }
  return found;
}

bool IsModuleFolder(const std::string& dosFolder) {
  const auto id = IdOfDosFolder(dosFolder);
  if (!id) return false;
  for (const std::string& folder : ModuleFolders())
    if (IdOf(folder) == id) return true;
  for (const std::string& path : ModuleCandidates()) {
    const std::vector<FolderId> holding = FoldersHolding(path);
    if (std::find(holding.begin(), holding.end(), *id) != holding.end()) return true;
  }
  return false;
}

Library Library::Load(const std::string& workFolder) {
  Library module;
  const auto work = IdOfDosFolder(workFolder);
  for (const std::string& path : ModuleCandidates()) {
    // What an archive put in the work folder is never run.
    const std::vector<FolderId> holding = FoldersHolding(path);
    if (work && std::find(holding.begin(), holding.end(), *work) != holding.end()) continue;
    auto library = std::make_unique<QLibrary>(QString::fromStdString(path));
    // Every symbol is bound at load, so that a module that cannot run fails to load.
    library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library->load()) continue;
    if (!library->resolve("LhaSetDrives")) {
      library->unload();
      continue;
    }
    HandOver(*library);
    module.library_ = std::move(library);
    break;
  }
  return module;
}

Library::Library() = default;
Library::~Library() {
  Free();
}
Library::Library(Library&&) noexcept = default;
Library& Library::operator=(Library&& other) noexcept {
  if (this != &other) {
    Free();
    library_ = std::move(other.library_);
  }
  return *this;
}

void Library::Free() {
  if (library_) library_->unload();
  library_.reset();
}

Library::Address Library::Resolve(const char* name) const {
  return library_ ? library_->resolve(name) : nullptr;
}

}  // namespace velok::lha
