// The texts handed to the desktop's editor: UTF-8 as it is, Shift-JIS as a UTF-8 rendering in a
// folder of the user's own, on real files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/desktop/readabletext.h"
#include "scopedenv.h"
#include "tempdrives.h"

namespace velok::desktop {
namespace {

namespace fs = std::filesystem;

class ReadableTextTest : public ::testing::Test {
 protected:
  ReadableTextTest() {
    drives.MakeDir("run");
    env.Set("XDG_RUNTIME_DIR", drives.Host("run").c_str());
    env.Set("XDG_CACHE_HOME", drives.Host("cache").c_str());
    env.Set("HOME", drives.Host("home").c_str());
  }
  unsigned Mode(const std::string& rel) const {
    struct stat st {};
    return ::lstat(drives.Host(rel).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  test::TempDrives drives;
  test::ScopedEnv env;
};

TEST_F(ReadableTextTest, AShiftJisTextIsRenderedAsUtf8AndAUtf8TextGoesAsItIs) {
  const struct {
    const char* what;
    std::string bytes;
    std::string rendering;  // empty: the file itself is handed over
  } cases[] = {
      {"Shift-JIS with CR LF", "\x8E\x67\x82\xA2\x95\xFB\r\n\xB6\xC0\r\n", "使い方\nｶﾀ\n"},
      {"a lone CR stays", "a\rb\r\n", ""},  // ASCII is UTF-8 already
      {"Shift-JIS with a lone CR", "\x95\x5C\rx\r\n", "表\rx\n"},
      {"bytes that are no CP932", "\x85\x40\x82\xA0\r\n", "\uFFFD@あ\n"},
      {"UTF-8 with CR LF", "使い方\r\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = drives.WriteFile("c/VELOK.TXT", c.bytes);
    const std::string handed = ReadableText(file);
    if (c.rendering.empty()) {
      EXPECT_EQ(handed, file);
    } else {
      EXPECT_EQ(handed, drives.Host("run/velok/VELOK.TXT"));
      EXPECT_EQ(drives.ReadFile("run/velok/VELOK.TXT"), c.rendering);
      EXPECT_EQ(Mode("run/velok/VELOK.TXT"), 0600u);
    }
    EXPECT_EQ(drives.ReadFile("c/VELOK.TXT"), c.bytes);
  }
  EXPECT_EQ(ReadableText(drives.Host("c/MISSING.TXT")), drives.Host("c/MISSING.TXT"));
}

// The rendering goes only into a folder of the user's own, mode 0700: a folder made so, one
// whose mode is put right, the cache folder when there is no runtime folder (made as XDG asks
// when missing). A link in its place, or another user's folder, is never written into: the
// editor is given the file itself.
TEST_F(ReadableTextTest, TheRenderingGoesOnlyIntoAFolderOfTheUsersOwn) {
  const std::string file = drives.WriteFile("c/VELOK.TXT", "\x82\xA0\r\n");
  EXPECT_EQ(ReadableText(file), drives.Host("run/velok/VELOK.TXT"));
  EXPECT_EQ(Mode("run/velok"), 0700u);

  fs::permissions(drives.Host("run/velok"), fs::perms(0755));
  EXPECT_EQ(ReadableText(file), drives.Host("run/velok/VELOK.TXT"));
  EXPECT_EQ(Mode("run/velok"), 0700u);

  fs::remove_all(drives.Host("run/velok"));
  drives.MakeDir("elsewhere");
  fs::create_directory_symlink(drives.Host("elsewhere"), drives.Host("run/velok"));
  EXPECT_EQ(ReadableText(file), file);
  EXPECT_TRUE(fs::is_empty(drives.Host("elsewhere")));
  fs::remove(drives.Host("run/velok"));

  if (::getuid() == 0) {
    drives.MakeDir("run/velok");
    ASSERT_EQ(::chown(drives.Host("run/velok").c_str(), 65534, 65534), 0);
    EXPECT_EQ(ReadableText(file), file);
    EXPECT_TRUE(fs::is_empty(drives.Host("run/velok")));
  }

  env.Set("XDG_RUNTIME_DIR", nullptr);
  env.Set("XDG_CACHE_HOME", nullptr);
  drives.MakeDir("home");
  EXPECT_EQ(ReadableText(file), drives.Host("home/.cache/velok/VELOK.TXT"));
  EXPECT_EQ(Mode("home/.cache"), 0700u);
  EXPECT_EQ(Mode("home/.cache/velok"), 0700u);
  EXPECT_EQ(drives.ReadFile("home/.cache/velok/VELOK.TXT"), "あ\n");
}

}  // namespace
}  // namespace velok::desktop
