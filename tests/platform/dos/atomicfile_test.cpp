// Replacing a file is all or nothing: a write that fails part-way leaves the old bytes.
#include "platform/dos/atomicfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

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

// Whether work returned true in a child process whose files may not grow past limit bytes: the
// disk fills up in the middle of a write, and write() fails with EFBIG, as it does for root too.
// In a child, so that the limit does not reach the test's own files.
bool HeldToFileSize(rlim_t limit, const std::function<bool()>& work) {
  const pid_t child = ::fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit size{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &size);
    _exit(work() ? 0 : 1);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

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

// Another user who plants files under the temporary names a save would take, every name a
// counted scheme gives, cannot make the save fail; nor does a link planted at the copy's target
// lead the copy anywhere else: the link is replaced, its target left as it was.
TEST_F(AtomicFileTest, PlantedNamesAndLinksNeitherStopNorMisleadAReplacement) {
  ASSERT_TRUE(ReplaceHostFile(Path("VELOK.INI"), kOld));
  for (int n = 0; n < 1000; ++n)
    std::ofstream(Path(".VELOK.INI.tmp" + std::to_string(::getpid()) + "-" + std::to_string(n)));
  EXPECT_TRUE(ReplaceHostFile(Path("VELOK.INI"), "new"));
  EXPECT_EQ(ReadHostFile(Path("VELOK.INI")), "new");

  std::ofstream(Path("program")) << "the program";
  std::ofstream(Path("victim")) << "someone's file";
  ASSERT_EQ(::chmod(Path("victim").c_str(), 0600), 0);
  ASSERT_EQ(::chmod(Path("program").c_str(), 0755), 0);
  fs::create_symlink(Path("victim"), Path("VELOK.EXE"));
  ASSERT_EQ(CopyHostFile(Path("program"), Path("VELOK.EXE")), CopyResult::Copied);
  EXPECT_FALSE(fs::is_symlink(Path("VELOK.EXE")));
  EXPECT_EQ(ReadHostFile(Path("VELOK.EXE")), "the program");
  EXPECT_EQ(ReadHostFile(Path("victim")), "someone's file");
  struct stat st {};
  ASSERT_EQ(::stat(Path("victim").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u) << "the link's target kept its permissions";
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

TEST_F(AtomicFileTest, AWriteThatFailsPartWayLeavesTheOldFileWhole) {
  const std::string path = Path("VELOK.INI");
  ASSERT_TRUE(ReplaceHostFile(path, kOld));
  EXPECT_TRUE(HeldToFileSize(100, [&] { return !ReplaceHostFile(path, std::string(100000, 'x')); }))
      << "the write should have failed";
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

// A copy: the bytes, the date and time to the nanosecond, an executable stays one.
TEST_F(AtomicFileTest, ACopyKeepsBytesDateAndPermissions) {
  const std::string source = Path("velok"), copy = Path("VELOK.EXE");
  std::string bytes(20000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  ASSERT_TRUE(ReplaceHostFile(source, bytes));
  ASSERT_EQ(::chmod(source.c_str(), 0755), 0);
  const timespec when[2] = {{1000000000, 5}, {915148800, 123456789}};
  ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), when, 0), 0);
  ASSERT_TRUE(ReplaceHostFile(copy, "an older copy"));

  ASSERT_EQ(CopyHostFile(source, copy), CopyResult::Copied);
  EXPECT_EQ(ReadHostFile(copy), bytes);
  struct stat st {};
  ASSERT_EQ(::stat(copy.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 915148800);
  EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);
  EXPECT_TRUE(st.st_mode & S_IXUSR);
  EXPECT_EQ(Names(), (std::vector<std::string>{"VELOK.EXE", "velok"}));
}

TEST_F(AtomicFileTest, ACopyThatCannotStartSaysWhichSideFailed) {
  ASSERT_TRUE(ReplaceHostFile(Path("VELOK.TXT"), "text"));
  EXPECT_EQ(CopyHostFile(Path("missing"), Path("copy")), CopyResult::SourceUnreadable);
  EXPECT_EQ(CopyHostFile(dir.path().toStdString(), Path("copy")), CopyResult::SourceUnreadable);
  fs::create_directory(Path("VELOK.EXE"));
  EXPECT_EQ(CopyHostFile(Path("VELOK.TXT"), Path("VELOK.EXE")), CopyResult::DestinationUncreatable);
  EXPECT_EQ(CopyHostFile(Path("VELOK.TXT"), Path("no/such/folder/VELOK.TXT")),
            CopyResult::DestinationUncreatable);
  EXPECT_EQ(Names(), (std::vector<std::string>{"VELOK.EXE", "VELOK.TXT"}));
}

// What is not a regular file is never read, nor waited on: a FIFO without a writer (which holds a
// blocking open for good), a device through a link (/dev/zero reads without end), a folder. A
// regular file larger than the cap is refused whole, not cut; at the cap it is read.
TEST_F(AtomicFileTest, OnlyARegularFileWithinTheCapIsRead) {
  ASSERT_EQ(::mkfifo(Path("VELOKMH.LIS").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", Path("VELOKM7.LIS"));
  fs::create_directory(Path("VELOKM8.LIS"));
  ASSERT_TRUE(ReplaceHostFile(Path("VELOKM9.LIS"), std::string(kTextFileBytes + 1, 'x')));
  ASSERT_TRUE(ReplaceHostFile(Path("VELOKM0.LIS"), std::string(kTextFileBytes, 'x')));
  fs::create_symlink(Path("VELOKM0.LIS"), Path("VELOKM1.LIS"));
  const struct {
    const char* name;
    bool read;
  } cases[] = {{"VELOKMH.LIS", false}, {"VELOKM7.LIS", false}, {"VELOKM8.LIS", false},
               {"VELOKM9.LIS", false}, {"VELOKM0.LIS", true},  {"VELOKM1.LIS", true}};
  for (const auto& c : cases) {
    const std::optional<std::string> bytes = ReadHostFile(Path(c.name));
    EXPECT_EQ(bytes.has_value(), c.read) << c.name;
    if (bytes) {
      EXPECT_EQ(bytes->size(), kTextFileBytes) << c.name;
    }
  }
  EXPECT_TRUE(fs::is_fifo(Path("VELOKMH.LIS")));
}

// The cap counts the bytes read as well as the size the file reports: a file of /proc reports
// none.
TEST_F(AtomicFileTest, TheCapHoldsForAFileThatReportsNoSize) {
  const std::optional<std::string> status = ReadHostFile("/proc/self/status");
  ASSERT_TRUE(status.has_value());
  ASSERT_GT(status->size(), 16u);
  EXPECT_EQ(ReadHostFile("/proc/self/status", 16), std::nullopt);
  EXPECT_EQ(ReadHostFile(Path("missing")), std::nullopt);
}

// A target that is not a regular file is not replaced: the FIFO or the device stays as it was and
// no file is left beside it. A link to a regular file is followed as ever.
TEST_F(AtomicFileTest, ATargetThatIsNotARegularFileIsLeftAsItIs) {
  ASSERT_EQ(::mkfifo(Path("VELOKMH.LIS").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", Path("VELOKM7.LIS"));
  EXPECT_FALSE(ReplaceHostFile(Path("VELOKMH.LIS"), "C:\\A.MID\r\n"));
  EXPECT_FALSE(ReplaceHostFile(Path("VELOKM7.LIS"), "C:\\A.MID\r\n"));
  EXPECT_TRUE(fs::is_fifo(Path("VELOKMH.LIS")));
  EXPECT_TRUE(fs::is_symlink(Path("VELOKM7.LIS")));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"VELOKM7.LIS", "VELOKMH.LIS"}));
}

// A copy from a FIFO fails at once instead of waiting for a writer.
TEST_F(AtomicFileTest, ACopyFromAFifoIsRefused) {
  ASSERT_EQ(::mkfifo(Path("SONG.MID").c_str(), 0600), 0);
  EXPECT_EQ(CopyHostFile(Path("SONG.MID"), Path("COPY.MID")), CopyResult::SourceUnreadable);
  EXPECT_EQ(Names(), std::vector<std::string>{"SONG.MID"});
}

// The disk fills up in the middle of the copy: the earlier complete copy stays, whole.
TEST_F(AtomicFileTest, ACopyThatStoresTooFewBytesFailsAndKeepsTheEarlierCopy) {
  ASSERT_TRUE(ReplaceHostFile(Path("velok"), std::string(100000, 'x')));
  ASSERT_TRUE(ReplaceHostFile(Path("VELOK.EXE"), "complete"));
  EXPECT_TRUE(HeldToFileSize(20000, [&] {
    return CopyHostFile(Path("velok"), Path("VELOK.EXE")) == CopyResult::WriteFailed;
  })) << "the copy should have failed as a short write";
  EXPECT_EQ(ReadHostFile(Path("VELOK.EXE")), "complete");
  EXPECT_EQ(Names(), (std::vector<std::string>{"VELOK.EXE", "velok"}));
}

// A child that begins replacing the named files and ends without putting them in place, as a kill
// would end it. With a pipe it first stays alive in the middle of its saves until the pipe's
// writing end closes.
pid_t SaveAndDie(const std::vector<std::string>& paths, const int* hold = nullptr) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (hold != nullptr) ::close(hold[1]);
    for (const std::string& path : paths) {
      auto* save = new FileReplacement(path, FileReplacement::Links::Follow);
      save->Write("half");
    }
    char c;
    if (hold != nullptr) static_cast<void>(::read(hold[0], &c, 1));
    _exit(0);
  }
  return child;
}

// What interrupted saves left: gone at the next start for the program's own files of ended
// processes; kept for other files and for a process that is still saving.
TEST_F(AtomicFileTest, AbandonedReplacementsOfEndedProcessesAreRemoved) {
  ASSERT_TRUE(ReplaceHostFile(Path("VELOK.INI"), kOld));
  std::ofstream(Path(".VELOK.INI.tmpx-1")) << "not a temporary name";
  int hold[2];
  ASSERT_EQ(::pipe(hold), 0);
  const pid_t saving = SaveAndDie({Path("VELOKM1.LIS")}, hold);
  const pid_t ended = SaveAndDie({Path("VELOK.INI"), Path("velokm0.lis"), Path("NOTES.TXT")});
  int status = 0;
  ASSERT_EQ(::waitpid(ended, &status, 0), ended);
  for (int i = 0; i < 500 && Names().size() < 6; ++i) ::usleep(10000);
  ASSERT_EQ(Names().size(), 6u) << "four saves begun beside the two files";
  const auto startsWith = [](const std::string& name, const std::string& prefix) {
    return name.rfind(prefix, 0) == 0;
  };
  const std::string savingPrefix = ".VELOKM1.LIS.tmp" + std::to_string(saving) + "-";

  RemoveAbandonedReplacements({Path("VELOK.INI"), Path("VELOKM0.LIS"), Path("VELOKM1.LIS")});
  const std::vector<std::string> left = Names();
  ASSERT_EQ(left.size(), 4u);
  EXPECT_TRUE(startsWith(left[0], ".NOTES.TXT.tmp" + std::to_string(ended) + "-")) << left[0];
  EXPECT_EQ(left[1], ".VELOK.INI.tmpx-1");
  EXPECT_TRUE(startsWith(left[2], savingPrefix)) << left[2];
  EXPECT_EQ(left[3], "VELOK.INI");
  EXPECT_EQ(ReadHostFile(Path("VELOK.INI")), kOld);

  // Once that process has ended too, its save goes the same way.
  ::close(hold[1]);
  ASSERT_EQ(::waitpid(saving, &status, 0), saving);
  ::close(hold[0]);
  RemoveAbandonedReplacements({Path("VELOKM1.LIS")});
  EXPECT_EQ(Names().size(), 3u);
}

}  // namespace
}  // namespace velok::dos
