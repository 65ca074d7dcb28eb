// Test helper: another running copy. desktop_marker run|setup SCOPE registers itself, prints
// "ready" and stays until its input closes; a line "unmark" on its input ends a "run"
// registration while it lives on, and it prints "unmarked".
#include <cstdio>
#include <string>

#include "platform/desktop/desktop.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string kind = argv[1];
  if (kind == "run") {
    velok::desktop::MarkRunning(argv[2]);
  } else if (kind == "setup") {
    velok::desktop::MarkSetupWindowOpen(argv[2]);
  } else {
    return 2;
  }
  std::puts("ready");
  std::fflush(stdout);
  char line[64];
  while (std::fgets(line, sizeof line, stdin)) {
    if (std::string(line) == "unmark\n") {
      velok::desktop::UnmarkRunning(argv[2]);
      std::puts("unmarked");
      std::fflush(stdout);
    }
  }
  return 0;
}
