/*
 * Decides from a libsndfile format whether to read samples as floats, and finds a stream's
 * playable length, decoding where the header's count cannot be relied on. The container type
 * selects the streams to test; the sample encoding selects float reading.
 */
#include "platform/mci/compressedstreams.h"

#include <algorithm>
#include <vector>

namespace velok::mci {
namespace {

bool IsCompressed(int format) {
  switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_FLAC:
    case SF_FORMAT_OGG:
    case SF_FORMAT_MPEG:
      return true;
    default:
      return false;
  }
}

// The frames that decode from the file's position to its end.
sf_count_t CountByDecoding(SNDFILE* file, int channels) {
  constexpr std::size_t kSamples = 1 << 16;
  // Stereo gives 65536 / 2 = 32768 frames a read; the floor of 1 keeps the loop reading if
  // channels ever exceed kSamples.
  const auto frames = static_cast<sf_count_t>(std::max<std::size_t>(1, kSamples / channels));
  std::vector<float> scratch(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
  sf_count_t total = 0;
  for (sf_count_t got; (got = sf_readf_float(file, scratch.data(), frames)) > 0;) total += got;
  return total;
}

}  // namespace

bool ReadsThroughFloat(int format) {
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_OPUS:
    case SF_FORMAT_MPEG_LAYER_I:
    case SF_FORMAT_MPEG_LAYER_II:
    case SF_FORMAT_MPEG_LAYER_III:
      return true;
    default:
      return false;
  }
}

sf_count_t PlayableFrames(SNDFILE* file, const SF_INFO& info) {
  if (info.frames < 0) return -1;
  if (!IsCompressed(info.format) || info.frames == 0) return info.frames;
  std::vector<float> first(static_cast<std::size_t>(info.channels));
  if (sf_readf_float(file, first.data(), 1) != 1) return -1;
  // The test read already consumed one frame, so counting starts at the second and adds it back.
  const sf_count_t frames =
      info.frames == SF_COUNT_MAX ? 1 + CountByDecoding(file, info.channels) : info.frames;
  // Both reads moved the position, so a stream that cannot rewind counts as unplayable.
  return sf_seek(file, 0, SEEK_SET) == 0 ? frames : -1;
}

}  // namespace velok::mci
