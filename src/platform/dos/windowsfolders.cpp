// The Windows directory and the program's own file, in DOS terms.

#include <unistd.h>

#include <climits>

#include "platform/dos/dos.h"
#include "platform/dos/dosnames.h"
#include "platform/dos/dosstate.h"
#include "platform/sjis/sjis.h"

namespace velok::dos {
namespace {

std::string ProgramHostPath() {
  if (!detail::State().programHostPath.empty()) return detail::State().programHostPath;
  char buf[PATH_MAX];
  // readlink writes no terminating null, so the string is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string("/velok");
}

}  // namespace

std::string WindowsDirectory() {
  return "C:\\WINDOWS";
}

std::string ProgramFileName() {
  const std::string host = ProgramHostPath();
  // A program file with no DOS path is reported under the Windows directory by its last component;
  // without a slash, rfind gives npos, and npos + 1 is 0, which keeps the whole text.
  if (auto dos = ToDosPath(host)) return *dos;
  return WindowsDirectory() + "\\" + sjis::FromHostName(host.substr(host.rfind('/') + 1));
}

std::string ProgramFolder() {
  const std::string file = ProgramFileName();
  return file.substr(0, detail::LastSeparator(file) + 1);
}

void SetProgramFileName(const std::string& hostPath) {
  detail::State().programHostPath = hostPath;
}

}  // namespace velok::dos
