// Several processes updating one settings file at once lose nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QProcess>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/profile/profile.h"
#include "platform/profile/profilelock.h"
#include "tempdrives.h"

namespace velok::profile {
namespace {

// Each process adds 1 to the same count 150 times, so four of them must reach 600; an update made
// from a stale read would leave it lower.
TEST(ProfileLock, ConcurrentProcessesLoseNoUpdate) {
  test::TempDrives drives;
  constexpr int kProcesses = 4, kCount = 150;
  std::vector<std::unique_ptr<QProcess>> hammers;
  for (int id = 0; id < kProcesses; ++id) {
    auto p = std::make_unique<QProcess>();
    p->start(QStringLiteral(PROFILE_HAMMER), {QString::fromStdString(drives.Host("c")),
                                              QString::number(id), QString::number(kCount)});
    hammers.push_back(std::move(p));
  }
  // Waiting begins only when all are started; waiting in the loop above would run them one after
  // another.
  for (auto& p : hammers) {
    ASSERT_TRUE(p->waitForFinished(120000));
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0);
  }
  EXPECT_EQ(GetPrivateProfileInt("system", "count", 0, "VELOK.INI"), kProcesses * kCount);
  // Each process's own key must hold its last number, 150, not overwritten by another's older copy
  // of the file.
  for (int id = 0; id < kProcesses; ++id) {
    EXPECT_EQ(GetPrivateProfileInt("system", "P" + std::to_string(id), 0, "VELOK.INI"), kCount);
  }
}

bool EndHasBegun() {
  return true;
}

// Whether work returned true in a child process that a hang ends with SIGALRM: a wait without a
// limit fails the test instead of holding it.
bool ReturnsTrue(const std::function<bool()>& work) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(20);
    _exit(work() ? 0 : 1);
  }
  int status = 0;
  if (child <= 0 || ::waitpid(child, &status, 0) != child) return false;
  EXPECT_FALSE(WIFSIGNALED(status)) << "the save never returned";
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Another process holds the lock and does not let go (a stopped copy, a stale network lock): at
// the end the save waits a second for it and then goes on without it, as when no lock file can be
// made, so that the end finishes and the settings are saved.
TEST(ProfileLock, AtTheEndALockHeldElsewhereIsWaitedForOnlyBriefly) {
  test::TempDrives drives;
  const std::string lock = drives.Host("c/WINDOWS/.VELOK.INI.lock");
  const int holder = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  EXPECT_TRUE(ReturnsTrue([] {
    SetEndCheck(EndHasBegun);
    return WritePrivateProfileString("system", "Saved", "1", "VELOK.INI") &&
           GetPrivateProfileInt("system", "Saved", 0, "VELOK.INI") == 1;
  }));
  ::close(holder);
}

// A link planted at the lock's name is never followed: no file appears at its target, and the
// save goes on as for a lock file that cannot be made.
TEST(ProfileLock, ALinkAtTheLocksNameIsNotFollowed) {
  test::TempDrives drives;
  const std::string planted = drives.Host("planted");
  std::filesystem::create_symlink(planted, drives.Host("c/WINDOWS/.VELOK.INI.lock"));
  EXPECT_TRUE(WritePrivateProfileString("system", "Saved", "1", "VELOK.INI"));
  EXPECT_EQ(GetPrivateProfileInt("system", "Saved", 0, "VELOK.INI"), 1);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(planted)))
      << "the lock made a file at the link's target";
}

}  // namespace
}  // namespace velok::profile
