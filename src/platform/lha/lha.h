#pragma once
// LoadLibrary, GetProcAddress and FreeLibrary for the archive module LHA.so, which stands in for
// LHA.DLL. The module is looked for in the program's folder, C:\WINDOWS\SYSTEM and C:\WINDOWS,
// then in the install's library folder, never in the work folder, where archives put their
// entries; loading it hands it the drive map.

#include <memory>
#include <string>
#include <vector>

#include "platform/lha/entrypoints.h"

class QLibrary;

namespace velok::lha {

// The module's file name in each of its folders.
inline constexpr char kModuleName[] = "LHA.so";

class Library {
 public:
  // The module from the first of its folders whose copy loads and does not lie in the work folder
  // (a DOS path), even by a link; Loaded() is false when none does.
  static Library Load(const std::string& workFolder);
  Library();
  ~Library();  // frees the module
  Library(Library&&) noexcept;
  Library& operator=(Library&&) noexcept;

  bool Loaded() const { return library_ != nullptr; }
  // The entry point of that name; nullptr when the module has none.
  template <class Function>
  Function Entry(const char* name) const {
    return reinterpret_cast<Function>(Resolve(name));
  }
  void Free();

 private:
  using Address = void (*)();
  Address Resolve(const char* name) const;
  std::unique_ptr<QLibrary> library_;
};

// The program is ending: the module's running command stops at its next step, leaving nothing
// half-written, and every later command fails at once. Safe in a signal handler.
void RequestStop();

// The host paths of the module's copies, in the order they are tried.
std::vector<std::string> ModuleCandidates();

// Whether the DOS folder is one the module is looked for in, or holds a copy found there (the file
// a link names): a folder into which an archive's entries must not go.
bool IsModuleFolder(const std::string& dosFolder);

}  // namespace velok::lha
