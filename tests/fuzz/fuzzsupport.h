#pragma once
// What the fuzz targets share: a broken invariant ends the run with its place, and a private
// drive C: on a memory file system for the targets that read and write real files.

#include <string>
#include <string_view>

namespace velok::fuzz {

[[noreturn]] void Broken(const char* what, const char* file, int line);

// A private folder mapped as drive C: (with C:\WINDOWS), on /dev/shm where there is one, made on
// first use and removed when the run ends.
class FuzzDrive {
 public:
  static const FuzzDrive& Get();
  std::string Host(std::string_view rel) const;  // the root's host path + "/" + rel
  void Write(std::string_view rel, std::string_view bytes) const;
  // Removes everything below the root but C:\WINDOWS.
  void Clear() const;
  // The host paths of everything below the root, sorted, links not followed.
  std::string Listing() const;

 private:
  FuzzDrive();
  std::string root_;
};

}  // namespace velok::fuzz

#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::velok::fuzz::Broken(#condition, __FILE__, __LINE__))
