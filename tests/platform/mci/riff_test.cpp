#include "platform/mci/riff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velok::mci {
namespace {

std::string Chunk(const std::string& id, std::uint32_t length, const std::string& body) {
  std::string out = id;
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>(length >> shift & 0xFF);
  return out + body;
}

// "id:body" of each chunk visited, with "!" after a body that was cut.
std::vector<std::string> Walk(std::string_view list, std::string_view stopAt = {}) {
  std::vector<std::string> seen;
  ForEachChunk(list, [&](const RiffChunk& c) {
    seen.push_back(std::string(c.id) + ":" + std::string(c.body) +
                   (c.body.size() < c.length ? "!" : ""));
    return c.id != stopAt;
  });
  return seen;
}

TEST(Riff, LittleEndianNumbers) {
  const std::string bytes = "\x01\x02\x03\x84\xFF";
  EXPECT_EQ(Le16(bytes, 0), 0x0201);
  EXPECT_EQ(Le16(bytes, 3), 0xFF84);
  EXPECT_EQ(Le32(bytes, 0), 0x84030201u);
  EXPECT_EQ(Le32(bytes.data() + 1), 0xFF840302u);
}

// An odd body is followed by a pad byte; a length past the list's end is cut there and ends the
// walk; fewer than eight bytes left are no chunk; the visitor stops the walk when it says so.
TEST(Riff, ChunksOfAList) {
  struct Case {
    std::string list;
    std::string stopAt;
    std::vector<std::string> seen;
  } cases[] = {
      {Chunk("abcd", 3, "xyz") + "P" + Chunk("efgh", 2, "uv"), "", {"abcd:xyz", "efgh:uv"}},
      {Chunk("abcd", 2, "xy") + Chunk("efgh", 0, ""), "", {"abcd:xy", "efgh:"}},
      {Chunk("abcd", 9, "xyz") + "uvw", "", {"abcd:xyzuvw!"}},
      {Chunk("abcd", 0xFFFFFFFF, "xyz"), "", {"abcd:xyz!"}},
      {Chunk("abcd", 1, "x") + "P" + "efgh\x01", "", {"abcd:x"}},
      {Chunk("abcd", 0, "") + Chunk("efgh", 0, "") + Chunk("ijkl", 0, ""),
       "efgh",
       {"abcd:", "efgh:"}},
      {"", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Walk(c.list, c.stopAt), c.seen) << c.list;
}

TEST(Riff, TheNextChunkKeepsBodiesEven) {
  EXPECT_EQ(NextChunk<std::size_t>(12, 4), 24u);
  EXPECT_EQ(NextChunk<std::size_t>(12, 5), 26u);
  EXPECT_EQ(NextChunk<long long>(12, 0xFFFFFFFF), 12 + 8 + 0xFFFFFFFFLL + 1);
}

}  // namespace
}  // namespace velok::mci
