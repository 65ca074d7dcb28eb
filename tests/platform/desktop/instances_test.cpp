// Other running copies and their set-up windows, seen through real processes.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/desktop/desktop.h"

namespace velok::desktop {
namespace {

namespace fs = std::filesystem;

// Each test gets its own runtime directory, so registrations of real copies or of other tests
// cannot be seen. The helper processes inherit it and so share it with the test.
class InstancesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // The text is copied, because the pointer from getenv may not survive the setenv below. A
    // separate flag tells an unset variable from an empty one.
    if (old) oldRuntime_ = old;
    hadRuntime_ = old != nullptr;
    ::setenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8().constData(), 1);
  }
  void TearDown() override {
    // Closing its input ends the helper's read loop. Waiting for the exit keeps the directory in
    // place until no helper uses it.
    for (auto& p : copies_) {
      p->closeWriteChannel();
      p->waitForFinished(10000);
    }
    if (hadRuntime_) {
      ::setenv("XDG_RUNTIME_DIR", oldRuntime_.c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
  }

  // Returns only after the helper has printed "ready", which it does after registering, so a test
  // may query at once. The reference stays valid when more copies are started, as the vector holds
  // pointers.
  QProcess& Start(const char* kind, const std::string& scope) {
    auto p = std::make_unique<QProcess>();
    p->start(QStringLiteral(DESKTOP_MARKER),
             {QString::fromUtf8(kind), QString::fromStdString(scope)});
    EXPECT_TRUE(p->waitForStarted(10000));
    // Output may arrive in pieces; this goes on until a whole line is there, or until a wait
    // fails.
    while (!p->canReadLine() && p->waitForReadyRead(10000)) {
    }
    EXPECT_EQ(p->readLine().trimmed(), QByteArray("ready"));
    copies_.push_back(std::move(p));
    return *copies_.back();
  }

  // Needs the velok directory to exist already, since the iterator throws when it does not.
  std::size_t LockFiles() const {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(runtime_.path().toStdString() + "/velok")) {
      n += e.path().extension() == ".lock";
    }
    return n;
  }

  QTemporaryDir runtime_;
  std::string oldRuntime_;
  bool hadRuntime_ = false;
  std::vector<std::unique_ptr<QProcess>> copies_;
};

TEST_F(InstancesTest, AnotherCopyCountsWhileItLivesAndOnlyInItsScope) {
  const std::string scope = "/home/a/velok/drive_c/WINDOWS/VELOK.INI";
  EXPECT_FALSE(OtherInstanceRunning(scope));
  QProcess& other = Start("run", scope);
  EXPECT_TRUE(OtherInstanceRunning(scope));
  // The scope has to match as a whole; sharing a beginning is not enough.
  EXPECT_FALSE(OtherInstanceRunning(scope + "2"));
  EXPECT_FALSE(SetupWindowOpen(scope));
  EXPECT_EQ(fs::status(runtime_.path().toStdString() + "/velok").permissions() & fs::perms::all,
            fs::perms::owner_all);

  other.kill();  // no chance to clean up: its lock file stays behind, unlocked
  // The lock is gone for certain only once the process has ended.
  ASSERT_TRUE(other.waitForFinished(10000));
  EXPECT_EQ(LockFiles(), 1u);
  // The query itself clears up: one lock file before it, none after it.
  EXPECT_FALSE(OtherInstanceRunning(scope));
  EXPECT_EQ(LockFiles(), 0u) << "the stale file is removed";
}

TEST_F(InstancesTest, ACopyThatEndedItsRegistrationIsGoneWhileItsProcessLivesOn) {
  const std::string scope = "/tmp/closing/VELOK.INI";
  QProcess& other = Start("run", scope);
  EXPECT_TRUE(OtherInstanceRunning(scope));
  other.write("unmark\n");
  // Waits for the answer, so the registration has ended before the next query.
  ASSERT_TRUE(other.waitForReadyRead(10000));
  EXPECT_EQ(other.readLine().trimmed(), QByteArray("unmarked"));
  EXPECT_FALSE(OtherInstanceRunning(scope));
  EXPECT_EQ(LockFiles(), 0u);
  EXPECT_EQ(other.state(), QProcess::Running);
}

TEST_F(InstancesTest, ThisCopyIsNotAnotherOne) {
  const std::string scope = "/tmp/self/VELOK.INI";
  // Registering twice must neither fail nor make this copy look like another one.
  MarkRunning(scope);
  MarkRunning(scope);
  EXPECT_FALSE(OtherInstanceRunning(scope));
  Start("run", scope);
  EXPECT_TRUE(OtherInstanceRunning(scope));
}

TEST_F(InstancesTest, TheSetupWindowIsSeenByTheNextStart) {
  const std::string scope = "/tmp/setup/VELOK.INI";
  QProcess& setup = Start("setup", scope);
  EXPECT_TRUE(SetupWindowOpen(scope));
  // The two kinds of registration are separate: an open set-up window is not a running copy, just
  // as a running copy above is not a set-up window.
  EXPECT_FALSE(OtherInstanceRunning(scope));
  setup.closeWriteChannel();
  ASSERT_TRUE(setup.waitForFinished(10000));
  EXPECT_FALSE(SetupWindowOpen(scope));
}

}  // namespace
}  // namespace velok::desktop
