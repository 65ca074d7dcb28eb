// One QApplication for every test executable, on the offscreen platform unless told otherwise,
// with the tests' own SoundFont (testsoundfont.h).
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "testsoundfont.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "disk", 0);
  setenv("OMP_NUM_THREADS", "1", 0);
  setenv("VELOK_SOUNDFONT", velok::test::kTestSoundFont, 1);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
