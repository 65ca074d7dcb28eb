#include "platform/mci/wavesource.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace velok::mci {

namespace {

// SDL plays up to eight channels; wider files keep their first two.
constexpr int kMaxChannels = 8;

std::uint32_t ReadLe32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

class WaveSource final : public Source {
 public:
  WaveSource(SNDFILE* file, const SF_INFO& info, std::uint64_t frames)
      : file_(file),
        fileChannels_(info.channels),
        channels_(info.channels > kMaxChannels ? 2 : info.channels),
        rate_(info.samplerate),
        isFloat_((info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT ||
                 (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_DOUBLE),
        frames_(frames) {}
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
  void Seek(std::uint64_t frame) override {
    cursor_ = std::min(frame, frames_);
    sf_seek(file_, static_cast<sf_count_t>(cursor_), SEEK_SET);
  }
  void Render(std::int16_t* out, std::size_t frames) override {
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(frames, frames_ - cursor_));
    std::size_t got = 0;
    if (want > 0) {
      if (isFloat_) {
        got = ReadFloat(out, want);
      } else if (fileChannels_ == channels_) {
        got = Count(sf_readf_short(file_, out, static_cast<sf_count_t>(want)));
      } else {
        wide_.resize(want * static_cast<std::size_t>(fileChannels_));
        got = Count(sf_readf_short(file_, wide_.data(), static_cast<sf_count_t>(want)));
        for (std::size_t i = 0; i < got; ++i) {
          out[2 * i] = wide_[i * static_cast<std::size_t>(fileChannels_)];
          out[2 * i + 1] = wide_[i * static_cast<std::size_t>(fileChannels_) + 1];
        }
      }
    }
    // A data chunk shorter than its header claims plays on as silence to the stated length.
    std::fill(out + got * static_cast<std::size_t>(channels_),
              out + frames * static_cast<std::size_t>(channels_), std::int16_t{0});
    cursor_ += frames;
  }

 private:
  static std::size_t Count(sf_count_t n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

  // libsndfile hands float samples to a short reader unscaled; scale and clip them here.
  std::size_t ReadFloat(std::int16_t* out, std::size_t frames) {
    auto fileChannels = static_cast<std::size_t>(fileChannels_);
    floats_.resize(frames * fileChannels);
    std::size_t got = Count(sf_readf_float(file_, floats_.data(), static_cast<sf_count_t>(frames)));
    auto channels = static_cast<std::size_t>(channels_);
    for (std::size_t i = 0; i < got; ++i) {
      for (std::size_t c = 0; c < channels; ++c) {
        float v = std::clamp(floats_[i * fileChannels + c], -1.0f, 1.0f) * 32767.0f;
        out[i * channels + c] = static_cast<std::int16_t>(std::lrintf(v));
      }
    }
    return got;
  }

  SNDFILE* file_;
  int fileChannels_;
  int channels_;
  int rate_;
  bool isFloat_;
  std::uint64_t frames_;
  std::uint64_t cursor_ = 0;
  std::vector<std::int16_t> wide_;
  std::vector<float> floats_;
};

}  // namespace

long long WaveFactLength(const std::string& hostPath) {
  std::FILE* f = std::fopen(hostPath.c_str(), "rb");
  if (!f) return -1;
  long long result = -1;
  unsigned char head[12];
  if (std::fread(head, 1, 12, f) == 12 && std::equal(head, head + 4, "RIFF") &&
      std::equal(head + 8, head + 12, "WAVE")) {
    unsigned char chunk[8];
    // A bounded walk: a file of broken lengths cannot keep us here.
    for (int i = 0; i < 64 && std::fread(chunk, 1, 8, f) == 8; ++i) {
      std::uint32_t size = ReadLe32(chunk + 4);
      if (std::equal(chunk, chunk + 4, "fact")) {
        unsigned char value[4];
        if (size >= 4 && std::fread(value, 1, 4, f) == 4) result = ReadLe32(value);
        break;
      }
      if (std::equal(chunk, chunk + 4, "data")) break;
      if (std::fseek(f, static_cast<long>(size + (size & 1)), SEEK_CUR) != 0) break;
    }
  }
  std::fclose(f);
  return result;
}

std::unique_ptr<Source> OpenWaveSource(const std::string& hostPath) {
  SF_INFO info{};
  SNDFILE* file = sf_open(hostPath.c_str(), SFM_READ, &info);
  if (!file) return nullptr;
  if (info.samplerate <= 0 || info.channels <= 0 || info.frames < 0) {
    sf_close(file);
    return nullptr;
  }
  auto frames = static_cast<std::uint64_t>(info.frames);
  // libsndfile rounds ADPCM lengths up to whole blocks; the fact chunk holds the true count.
  int subtype = info.format & SF_FORMAT_SUBMASK;
  if (subtype == SF_FORMAT_IMA_ADPCM || subtype == SF_FORMAT_MS_ADPCM) {
    long long fact = WaveFactLength(hostPath);
    if (fact >= 0) frames = std::min(frames, static_cast<std::uint64_t>(fact));
  }
  return std::make_unique<WaveSource>(file, info, frames);
}

}  // namespace velok::mci
