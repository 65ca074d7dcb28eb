#pragma once
// A temporary drive map for tests: real folders on disk, mapped to drive letters.

#include <QTemporaryDir>
#include <string>

#include "platform/dos/dos.h"

namespace velok::test {

class TempDrives {
 public:
  // Maps C: to <tmp>/c (with WINDOWS\ in it) and installs the map. More drives with Add.
  TempDrives();
  ~TempDrives();
  TempDrives(const TempDrives&) = delete;
  TempDrives& operator=(const TempDrives&) = delete;

  // Maps letter to <tmp>/<folder> (created unless create is false) and reinstalls the map.
  std::string Add(char letter, const std::string& folder, dos::DriveType type = dos::dtFixed,
                  const std::string& label = {}, bool create = true);
  std::string Root() const;                        // host path of the temporary folder
  std::string Host(const std::string& rel) const;  // Root() + "/" + rel
  // Writes a host file (folders made as needed); returns its host path.
  std::string WriteFile(const std::string& rel, const std::string& bytes) const;
  std::string ReadFile(const std::string& rel) const;
  void MakeDir(const std::string& rel) const;

 private:
  void Install();
  QTemporaryDir dir_;
  std::vector<dos::DriveEntry> drives_;
};

// The text of a VELOK.INI opening the main window: [system], Version=16, then the given lines
// (UTF-8, one per "\n", written in CP932 with CR LF), then the defaults lines. The first of two
// equal keys counts, so the given lines win over the defaults.
std::string MainWindowSettings(const std::string& lines, const std::string& defaults);

// Folder of the shared real-world fixtures (WAV, MIDI, LZH), empty when absent.
std::string SharedFixtures();

}  // namespace velok::test
