// The waveaudio source over any bytes (the seeds hold WAV, FLAC, Ogg Vorbis, Opus and MP3): a
// file libsndfile takes opens with a sane shape, renders to its end and past it, and seeks
// anywhere, the end included.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "platform/dos/atomicfile.h"
#include "platform/mci/mci.h"
#include "platform/mci/wavesource.h"

namespace {

using namespace velok;

// At most this much of a file is rendered, so that a header claiming hours costs no time.
constexpr std::uint64_t kMaxFrames = 1 << 16;
constexpr std::size_t kChunk = 4096;

void RenderFrames(mci::Source& source, std::uint64_t frames) {
  std::vector<std::int16_t> out(kChunk * static_cast<std::size_t>(source.Channels()) + 1, 0x5A5A);
  const std::int16_t guard = out.back();
  for (std::uint64_t done = 0; done < frames; done += kChunk) {
    source.Render(out.data(),
                  static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, frames - done)));
    FUZZ_CHECK(out.back() == guard);  // never past the frames asked for
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::FuzzDrive& drive = fuzz::FuzzDrive::Get();
  drive.Write("SOUND.WAV", std::string(reinterpret_cast<const char*>(data), size));
  const std::string path = drive.Host("SOUND.WAV");
  if (std::optional<dos::ReadableFile> file = dos::ReadableFile::Open(path, mci::kWaveFileBytes))
    mci::WaveFactLength(file->Descriptor());
  unsigned error = 0;
  std::unique_ptr<mci::Source> source = mci::OpenWaveSource(path, &error);
  if (!source) {
    FUZZ_CHECK(error == mci::mciErrInvalidFile);
    return 0;
  }
  FUZZ_CHECK(source->Rate() > 0);
  FUZZ_CHECK(source->Channels() >= 1 && source->Channels() <= 8);
  const std::uint64_t frames = source->TotalFrames();
  FUZZ_CHECK(source->LengthMs() <= 0x7FFFFFFF);
  FUZZ_CHECK(source->LengthMs() ==
             std::min<std::uint64_t>(frames * 1000 / static_cast<std::uint64_t>(source->Rate()),
                                     0x7FFFFFFF));
  RenderFrames(*source, std::min(frames, kMaxFrames) + kChunk);
  for (const std::uint64_t at : {frames, frames / 2, frames + 1, std::uint64_t{0}}) {
    source->Seek(at);
    RenderFrames(*source, std::min<std::uint64_t>(kChunk, kMaxFrames));
  }
  return 0;
}
