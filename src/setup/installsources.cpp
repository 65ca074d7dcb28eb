#include "setup/installsources.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/dos/dos.h"

namespace velok::setup {
namespace {

constexpr const char* kUsageText = "VELOK.TXT";
constexpr const char* kArchiveModule = "LHA.so";

// A file in one of an install's folders: found from the program's own folder first (bin/ to
// share/velok/ in the install's layout), so that an install moved to another prefix finds it too,
// then in the folder the build compiled in.
std::optional<std::string> Installed(std::string relative, const char* hostFolder,
                                     const char* name) {
  std::replace(relative.begin(), relative.end(), '/', '\\');
  const std::string moved = dos::ExpandFileName(dos::ProgramFolder() + relative + "\\" + name);
  if (dos::FileExists(moved)) return moved;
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

std::optional<InstalledFiles> InstalledProgram() {
  namespace fs = std::filesystem;
  const auto host = dos::ToHostPath(ProgramSource());
  std::error_code ec;
  const fs::path program = host ? fs::canonical(*host, ec) : fs::path();
  if (program.empty() || ec) return std::nullopt;
  const fs::path bin = program.parent_path();
  if (fs::exists(bin / kUsageText, ec)) return std::nullopt;
  const fs::path moved = (bin / VELOK_DATADIR_FROM_BINDIR / kUsageText).lexically_normal();
  const bool system = program.string().starts_with("/usr/");
  if (!system && !fs::exists(moved, ec)) return std::nullopt;
  const fs::path usage =
      fs::exists(moved, ec) ? moved : fs::path(VELOK_INSTALL_DATADIR) / kUsageText;
  const auto dosProgram = dos::ToDosPath(program.string());
  const auto dosUsage = dos::ToDosPath(usage.string());
  if (!dosProgram || !dosUsage) return std::nullopt;
  return InstalledFiles{*dosProgram, *dosUsage};
}

std::string UsageTextSource() {
  const std::string beside = dos::ProgramFolder() + kUsageText;
  if (dos::FileExists(beside)) return beside;
  return Installed(VELOK_DATADIR_FROM_BINDIR, VELOK_INSTALL_DATADIR, kUsageText).value_or(beside);
}

std::string ArchiveModuleFolder() {
  return dos::WindowsDirectory() + "\\SYSTEM";
}

std::optional<std::string> ArchiveModuleToInstall() {
  const std::string beside = dos::ProgramFolder() + kArchiveModule;
  if (dos::FileExists(beside)) return beside;
  // Where the installed copy looks already: nothing to copy.
  if (dos::FileExists(ArchiveModuleFolder() + "\\" + kArchiveModule)) return std::nullopt;
  const std::string windows = dos::WindowsDirectory() + "\\" + kArchiveModule;
  if (dos::FileExists(windows)) return windows;
  return Installed(VELOK_LIBDIR_FROM_BINDIR, VELOK_INSTALL_LIBDIR, kArchiveModule);
}

}  // namespace velok::setup
