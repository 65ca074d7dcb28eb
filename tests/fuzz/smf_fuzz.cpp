// The MIDI reader over any bytes, SMF or RMI (with the SoundFont an RMI file may carry, and the
// title and artist it names itself by, which are bytes of the file), and the sequencer device
// playing a few seconds of what it read: the events lie in time order inside the song, an RMI's
// SoundFont lies inside the file, and the device renders, halts, settles, seeks and renders again,
// and goes back to the start of the loop the song marks.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "platform/mci/mci.h"
#include "platform/mci/rmi.h"
#include "platform/mci/sequencersource.h"
#include "platform/mci/smf.h"
#include "platform/mci/songinfo.h"

namespace {

using namespace velok;

// Two and a half seconds of the song, then half a second from its middle.
constexpr std::uint64_t kFirstFrames = 110250;
constexpr std::uint64_t kAfterSeekFrames = 22050;
constexpr std::size_t kChunk = 4096;

void RenderFrames(mci::Source& source, std::uint64_t frames) {
  std::vector<std::int16_t> out(kChunk * 2);
  for (std::uint64_t done = 0; done < frames; done += kChunk)
    source.Render(out.data(),
                  static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, frames - done)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (const auto own = mci::RmiEmbeddedSoundFont(bytes)) {
    FUZZ_CHECK(own->bytes.data() >= bytes.data() &&
               own->bytes.data() + own->bytes.size() <= bytes.data() + bytes.size());
    FUZZ_CHECK(own->bankOffset >= 0 && own->bankOffset <= 127);
  }
  const mci::SongInfo info = mci::SongInfoOf(bytes);
  FUZZ_CHECK(bytes.find(info.title) != std::string::npos);
  FUZZ_CHECK(bytes.find(info.artist) != std::string::npos);
  const auto song = mci::ParseSmf(mci::UnwrapRmi(bytes));
  if (!song) return 0;
  double last = 0;
  for (const mci::MidiEvent& e : song->events) {
    FUZZ_CHECK(std::isfinite(e.seconds) && e.seconds >= last && e.seconds <= song->lengthSeconds);
    FUZZ_CHECK(e.status >= 0x80 && e.data1 < 0x80 && e.data2 < 0x80);
    FUZZ_CHECK(e.status < 0xF0 || (e.status == 0xF0 && e.sysex < song->sysex.size()));
    last = e.seconds;
  }
  FUZZ_CHECK(song->lengthSeconds <= 0x7FFFFFFF / 1000.0);
  last = 0;
  for (const mci::LoopMark& mark : song->loopMarks) {
    FUZZ_CHECK(mark.seconds >= last && mark.seconds <= song->lengthSeconds);
    last = mark.seconds;
  }

  const fuzz::FuzzDrive& drive = fuzz::FuzzDrive::Get();
  drive.Write("SONG.MID", bytes);
  unsigned error = 0;
  std::unique_ptr<mci::Source> source = mci::OpenSequencerSource(drive.Host("SONG.MID"), &error);
  // What the reader takes the device opens, unless no SoundFont is installed at all.
  if (!source) {
    FUZZ_CHECK(error == mci::mciErrCannotLoadDriver);
    return 0;
  }
  FUZZ_CHECK(source->Channels() == 2 && source->Rate() > 0);
  FUZZ_CHECK(source->LengthMs() ==
             static_cast<std::uint32_t>(std::llround(song->lengthSeconds * 1000)));
  RenderFrames(*source, std::min(source->TotalFrames(), kFirstFrames));
  source->Halt();
  for (int i = 0; i < 100 && !source->Settle(kChunk); ++i) {
  }
  source->Seek(source->TotalFrames() / 2);
  RenderFrames(*source, kAfterSeekFrames);
  if (const auto loop = source->Loop()) {
    FUZZ_CHECK(loop->start < loop->end && loop->end <= source->TotalFrames());
    source->Rewind(loop->start);
    RenderFrames(*source, kAfterSeekFrames);
  }
  return 0;
}
