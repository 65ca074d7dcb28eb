/*
 * Maps DOS drive letters to folders under one temporary root and reads and writes files there.
 * Each change to the drive list is passed on whole through Install, and the destructor leaves an
 * empty map behind. The functions at the end compose the main window's settings and locate the
 * shared fixtures.
 */
#include "tempdrives.h"

#include "platform/sjis/sjis.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace velok::test {

TempDrives::TempDrives() {
  fs::create_directories(Host("c/WINDOWS"));
  drives_.push_back({'C', Host("c"), dos::dtFixed, {}});
  Install();
  dos::SetProgramFileName(Host("c/WINDOWS/velok"));
}

TempDrives::~TempDrives() {
  dos::SetDriveMap({});
}

std::string TempDrives::Add(char letter, const std::string& folder, dos::DriveType type,
                            const std::string& label, bool create) {
  if (create) fs::create_directories(Host(folder));
  // A letter that is already mapped is replaced, so the list holds one entry for each letter; the
  // old folder stays on disk.
  std::erase_if(drives_, [&](const dos::DriveEntry& d) { return d.letter == letter; });
  drives_.push_back({letter, Host(folder), type, label});
  Install();
  return Host(folder);
}

std::string TempDrives::Root() const {
  return dir_.path().toStdString();
}
std::string TempDrives::Host(const std::string& rel) const {
  return Root() + "/" + rel;
}

std::string TempDrives::WriteFile(const std::string& rel, const std::string& bytes) const {
  const std::string path = Host(rel);
  fs::create_directories(fs::path(path).parent_path());
  // Binary mode keeps CRLF as given, and the temporary stream closes at the end of the statement,
  // so the file can be read on return.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// A missing file gives an empty string, just as an empty file does.
std::string TempDrives::ReadFile(const std::string& rel) const {
  std::ifstream in(Host(rel), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void TempDrives::MakeDir(const std::string& rel) const {
  fs::create_directories(Host(rel));
}

void TempDrives::Install() {
  dos::SetDriveMap(drives_);
}

// "A=1\nB=2" becomes two CRLF lines after Version=16, and a final "\n" adds no blank line. A
// section header in lines would also take in the defaults that follow.
std::string MainWindowSettings(const std::string& lines, const std::string& defaults) {
  std::string ini = "[system]\r\nVersion=16\r\n";
  std::size_t start = 0;
  while (start < lines.size()) {
    std::size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    ini += sjis::FromHost(lines.substr(start, end - start)) + "\r\n";
    start = end + 1;
  }
  return ini + defaults;
}

std::string SharedFixtures() {
  const char* env = std::getenv("VELOK_SHARED_FIXTURES");
  // An empty variable counts as unset.
  const std::string folder = env && *env ? env : VELOK_DEFAULT_SHARED_FIXTURES;
  std::error_code ec;
  // The error_code forms keep a bad path from throwing; a path that is no folder gives an empty
  // string.
  if (fs::is_directory(folder, ec)) return fs::weakly_canonical(folder, ec).string();
  return {};
}

}  // namespace velok::test
