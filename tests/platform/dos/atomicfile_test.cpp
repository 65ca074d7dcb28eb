// Replacing a file is all or nothing: a write that fails part-way leaves the old bytes.
#include "platform/dos/atomicfile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <csignal>
#include <filesystem>
#include <fstream>

namespace velok::dos {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path().toStdString()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  QTemporaryDir dir;
};

const std::string kOld = "[system]\r\nVersion=16\r\n";

TEST_F(AtomicFileTest, ReplacesAndKeepsPermissions) {
  const std::string path = Path("VELOK.INI");
  ASSERT_TRUE(ReplaceHostFile(path, kOld));
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(ReplaceHostFile(path, "new"));
  EXPECT_EQ(ReadHostFile(path), "new");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Names(), std::vector<std::string>{"VELOK.INI"});
}

TEST_F(AtomicFileTest, ALinkKeepsPointingAtTheReplacedFile) {
  ASSERT_TRUE(ReplaceHostFile(Path("real.ini"), kOld));
  fs::create_symlink(Path("real.ini"), Path("link.ini"));
  ASSERT_TRUE(ReplaceHostFile(Path("link.ini"), "new"));
  EXPECT_TRUE(fs::is_symlink(Path("link.ini")));
  EXPECT_EQ(ReadHostFile(Path("real.ini")), "new");
}

// Written piece by piece: nothing shows under the target's name before the commit, a link at the
// target is replaced itself when asked, and an abandoned replacement leaves no file.
TEST_F(AtomicFileTest, APiecewiseReplacementShowsOnlyWhenCommitted) {
  ASSERT_TRUE(ReplaceHostFile(Path("elsewhere.wav"), "outside"));
  fs::create_symlink(Path("elsewhere.wav"), Path("SONG.WAV"));
  {
    FileReplacement file(Path("SONG.WAV"), FileReplacement::Links::Replace);
    ASSERT_TRUE(file.Ok());
    ASSERT_TRUE(file.Write("RI"));
    ASSERT_TRUE(file.Write("FF"));
    EXPECT_TRUE(fs::is_symlink(Path("SONG.WAV"))) << "not in place before the commit";
    file.SetModificationTime(946684800);  // 2000-01-01
    ASSERT_TRUE(file.Commit(FileReplacement::Durability::Unsynced));
  }
  EXPECT_FALSE(fs::is_symlink(Path("SONG.WAV")));
  EXPECT_EQ(ReadHostFile(Path("SONG.WAV")), "RIFF");
  EXPECT_EQ(ReadHostFile(Path("elsewhere.wav")), "outside");
  struct stat st {};
  ASSERT_EQ(::stat(Path("SONG.WAV").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 946684800);

  { FileReplacement(Path("SONG.WAV"), FileReplacement::Links::Replace).Write("half"); }
  { FileReplacement(Path("NEW.WAV"), FileReplacement::Links::Replace).Write("half"); }
  EXPECT_EQ(ReadHostFile(Path("SONG.WAV")), "RIFF");
  EXPECT_EQ(Names(), (std::vector<std::string>{"SONG.WAV", "elsewhere.wav"}));
}

TEST_F(AtomicFileTest, AFolderIsNeverReplaced) {
  fs::create_directory(Path("VELOK.INI"));
  EXPECT_FALSE(ReplaceHostFile(Path("VELOK.INI"), "x"));
  EXPECT_TRUE(fs::is_directory(Path("VELOK.INI")));
  EXPECT_EQ(ReadHostFile(Path("VELOK.INI")), std::nullopt);
  EXPECT_EQ(ReadHostFile(Path("missing")), std::nullopt);
}

// The disk fills up in the middle of the write: a file-size limit makes write() fail with EFBIG,
// as it does for root too. Run in a child so that the limit does not reach the test's own files.
TEST_F(AtomicFileTest, AWriteThatFailsPartWayLeavesTheOldFileWhole) {
  const std::string path = Path("VELOK.INI");
  ASSERT_TRUE(ReplaceHostFile(path, kOld));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    _exit(ReplaceHostFile(path, std::string(100000, 'x')) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write should have failed";
  EXPECT_EQ(ReadHostFile(path), kOld);
  EXPECT_EQ(Names(), std::vector<std::string>{"VELOK.INI"});
}

TEST_F(AtomicFileTest, AFolderWithoutWritePermissionLeavesTheOldFileWhole) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
  const std::string path = Path("VELOK.INI");
  ASSERT_TRUE(ReplaceHostFile(path, kOld));
  ASSERT_EQ(::chmod(dir.path().toUtf8().constData(), 0500), 0);
  EXPECT_FALSE(ReplaceHostFile(path, "new"));
  ::chmod(dir.path().toUtf8().constData(), 0700);
  EXPECT_EQ(ReadHostFile(path), kOld);
  EXPECT_EQ(Names(), std::vector<std::string>{"VELOK.INI"});
}

}  // namespace
}  // namespace velok::dos
