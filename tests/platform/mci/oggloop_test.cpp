// The comments of Ogg Vorbis and Opus files and the loops they mark, read from hand-laid pages
// and from files the encoders of Debian (vorbis-tools, opus-tools) write; the waveaudio source
// playing across the seam.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/mci/oggtags.h"
#include "platform/mci/smfwriter.h"
#include "platform/mci/source.h"
#include "platform/mci/wavesource.h"

namespace velok::test {
namespace {

std::string Le(std::uint32_t value) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
  return out;
}

// A comment packet after its magic: vendor, count (as claimed), the comments.
std::string CommentBody(const std::vector<std::string>& comments, std::uint32_t claimed) {
  std::string body = Le(6) + "velok!" + Le(claimed);
  for (const std::string& c : comments) body += Le(static_cast<std::uint32_t>(c.size())) + c;
  return body;
}

// The packets laid out on pages of the stream of this serial, at most pageBody bytes a page or
// one segment (the checksum is not read, so it stays zero).
std::string Pages(std::uint32_t serial, const std::vector<std::string>& packets,
                  std::size_t pageBody) {
  std::string lacing;  // the whole stream's segments, then cut into pages
  std::string data;
  for (const std::string& p : packets) {
    std::size_t left = p.size();
    while (left >= 255) {
      lacing.push_back(static_cast<char>(255));
      left -= 255;
    }
    lacing.push_back(static_cast<char>(left));
    data += p;
  }
  std::string out;
  std::size_t segment = 0, at = 0;
  for (std::uint32_t page = 0; segment < lacing.size(); ++page) {
    std::string table, body;
    while (
        segment < lacing.size() && table.size() < 255 &&
        (table.empty() || body.size() + static_cast<unsigned char>(lacing[segment]) <= pageBody)) {
      const auto length = static_cast<unsigned char>(lacing[segment++]);
      table.push_back(static_cast<char>(length));
      body += data.substr(at, length);
      at += length;
    }
    out += std::string("OggS") + '\0' + static_cast<char>(page == 0 ? 2 : 0) +
           std::string(8, '\0') + Le(serial) + Le(page) + Le(0) + static_cast<char>(table.size()) +
           table + body;
  }
  return out;
}

const std::string kVorbisId = std::string("\x01vorbis") + std::string(23, '\0');
const std::string kOpusId = "OpusHead" + std::string(11, '\0');

TEST(OggTags, CommentsOfTheFirstStreamWhereverItsPagesLie) {
  const std::vector<std::string> loop = {"ARTIST=someone", "LOOPSTART=44100", "LOOPLENGTH=88200"};
  const std::string vorbis = Pages(7, {kVorbisId, "\x03vorbis" + CommentBody(loop, 3)}, 4000);
  const std::string opus = Pages(7, {kOpusId, "OpusTags" + CommentBody(loop, 3)}, 4000);
  const std::string split = Pages(7, {kVorbisId, "\x03vorbis" + CommentBody(loop, 3)}, 20);
  // Pages of another stream between the first one's pages are passed over.
  const std::string other = Pages(9, {"\x01vorbis" + std::string(40, 'x')}, 4000);
  const std::string mixed =
      split.substr(0, split.find("OggS", 4)) + other + split.substr(split.find("OggS", 4));
  const std::string big =
      Pages(7, {kVorbisId, "\x03vorbis" + CommentBody({std::string(70000, 'P') + "=", loop[1]}, 2)},
            4000);

  struct Case {
    const char* what;
    std::string bytes;
    std::optional<std::vector<std::string>> comments;  // NAME=value; nullopt: no tags
    bool opus = false;
  };
  const std::vector<Case> cases = {
      {"Vorbis", vorbis, loop},
      {"Opus", opus, loop, true},
      {"a packet across pages of 20 bytes", split, loop},
      {"another stream's pages between", mixed, loop},
      {"a comment larger than a page", big, std::vector<std::string>{"PPP", loop[1]}},
      {"comments cut short by the end of the bytes", vorbis.substr(0, vorbis.size() - 5),
       std::vector<std::string>{loop[0], loop[1]}},
      {"more comments claimed than the packet holds",
       Pages(7, {kVorbisId, "\x03vorbis" + CommentBody({loop[1]}, 0xFFFFFFFF)}, 4000),
       std::vector<std::string>{loop[1]}},
      {"a comment length past the packet",
       Pages(7, {kVorbisId, "\x03vorbis" + CommentBody({loop[1]}, 2) + Le(0x7FFFFFF0) + "X=1"},
             4000),
       std::vector<std::string>{loop[1]}},
      {"a vendor length past the packet",
       Pages(7, {kVorbisId, "\x03vorbis" + Le(0xFFFFFFF0) + "x"}, 4000),
       std::vector<std::string>{}},
      {"a second packet that is no comment header", Pages(7, {kVorbisId, "", loop[1]}, 4000),
       std::vector<std::string>{}},
      {"a stream that is neither", Pages(7, {"\x80theora" + std::string(40, '\0')}, 4000),
       std::nullopt},
      {"no pages", "RIFF0000WAVE", std::nullopt},
      {"a page cut in its header", vorbis.substr(0, 20), std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<mci::OggTags> tags = mci::ReadOggTags(c.bytes);
    ASSERT_EQ(tags.has_value(), c.comments.has_value()) << c.what;
    if (!tags) continue;
    EXPECT_EQ(tags->opus, c.opus) << c.what;
    std::vector<std::string> got;
    for (const auto& [name, value] : tags->comments) {
      got.push_back(name.size() > 3 && name.find_first_not_of('P') == std::string::npos
                        ? "PPP"
                        : name + "=" + value);
    }
    EXPECT_EQ(got, *c.comments) << c.what;
  }
}

TEST(OggTags, TheLoopTheCommentsMark) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> comments;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> loop;
  };
  const std::vector<Case> cases = {
      {"start and length", {{"LOOPSTART", "1000"}, {"LOOPLENGTH", "500"}}, std::pair{1000, 1500}},
      {"any letter case", {{"LoopStart", "10"}, {"looplength", "5"}}, std::pair{10, 15}},
      {"start and end", {{"LOOPEND", "9000"}, {"LOOPSTART", "1000"}}, std::pair{1000, 9000}},
      {"the length before the end",
       {{"LOOPSTART", "1"}, {"LOOPEND", "9"}, {"LOOPLENGTH", "2"}},
       std::pair{1, 3}},
      {"a start alone loops to the end", {{"LOOPSTART", "1000"}}, std::pair{1000, 20000}},
      {"no start", {{"LOOPLENGTH", "1000"}}, std::nullopt},
      {"a start that is no number", {{"LOOPSTART", "12a"}, {"LOOPLENGTH", "5"}}, std::nullopt},
      {"a negative start", {{"LOOPSTART", "-5"}, {"LOOPLENGTH", "5"}}, std::nullopt},
      {"a length too long",
       {{"LOOPSTART", "1"}, {"LOOPLENGTH", "99999999999999999999"}},
       std::nullopt},
      {"an end that is no number", {{"LOOPSTART", "1"}, {"LOOPEND", ""}}, std::nullopt},
  };
  for (const Case& c : cases) {
    mci::OggTags tags;
    tags.comments = c.comments;
    EXPECT_EQ(mci::OggLoopSamples(tags, 20000), c.loop) << c.what;
  }
}

class OggLoop : public ::testing::Test {
 protected:
  // The samples written as a WAV and encoded by the tool; the encoded file's path.
  std::string Encode(const std::string& command, int rate, int channels,
                     const std::vector<std::int16_t>& samples, const std::string& name) {
    const std::string wav = dir_.filePath(QStringLiteral("in.wav")).toStdString();
    std::ofstream(wav, std::ios::binary | std::ios::trunc)
        << mci::WavPcm16(rate, channels, samples);
    const std::string out = dir_.filePath(QString::fromStdString(name)).toStdString();
    const std::string run = command + " '" + wav + "' " +
                            (command.starts_with("oggenc") ? "-o " : "") + "'" + out +
                            "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(run.c_str()), 0) << run << " (scripts/install-deps installs it)";
    return out;
  }

  static std::unique_ptr<mci::Source> Open(const std::string& path) {
    unsigned error = 0;
    std::unique_ptr<mci::Source> source = mci::OpenWaveSource(path, &error);
    EXPECT_NE(source, nullptr) << path << ": " << error;
    return source;
  }

  QTemporaryDir dir_;
};

// A tone with a slow sweep, so that no stretch of it repeats.
std::vector<std::int16_t> Sweep(int rate, int channels, int seconds) {
  std::vector<std::int16_t> s;
  for (int i = 0; i < rate * seconds; ++i) {
    const double t = static_cast<double>(i) / rate;
    for (int c = 0; c < channels; ++c)
      s.push_back(
          static_cast<std::int16_t>(9000 * std::sin(2 * M_PI * (220 + 60 * t + 50 * c) * t)));
  }
  return s;
}

// Renders the source as the player renders a repeat: to the loop end, back to its start; the
// frames of each pass, the intro's included in the first.
std::vector<std::vector<std::int16_t>> Passes(mci::Source& source, int passes) {
  const mci::Source::LoopPoints loop = *source.Loop();
  const auto channels = static_cast<std::size_t>(source.Channels());
  std::vector<std::vector<std::int16_t>> out;
  std::vector<std::int16_t> chunk(1000 * channels);
  std::uint64_t at = 0;
  for (int pass = 0; pass < passes; ++pass) {
    out.emplace_back();
    while (at < loop.end) {
      const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(1000, loop.end - at));
      source.Render(chunk.data(), n);
      out.back().insert(out.back().end(), chunk.begin(),
                        chunk.begin() + static_cast<long>(n * channels));
      at += n;
    }
    source.Rewind(loop.start);
    at = loop.start;
  }
  return out;
}

struct EncodedCase {
  const char* what;
  std::string encoder;  // with its comment options
  int rate, channels;
  std::uint64_t start, end;  // the loop expected, in frames of the decoded rate
};

TEST_F(OggLoop, TheIntroOnceThenTheBodySeamlessly) {
  const std::vector<EncodedCase> cases = {
      {"Vorbis", "oggenc -Q -c LOOPSTART=22050 -c LOOPLENGTH=33075", 44100, 2, 22050, 55125},
      {"Vorbis, its end", "oggenc -Q -c loopstart=1000 -c LOOPEND=70000", 44100, 1, 1000, 70000},
      // Opus counts at 48 kHz whatever rate it is decoded at (libsndfile: the input's, 16 kHz).
      {"Opus", "opusenc --quiet --comment LOOPSTART=48000 --comment LOOPLENGTH=24000", 48000, 2,
       48000, 72000},
      {"Opus at 16 kHz", "opusenc --quiet --comment LOOPSTART=48000 --comment LOOPEND=96000", 16000,
       1, 16000, 32000},
  };
  for (const EncodedCase& c : cases) {
    const std::string path = Encode(c.encoder, c.rate, c.channels, Sweep(c.rate, c.channels, 3),
                                    c.encoder.starts_with("oggenc") ? "loop.ogg" : "loop.opus");
    std::unique_ptr<mci::Source> source = Open(path);
    ASSERT_NE(source, nullptr) << c.what;
    EXPECT_EQ(source->Rate(), c.rate) << c.what;
    const std::optional<mci::Source::LoopPoints> loop = source->Loop();
    ASSERT_TRUE(loop) << c.what;
    EXPECT_EQ(loop->start, c.start) << c.what;
    EXPECT_EQ(loop->end, c.end) << c.what;

    // The decoded file straight through, and the passes over the loop: each pass after the first
    // is the body, sample for sample, so that the seam has no break.
    std::unique_ptr<mci::Source> straight = Open(path);
    const auto channels = static_cast<std::size_t>(c.channels);
    std::vector<std::int16_t> whole(loop->end * channels);
    straight->Render(whole.data(), loop->end);
    const std::vector<std::vector<std::int16_t>> passes = Passes(*source, 3);
    EXPECT_EQ(passes[0], whole) << c.what << ": the intro and the body";
    const std::vector<std::int16_t> body(whole.begin() + static_cast<long>(loop->start * channels),
                                         whole.end());
    EXPECT_EQ(passes[1], body) << c.what << ": the body again";
    EXPECT_EQ(passes[2], body) << c.what << ": and again";
  }
}

TEST_F(OggLoop, OpusLoopPointsCountFromTheFirstSampleAfterThePreSkip) {
  // A click at 1.0 s of the input comes out at the 48000th frame: libsndfile drops the pre-skip,
  // as the loop points count.
  std::vector<std::int16_t> click(48000 * 2, 0);
  click[48000] = 30000;
  const std::string path =
      Encode("opusenc --quiet --comment LOOPSTART=48000", 48000, 1, click, "click.opus");
  std::unique_ptr<mci::Source> source = Open(path);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->TotalFrames(), 96000u);
  std::vector<std::int16_t> out(96000);
  source->Render(out.data(), out.size());
  std::size_t loudest = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (std::abs(out[i]) > std::abs(out[loudest])) loudest = i;
  }
  EXPECT_NEAR(static_cast<double>(loudest), 48000, 2);
  ASSERT_TRUE(source->Loop());
  EXPECT_EQ(source->Loop()->start, 48000u);
}

TEST_F(OggLoop, ASeekForwardLandsOnTheSampleItAsksFor) {
  // Forward and backward from a place already played: what follows is the straight decode.
  const std::string path = Encode("oggenc -Q", 44100, 2, Sweep(44100, 2, 3), "seek.ogg");
  std::unique_ptr<mci::Source> straight = Open(path);
  ASSERT_NE(straight, nullptr);
  std::vector<std::int16_t> whole(straight->TotalFrames() * 2);
  straight->Render(whole.data(), straight->TotalFrames());
  std::unique_ptr<mci::Source> source = Open(path);
  std::vector<std::int16_t> played(5096 * 2), after(4096 * 2);
  source->Render(played.data(), 5096);
  for (const std::uint64_t to : {44100, 70001, 1000, 100000}) {
    source->Seek(to);
    source->Render(after.data(), 4096);
    EXPECT_TRUE(std::equal(after.begin(), after.end(), whole.begin() + static_cast<long>(to * 2)))
        << "seek to " << to;
  }
}

TEST_F(OggLoop, LoopsOutsideTheStreamAreIgnored) {
  for (const char* comments : {"-c LOOPSTART=1000 -c LOOPLENGTH=200000", "-c LOOPSTART=132300",
                               "-c LOOPSTART=5000 -c LOOPEND=4000"}) {
    const std::string path =
        Encode(std::string("oggenc -Q ") + comments, 44100, 1, Sweep(44100, 1, 3), "broken.ogg");
    std::unique_ptr<mci::Source> source = Open(path);
    ASSERT_NE(source, nullptr) << comments;
    EXPECT_EQ(source->TotalFrames(), 132300u) << comments;
    EXPECT_FALSE(source->Loop()) << comments;
  }
}

}  // namespace
}  // namespace velok::test
