#include "platform/mci/wavesource.h"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/atomicfile.h"
#include "platform/mci/audiolibraries.h"
#include "platform/mci/compressedstreams.h"
#include "platform/mci/looppoints.h"
#include "platform/mci/mci.h"
#include "platform/mci/oggtags.h"
#include "platform/mci/riff.h"
#include "platform/mci/riffile.h"

namespace velok::mci {

namespace {

// SDL plays up to eight channels; wider files are mixed down to stereo.
constexpr int kMaxChannels = 8;

// How much of a channel goes to the left and the right output when a file is mixed down: the
// ITU-R BS.775 downmix, extended to the other WAVE_FORMAT_EXTENSIBLE positions by side. Front
// left and right go to their side whole; every other channel of one side at -3 dB; a centre
// channel (front, back, top) to both sides at -3 dB; the LFE is left out, as BS.775 leaves it.
struct Downmix {
  float left, right;
};
constexpr float kMinus3dB = 0.70710678f;

Downmix DownmixOf(int position) {
  switch (position) {
    case SF_CHANNEL_MAP_LEFT:
    case SF_CHANNEL_MAP_FRONT_LEFT:
      return {1, 0};
    case SF_CHANNEL_MAP_RIGHT:
    case SF_CHANNEL_MAP_FRONT_RIGHT:
      return {0, 1};
    case SF_CHANNEL_MAP_MONO:
    case SF_CHANNEL_MAP_CENTER:
    case SF_CHANNEL_MAP_FRONT_CENTER:
    case SF_CHANNEL_MAP_REAR_CENTER:
    case SF_CHANNEL_MAP_TOP_CENTER:
    case SF_CHANNEL_MAP_TOP_FRONT_CENTER:
    case SF_CHANNEL_MAP_TOP_REAR_CENTER:
      return {kMinus3dB, kMinus3dB};
    case SF_CHANNEL_MAP_REAR_LEFT:
    case SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER:
    case SF_CHANNEL_MAP_SIDE_LEFT:
    case SF_CHANNEL_MAP_TOP_FRONT_LEFT:
    case SF_CHANNEL_MAP_TOP_REAR_LEFT:
      return {kMinus3dB, 0};
    case SF_CHANNEL_MAP_REAR_RIGHT:
    case SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER:
    case SF_CHANNEL_MAP_SIDE_RIGHT:
    case SF_CHANNEL_MAP_TOP_FRONT_RIGHT:
    case SF_CHANNEL_MAP_TOP_REAR_RIGHT:
      return {0, kMinus3dB};
    default:  // the LFE, and positions that have no side
      return {0, 0};
  }
}

// The mix of a file's channels: by the file's channel mask, or for a file without one in the
// order WAVE_FORMAT_EXTENSIBLE gives its positions (front left, front right, front centre, LFE,
// back left, back right, ...). The sums are scaled so that the louder side adds up to one: full
// scale on every channel comes out at full scale, never clipped.
std::vector<Downmix> DownmixMatrix(SNDFILE* file, int channels) {
  static constexpr int kExtensibleOrder[] = {SF_CHANNEL_MAP_FRONT_LEFT,
                                             SF_CHANNEL_MAP_FRONT_RIGHT,
                                             SF_CHANNEL_MAP_FRONT_CENTER,
                                             SF_CHANNEL_MAP_LFE,
                                             SF_CHANNEL_MAP_REAR_LEFT,
                                             SF_CHANNEL_MAP_REAR_RIGHT,
                                             SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER,
                                             SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER,
                                             SF_CHANNEL_MAP_REAR_CENTER,
                                             SF_CHANNEL_MAP_SIDE_LEFT,
                                             SF_CHANNEL_MAP_SIDE_RIGHT,
                                             SF_CHANNEL_MAP_TOP_CENTER,
                                             SF_CHANNEL_MAP_TOP_FRONT_LEFT,
                                             SF_CHANNEL_MAP_TOP_FRONT_CENTER,
                                             SF_CHANNEL_MAP_TOP_FRONT_RIGHT,
                                             SF_CHANNEL_MAP_TOP_REAR_LEFT,
                                             SF_CHANNEL_MAP_TOP_REAR_CENTER,
                                             SF_CHANNEL_MAP_TOP_REAR_RIGHT};
  std::vector<int> positions(static_cast<std::size_t>(channels), SF_CHANNEL_MAP_INVALID);
  if (sf_command(file, SFC_GET_CHANNEL_MAP_INFO, positions.data(),
                 static_cast<int>(positions.size() * sizeof(int))) != SF_TRUE) {
    for (std::size_t c = 0; c < positions.size() && c < std::size(kExtensibleOrder); ++c)
      positions[c] = kExtensibleOrder[c];
  }
  std::vector<Downmix> matrix;
  float left = 0, right = 0;
  for (int position : positions) {
    matrix.push_back(DownmixOf(position));
    left += matrix.back().left;
    right += matrix.back().right;
  }
  const float scale = std::max({left, right, 1.0f});
  for (Downmix& d : matrix) d = {d.left / scale, d.right / scale};
  return matrix;
}

class WaveSource final : public Source {
 public:
  WaveSource(SNDFILE* file, const SF_INFO& info, std::uint64_t frames,
             std::optional<LoopPoints> loop)
      : file_(file),
        downmix_(info.channels > kMaxChannels ? DownmixMatrix(file, info.channels)
                                              : std::vector<Downmix>{}),
        fileChannels_(info.channels),
        channels_(info.channels > kMaxChannels ? 2 : info.channels),
        rate_(info.samplerate),
        isVorbis_((info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS),
        isFloat_(ReadsThroughFloat(info.format)),
        frames_(frames),
        loop_(loop) {}
  ~WaveSource() override { sf_close(file_); }
  WaveSource(const WaveSource&) = delete;
  WaveSource& operator=(const WaveSource&) = delete;

  int Rate() const override { return rate_; }
  int Channels() const override { return channels_; }
  std::uint64_t TotalFrames() const override { return frames_; }
  std::uint32_t LengthMs() const override {
    std::uint64_t ms = frames_ * 1000 / static_cast<std::uint64_t>(rate_);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(ms, 0x7FFFFFFF));
  }
  // libsndfile seeks PCM to the frame: the loop's seam is a seek.
  std::optional<LoopPoints> Loop() const override { return loop_; }
  void Seek(std::uint64_t frame) override {
    cursor_ = std::min(frame, frames_);
    // libsndfile decodes the first block after a forward seek in Vorbis without the block
    // before it to overlap: from the start the seek lands exact.
    if (isVorbis_) sf_seek(file_, 0, SEEK_SET);
    sf_seek(file_, static_cast<sf_count_t>(cursor_), SEEK_SET);
  }
  void Render(std::int16_t* out, std::size_t frames) override {
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(frames, frames_ - cursor_));
    std::size_t got = 0;
    if (want > 0) {
      if (!downmix_.empty()) {
        got = ReadMixedDown(out, want);
      } else if (isFloat_) {
        got = ReadFloat(out, want);
      } else {
        got = Count(sf_readf_short(file_, out, static_cast<sf_count_t>(want)));
      }
    }
    // A data chunk shorter than its header claims plays on as silence to the stated length.
    std::fill(out + got * static_cast<std::size_t>(channels_),
              out + frames * static_cast<std::size_t>(channels_), std::int16_t{0});
    cursor_ += frames;
  }

 private:
  static std::size_t Count(sf_count_t n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

  static std::int16_t ToShort(float v) {
    return static_cast<std::int16_t>(std::lrintf(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
  }

  // Scaled and clipped here (ReadsThroughFloat says why).
  std::size_t ReadFloat(std::int16_t* out, std::size_t frames) {
    auto channels = static_cast<std::size_t>(channels_);
    floats_.resize(frames * channels);
    std::size_t got = Count(sf_readf_float(file_, floats_.data(), static_cast<sf_count_t>(frames)));
    for (std::size_t i = 0; i < got * channels; ++i) out[i] = ToShort(floats_[i]);
    return got;
  }

  std::size_t ReadMixedDown(std::int16_t* out, std::size_t frames) {
    auto fileChannels = static_cast<std::size_t>(fileChannels_);
    floats_.resize(frames * fileChannels);
    std::size_t got = Count(sf_readf_float(file_, floats_.data(), static_cast<sf_count_t>(frames)));
    for (std::size_t i = 0; i < got; ++i) {
      float left = 0, right = 0;
      for (std::size_t c = 0; c < fileChannels; ++c) {
        left += downmix_[c].left * floats_[i * fileChannels + c];
        right += downmix_[c].right * floats_[i * fileChannels + c];
      }
      out[2 * i] = ToShort(left);
      out[2 * i + 1] = ToShort(right);
    }
    return got;
  }

  SNDFILE* file_;
  std::vector<Downmix> downmix_;  // by file channel; empty when the file plays as it is
  int fileChannels_;
  int channels_;
  int rate_;
  bool isVorbis_;
  bool isFloat_;
  std::uint64_t frames_;
  std::optional<LoopPoints> loop_;
  std::uint64_t cursor_ = 0;
  std::vector<float> floats_;
};

}  // namespace

long long WaveFactLength(int fd) {
  long long fact = -1;
  ForEachFileChunk(fd, "WAVE", [&](std::string_view id, off_t body, std::uint32_t length) {
    unsigned char value[4];
    if (id == "fact") {
      if (length >= 4 && ::pread(fd, value, 4, body) == 4) fact = Le32(value);
      return false;
    }
    return id != "data";
  });
  return fact;
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> WaveSampleLoop(int fd) {
  // The sampler chunk: 36 bytes, the loop count at 28, then 24 bytes a loop (id, type, start,
  // end, fraction, play count), its end the last frame of the loop.
  constexpr std::uint32_t kHeader = 36, kLoop = 24, kMostLoops = 64;
  std::optional<std::pair<std::uint64_t, std::uint64_t>> loop;
  ForEachFileChunk(fd, "WAVE", [&](std::string_view id, off_t body, std::uint32_t length) {
    if (id != "smpl") return true;
    unsigned char bytes[kHeader + kLoop * kMostLoops];
    const auto want = std::min<std::uint32_t>(length, sizeof bytes);
    const ssize_t got = ::pread(fd, bytes, want, body);
    if (got < static_cast<ssize_t>(kHeader)) return false;
    const std::uint32_t loops = std::min<std::uint32_t>(
        Le32(bytes + 28), (static_cast<std::uint32_t>(got) - kHeader) / kLoop);
    for (std::uint32_t i = 0; i < loops; ++i) {
      const unsigned char* l = bytes + kHeader + i * kLoop;
      if (Le32(l + 4) == 0) {
        loop = std::pair{std::uint64_t{Le32(l + 8)}, std::uint64_t{Le32(l + 12)} + 1};
        break;
      }
    }
    return false;
  });
  return loop;
}

std::unique_ptr<Source> OpenWaveSource(const std::string& hostPath, unsigned* error) {
  if (!LoadAudioLibrary(AudioLibrary::kSndfile)) {
    *error = mciErrCannotLoadDriver;
    return nullptr;
  }
  SF_INFO info{};
  *error = mciErrInvalidFile;
  std::optional<dos::ReadableFile> opened = dos::ReadableFile::Open(hostPath, kWaveFileBytes);
  if (!opened) return nullptr;
  const long long fact = WaveFactLength(opened->Descriptor());
  const auto sampleLoop = WaveSampleLoop(opened->Descriptor());
  const std::optional<OggTags> oggTags = OggFileTags(opened->Descriptor());
  // libsndfile closes the descriptor, whether or not it takes the file.
  SNDFILE* file = sf_open_fd(opened->Release(), SFM_READ, &info, SF_TRUE);
  if (!file) return nullptr;
  const sf_count_t playable = info.channels > 0 ? PlayableFrames(file, info) : -1;
  if (info.samplerate <= 0 || playable < 0) {
    sf_close(file);
    return nullptr;
  }
  auto frames = static_cast<std::uint64_t>(playable);
  // libsndfile rounds ADPCM lengths up to whole blocks; the fact chunk holds the true count.
  int subtype = info.format & SF_FORMAT_SUBMASK;
  if ((subtype == SF_FORMAT_IMA_ADPCM || subtype == SF_FORMAT_MS_ADPCM) && fact >= 0)
    frames = std::min(frames, static_cast<std::uint64_t>(fact));
  // The loop the file marks: a WAV's sampler chunk, an Ogg stream's comments.
  auto marked = sampleLoop;
  if (!marked && oggTags) marked = OggLoopFrames(*oggTags, info.samplerate, frames);
  std::optional<Source::LoopPoints> loop;
  if (marked) loop = CheckedLoop(marked->first, marked->second, frames);
  return std::make_unique<WaveSource>(file, info, frames, loop);
}

}  // namespace velok::mci
