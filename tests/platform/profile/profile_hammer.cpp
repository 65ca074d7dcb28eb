// Test helper: one of several processes updating one settings file at once.
// profile_hammer HOSTFOLDER ID COUNT : maps C: to HOSTFOLDER, then COUNT times increments
// [system] count and writes [system] P<ID>=<i>.
#include <cstdlib>
#include <string>

#include "platform/dos/dos.h"
#include "platform/profile/profile.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  velok::dos::SetDriveMap({{'C', argv[1], velok::dos::dtFixed, {}}});
  const std::string id = argv[2];
  const int count = std::atoi(argv[3]);
  for (int i = 1; i <= count; ++i) {
    const bool counted = velok::profile::UpdatePrivateProfileString(
        "system", "count",
        [](const std::optional<std::string>& old) {
          return std::to_string((old ? std::atoi(old->c_str()) : 0) + 1);
        },
        "VELOK.INI");
    const bool written = velok::profile::WritePrivateProfileString("system", "P" + id,
                                                                   std::to_string(i), "VELOK.INI");
    if (!counted || !written) return 1;
  }
  return 0;
}
