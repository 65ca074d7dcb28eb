// The Windows directory and the program's own file, in DOS terms.

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/dos/dos.h"
#include "platform/dos/dosnames.h"
#include "platform/dos/dosstate.h"
#include "platform/sjis/sjis.h"

namespace velok::dos {
namespace {

std::string ProgramHostPath() {
  if (!detail::State().programHostPath.empty()) return detail::State().programHostPath;
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  // readlink writes no terminating NUL, so n gives the length; the fallback still has a slash and
  // a file name for callers to split.
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string("/velok");
}

}  // namespace

std::string WindowsDirectory() {
  return "C:\\WINDOWS";
}

std::string ProgramFileName() {
  const std::string host = ProgramHostPath();
  if (auto dos = ToDosPath(host)) return *dos;
  // A host path without a DOS form is shown as a file in the Windows directory: /opt/velok becomes
  // C:\WINDOWS\velok.
  return WindowsDirectory() + "\\" + sjis::FromHostName(host.substr(host.rfind('/') + 1));
}

std::string ProgramFolder() {
  const std::string file = ProgramFileName();
  return file.substr(0, detail::LastSeparator(file) + 1);
}

void SetProgramFileName(const std::string& hostPath) {
  detail::State().programHostPath = hostPath;
}

void SetProgramFileFromCommand(const char* command) {
  // A command without a slash was looked up in PATH, and names no file by itself.
  if (command == nullptr || std::strchr(command, '/') == nullptr) return;
  struct stat link {};
  struct stat file {};
  struct stat self {};
  // Only a symbolic link to the running executable counts, matched by device and inode;
  // /proc/self/exe names the link's target and would lose the link's own folder.
  if (::lstat(command, &link) != 0 || !S_ISLNK(link.st_mode) || ::stat(command, &file) != 0 ||
      ::stat("/proc/self/exe", &self) != 0 || file.st_dev != self.st_dev ||
      file.st_ino != self.st_ino)
    return;
  std::error_code ec;
  // A relative command is completed from the current directory, so this must run before that
  // changes; neither call follows the link.
  const std::filesystem::path path = std::filesystem::absolute(command, ec).lexically_normal();
  if (!ec) SetProgramFileName(path.string());
}

}  // namespace velok::dos
