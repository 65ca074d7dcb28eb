// Several processes updating one settings file at once lose nothing.
#include <gtest/gtest.h>

#include <QProcess>
#include <memory>
#include <vector>

#include "platform/profile/profile.h"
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

}  // namespace
}  // namespace velok::profile
