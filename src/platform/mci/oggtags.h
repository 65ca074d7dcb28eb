#pragma once
// The comments of an Ogg Vorbis or Opus file, read from its first pages (libsndfile hands out
// only the comments it has names for), and the loop that games mark with them: LOOPSTART with
// LOOPLENGTH or LOOPEND (the first sample after the loop), or alone to the end, in samples; Opus
// counts its samples at 48 kHz after its pre-skip, whatever rate it is decoded at.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velok::mci {

struct OggTags {
  bool opus = false;
  std::vector<std::pair<std::string, std::string>> comments;  // name and value, as stored
};

// The tags of the first logical stream of the Ogg bytes, a Vorbis or Opus stream; nullopt when
// the bytes begin with no such stream. A comment packet cut short by the end of the bytes gives
// the comments that lie whole in them.
std::optional<OggTags> ReadOggTags(std::string_view bytes);

// The loop in samples of a stream of streamSamples, [start, end); nullopt when the tags mark none
// or one of its comments holds no number (decimal digits).
std::optional<std::pair<std::uint64_t, std::uint64_t>> OggLoopSamples(const OggTags& tags,
                                                                      std::uint64_t streamSamples);

// The tags of the Ogg file open at fd, read at offsets from its first bytes; nullopt at once for
// a file that is not Ogg.
std::optional<OggTags> OggFileTags(int fd);

// The loop the tags mark in frames of what libsndfile decodes: frames at rate.
std::optional<std::pair<std::uint64_t, std::uint64_t>> OggLoopFrames(const OggTags& tags, int rate,
                                                                     std::uint64_t frames);

}  // namespace velok::mci
