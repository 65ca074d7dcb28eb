#include "setup/installsources.h"

#include "platform/dos/dos.h"

namespace velok::setup {
namespace {

constexpr const char* kUsageText = "VELOK.TXT";
constexpr const char* kArchiveModule = "LHA.so";

// A file of an install's folder (a host path compiled in), in DOS terms.
std::optional<std::string> Installed(const char* hostFolder, const char* name) {
  const auto folder = dos::ToDosPath(hostFolder);
  if (!folder) return std::nullopt;
  const std::string file = *folder + (folder->ends_with('\\') ? "" : "\\") + name;
  if (!dos::FileExists(file)) return std::nullopt;
  return file;
}

}  // namespace

std::string ProgramSource() {
  return dos::ProgramFileName();
}

std::string UsageTextSource() {
  const std::string beside = dos::ProgramFolder() + kUsageText;
  if (dos::FileExists(beside)) return beside;
  return Installed(VELOK_INSTALL_DATADIR, kUsageText).value_or(beside);
}

std::string ArchiveModuleFolder() {
  return dos::WindowsDirectory() + "\\SYSTEM";
}

std::optional<std::string> ArchiveModuleSource() {
  for (const std::string& folder :
       {dos::ProgramFolder(), ArchiveModuleFolder() + "\\", dos::WindowsDirectory() + "\\"}) {
    if (dos::FileExists(folder + kArchiveModule)) return folder + kArchiveModule;
  }
  return Installed(VELOK_INSTALL_LIBDIR, kArchiveModule);
}

}  // namespace velok::setup
