// The usage text as it ships: Shift-JIS with CR LF, as Windows' text editor wrote it.
#include <gtest/gtest.h>
#include <iconv.h>

#include <fstream>
#include <iterator>
#include <string>

namespace velok::test {
namespace {

// The UTF-8 text of CP932 bytes; ok is false when they are not CP932.
std::string FromCp932(const std::string& bytes, bool& ok) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  std::string out(bytes.size() * 3, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* to = out.data();
  std::size_t outLeft = out.size();
  ok = iconv(cd, &in, &inLeft, &to, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

TEST(UsageText, IsShiftJisWithCrLfLines) {
  std::ifstream file(VELOK_USAGE_TEXT, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), {}};
  ASSERT_FALSE(bytes.empty());
  ASSERT_TRUE(bytes.ends_with("\r\n"));
  // Every CR starts a CR LF and every LF ends one.
  std::size_t cr = 0, lf = 0, crlf = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    cr += bytes[i] == '\r';
    lf += bytes[i] == '\n';
    crlf += bytes.compare(i, 2, "\r\n") == 0;
  }
  EXPECT_EQ(cr, crlf);
  EXPECT_EQ(lf, crlf);
  bool ok = false;
  const std::string text = FromCp932(bytes, ok);
  EXPECT_TRUE(ok) << "not Shift-JIS";
  for (const char* part : {"使い方", "解凍先ﾌｫﾙﾀﾞｰの変更．．．", "drives.conf", "VELOK.INI"})
    EXPECT_NE(text.find(part), std::string::npos) << part;
}

}  // namespace
}  // namespace velok::test
