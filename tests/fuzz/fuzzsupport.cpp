/*
 * Backs drive C: with a per-process temporary folder and aborts the run on a failed check. The
 * first Get creates the folder and maps the drive, so it must come before any use of C: paths.
 * Files stay from one fuzz input to the next until overwritten or cleared.
 */
#include "fuzzsupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/dos/dos.h"

namespace velok::fuzz {
namespace {

namespace fs = std::filesystem;

std::string MakeRoot() {
  std::error_code ec;
  const std::string base =
      fs::is_directory("/dev/shm", ec) ? "/dev/shm" : fs::temp_directory_path().string();
  std::string root = base + "/velok-fuzz-" + std::to_string(::getpid());
  // A killed process with the same pid may have left its folder behind.
  fs::remove_all(root, ec);
  fs::create_directories(root + "/WINDOWS");
  return root;
}

}  // namespace

void Broken(const char* what, const char* file, int line) {
  std::fprintf(stderr, "broken invariant at %s:%d: %s\n", file, line, what);
  std::abort();
}

FuzzDrive::FuzzDrive() : root_(MakeRoot()) {
  dos::SetDriveMap({{'C', root_, dos::dtFixed, {}}});
  // The drive object is destroyed before the exit handler runs, so the handler needs this copy,
  // which outlives it.
  static const std::string root = root_;
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(root, ec);
  });
}

const FuzzDrive& FuzzDrive::Get() {
  static const FuzzDrive drive;
  return drive;
}

std::string FuzzDrive::Host(std::string_view rel) const {
  return root_ + "/" + std::string(rel);
}

void FuzzDrive::Write(std::string_view rel, std::string_view bytes) const {
  std::ofstream(Host(rel), std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void FuzzDrive::Clear() const {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(root_, ec))
    if (e.path().filename() != "WINDOWS") fs::remove_all(e.path(), ec);
  for (const auto& e : fs::directory_iterator(root_ + "/WINDOWS", ec)) fs::remove_all(e.path(), ec);
}

std::string FuzzDrive::Listing() const {
  // Directory order is unspecified; the set sorts the paths so that two listings compare as plain
  // strings.
  std::set<std::string> paths;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root_, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec))
    paths.insert(it->path().string() + (it->is_symlink(ec) ? " -> link" : ""));
  std::string text;
  for (const std::string& p : paths) text += p + "\n";
  return text;
}

}  // namespace velok::fuzz
