// The usage text as it ships: Shift-JIS with CR LF, as Windows' text editor wrote it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "cp932text.h"

namespace velok::test {
namespace {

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
