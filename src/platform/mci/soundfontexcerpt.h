#pragma once
// A SoundFont 2 file cut down to some of its presets and the notes they play: the zones of the
// presets that the notes fall in, the instruments those zones use, the zones of those that the
// notes fall in and their samples, every record as it stands in the file and the sample data
// around each sample as it stands. FluidSynth parses the excerpt
// as it parses the whole file, so the presets in it sound the same to the bit, and a synth holds
// only what a song can select: a few hundred kilobytes where a General MIDI set holds megabytes.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

#include "platform/mci/fontbytes.h"
#include "platform/mci/synth.h"

namespace velok::mci {

class SoundFontExcerpt {
 public:
  // The presets of the SoundFont file at path that choose picks from all it has. nullopt
  // when the file is not one this can cut: not a SoundFont 2, 24-bit or compressed samples, a
  // record that points outside its list; such a file is read whole.
  static std::optional<SoundFontExcerpt> Cut(const std::string& path, const PresetChoice& choose);
  // The same of the SoundFont that source reads, which stays readable while the excerpt lives.
  static std::optional<SoundFontExcerpt> Cut(FontBytes source, const PresetChoice& choose);

  const PresetNotes& Chosen() const { return chosen_; }
  const Presets& InFile() const { return inFile_; }

  // The excerpt as a file; the sample data is read from the SoundFont while this lives.
  FontBytes Bytes() const;

  SoundFontExcerpt(SoundFontExcerpt&& other) noexcept;
  SoundFontExcerpt& operator=(SoundFontExcerpt&&) = delete;
  SoundFontExcerpt(const SoundFontExcerpt&) = delete;
  ~SoundFontExcerpt();

 private:
  // A stretch of the excerpt: bytes made here, or a stretch of the SoundFont.
  struct Piece {
    std::uint64_t at = 0;
    std::uint64_t length = 0;
    std::string bytes;
    off_t fromFile = -1;  // where it starts in the SoundFont
  };

  SoundFontExcerpt(int fd, FontBytes source) : fd_(fd), source_(std::move(source)) {}
  // Reads the SoundFont and takes from it what choose picks; false when it cannot be cut.
  bool CutFrom(const PresetChoice& choose);
  void Add(std::string bytes);
  void AddFromFile(off_t from, std::uint64_t length);
  bool Read(std::uint64_t at, void* to, std::size_t count) const;

  int fd_ = -1;  // the SoundFont file's, when the excerpt opened it
  FontBytes source_;
  PresetNotes chosen_;
  Presets inFile_;
  std::vector<Piece> pieces_;
  std::uint64_t size_ = 0;
};

}  // namespace velok::mci
