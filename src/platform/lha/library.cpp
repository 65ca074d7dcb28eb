#include "platform/lha/lha.h"

#include <sys/stat.h>

#include <algorithm>

#include <QLibrary>

#include "platform/dos/dos.h"
#include "platform/dos/pathtext.h"

namespace velok::lha {
namespace {

bool IsFile(const std::string& hostPath) {
  struct stat st {};
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The module resolves DOS paths through the same drives as the program.
void HandOverDrives(QLibrary& library) {
  const auto setDrives = reinterpret_cast<LhaSetDrivesFunction>(library.resolve("LhaSetDrives"));
  std::vector<LhaDrive> drives;
  for (const dos::DriveEntry& d : dos::DriveMap())
    drives.push_back({d.letter, d.hostRoot.c_str(), d.type, d.label.c_str()});
  setDrives(drives.data(), static_cast<int>(drives.size()));
}

}  // namespace

std::vector<std::string> ModuleCandidates() {
  std::vector<std::string> found;
  const std::string windows = dos::WithTrailingBackslash(dos::WindowsDirectory());
  for (const std::string& folder : {dos::ProgramFolder(), windows + "SYSTEM\\", windows}) {
    const auto host = dos::ToHostPath(folder + kModuleName);
    if (host && IsFile(*host) && std::find(found.begin(), found.end(), *host) == found.end())
      found.push_back(*host);
  }
  // The install's library folder: beside the program's bin/ first, so that an install moved to
  // another prefix finds its own module, then where the build meant it to be.
  std::string relative = VELOK_LIBDIR_FROM_BINDIR;
  std::replace(relative.begin(), relative.end(), '/', '\\');
  const auto moved =
      dos::ToHostPath(dos::ExpandFileName(dos::ProgramFolder() + relative + "\\" + kModuleName));
  const std::string installed = std::string(VELOK_INSTALL_LIBDIR) + "/" + kModuleName;
  for (const std::string& path : {moved.value_or(std::string()), installed})
    if (!path.empty() && IsFile(path) && std::find(found.begin(), found.end(), path) == found.end())
      found.push_back(path);
  return found;
}

Library Library::Load() {
  Library module;
  for (const std::string& path : ModuleCandidates()) {
    auto library = std::make_unique<QLibrary>(QString::fromStdString(path));
    // Every symbol is bound at load, so that a module that cannot run fails to load.
    library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library->load()) continue;
    if (!library->resolve("LhaSetDrives")) {
      library->unload();
      continue;
    }
    HandOverDrives(*library);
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
