#include "platform/mci/soundfontexcerpt.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include <unistd.h>

#include "platform/dos/atomicfile.h"
#include "platform/mci/riff.h"

namespace velok::mci {

namespace {

// The preset and instrument lists of a General MIDI set take about a megabyte; a larger one is
// not a SoundFont worth cutting.
constexpr std::uint32_t kMaxHydraBytes = 64 << 20;
// Sample points kept around a sample's own: the interpolation reads a few points past either
// end, and every sample is followed by 46 points in the file.
constexpr std::uint32_t kPointsBefore = 8, kPointsAfter = 46;

constexpr std::uint16_t kKeyRangeGenerator = 43, kVelocityRangeGenerator = 44;
constexpr std::uint16_t kInstrumentGenerator = 41, kSampleGenerator = 53;

// Samples in the ROM of a sound card, and compressed samples (which a SoundFont 2 has not).
constexpr std::uint16_t kRomOrCompressed = 0x8000 | 0x10;

using Notes = std::set<NoteOn>;

void Put16(std::string& s, std::size_t at, std::uint32_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8 & 0xFF);
}

void Put32(std::string& s, std::size_t at, std::uint32_t v) {
  Put16(s, at, v & 0xFFFF);
  Put16(s, at + 2, v >> 16);
}

std::string Chunk(std::string_view id, std::uint32_t size) {
  std::string head(id);
  head.resize(8);
  Put32(head, 4, size);
  return head;
}

// One list of the hydra: records of one size, the last of them the terminal record.
struct Records {
  std::string_view bytes;
  std::size_t size = 0;
  std::size_t Count() const { return bytes.size() / size; }
  std::string_view operator[](std::size_t i) const { return bytes.substr(i * size, size); }
  std::string_view Last() const { return (*this)[Count() - 1]; }
};

// The nine lists of the hydra, in the order the file holds them.
struct Hydra {
  Records phdr, pbag, pmod, pgen, inst, ibag, imod, igen, shdr;
};

bool SplitHydra(std::string_view pdta, Hydra* h) {
  const std::array<std::pair<const char*, Records*>, 9> lists = {{{"phdr", &h->phdr},
                                                                  {"pbag", &h->pbag},
                                                                  {"pmod", &h->pmod},
                                                                  {"pgen", &h->pgen},
                                                                  {"inst", &h->inst},
                                                                  {"ibag", &h->ibag},
                                                                  {"imod", &h->imod},
                                                                  {"igen", &h->igen},
                                                                  {"shdr", &h->shdr}}};
  const std::array<std::size_t, 9> sizes = {38, 4, 10, 4, 22, 4, 10, 4, 46};
  std::size_t at = 0;
  for (std::size_t i = 0; i < lists.size(); ++i) {
    if (pdta.size() - at < 8 || pdta.substr(at, 4) != lists[i].first) return false;
    const std::uint32_t size = Le32(pdta, at + 4);
    at += 8;
    if (size > pdta.size() - at || size % sizes[i] != 0 || size == 0) return false;
    *lists[i].second = {pdta.substr(at, size), sizes[i]};
    at += size;
  }
  return at == pdta.size();
}

// One level of the hydra: presets or instruments, whose zones hold generators and modulators,
// and the generator in a zone that names an item of the level below.
struct Level {
  const Records& items;
  std::size_t bagAt;  // where an item's first zone stands in its record
  const Records& bags;
  const Records& gens;
  const Records& mods;
  std::uint16_t link;

  std::size_t FirstBag(std::size_t item) const { return Le16(items[item], bagAt); }
  std::size_t FirstGen(std::size_t bag) const { return Le16(bags[bag], 0); }
  std::size_t FirstMod(std::size_t bag) const { return Le16(bags[bag], 2); }

  // Every index ascends and stays inside the list it points into.
  bool Ordered() const {
    for (std::size_t i = 0; i + 1 < items.Count(); ++i)
      if (FirstBag(i) > FirstBag(i + 1)) return false;
    if (FirstBag(items.Count() - 1) >= bags.Count()) return false;
    for (std::size_t b = 0; b + 1 < bags.Count(); ++b)
      if (FirstGen(b) > FirstGen(b + 1) || FirstMod(b) > FirstMod(b + 1)) return false;
    return FirstGen(bags.Count() - 1) < gens.Count() && FirstMod(bags.Count() - 1) < mods.Count();
  }

  // The generator that names the item below: the zone's first link, as the generators after it
  // do not count.
  std::optional<std::size_t> LinkOf(std::size_t bag) const {
    for (std::size_t g = FirstGen(bag); g < FirstGen(bag + 1); ++g)
      if (Le16(gens[g], 0) == link) return g;
    return std::nullopt;
  }

  // The notes a zone plays: its key range counts when no generator comes before it, its velocity
  // range when only key ranges do; a range anywhere else does not count, as FluidSynth reads it.
  bool Plays(std::size_t bag, const NoteOn& note) const {
    int keyLo = 0, keyHi = 127, velLo = 0, velHi = 127;
    bool keysSeen = false;
    for (std::size_t g = FirstGen(bag); g < FirstGen(bag + 1); ++g) {
      const std::uint16_t oper = Le16(gens[g], 0);
      const int lo = static_cast<unsigned char>(gens[g][2]);
      const int hi = static_cast<unsigned char>(gens[g][3]);
      if (oper == kKeyRangeGenerator && g == FirstGen(bag)) {
        keyLo = lo;
        keyHi = hi;
        keysSeen = true;
      } else if (oper == kVelocityRangeGenerator) {
        velLo = lo;
        velHi = hi;
        break;
      } else if (oper != kKeyRangeGenerator || !keysSeen) {
        break;
      }
    }
    return note.first >= keyLo && note.first <= keyHi && note.second >= velLo &&
           note.second <= velHi;
  }

  // Of the kept items, the zones that a note of theirs plays (and an item's first zone, and zones
  // that name nothing, which FluidSynth reads apart), the items below those zones use, and (when
  // below is given) the notes that reach each of them; false when a zone names an item that is
  // not there.
  bool ChooseZones(const std::vector<std::size_t>& kept, const std::vector<const Notes*>& notesOf,
                   std::vector<bool>* keepBag, std::vector<bool>* used,
                   std::vector<Notes>* below) const {
    for (std::size_t i : kept)
      for (std::size_t b = FirstBag(i); b < FirstBag(i + 1); ++b) {
        const std::optional<std::size_t> linkAt = LinkOf(b);
        Notes reaching;
        for (const NoteOn& note : *notesOf[i])
          if (Plays(b, note)) reaching.insert(note);
        (*keepBag)[b] = b == FirstBag(i) || !linkAt || !reaching.empty();
        if (!(*keepBag)[b] || !linkAt) continue;
        const std::size_t to = Le16(gens[*linkAt], 2);
        if (to >= used->size()) return false;
        (*used)[to] = true;
        if (below) (*below)[to].insert(reaching.begin(), reaching.end());
      }
    return true;
  }

  // The kept items with their kept zones and the terminal records, each zone's link renumbered
  // through renumber.
  void Write(const std::vector<std::size_t>& kept, const std::vector<bool>& keepBag,
             const std::vector<std::uint32_t>& renumber, std::array<std::string, 4>* out) const {
    std::string &outItems = (*out)[0], &outBags = (*out)[1], &outGens = (*out)[2],
                &outMods = (*out)[3];
    auto writeBag = [&](std::string_view record) {
      std::string bag(record);
      Put16(bag, 0, static_cast<std::uint32_t>(outGens.size() / gens.size));
      Put16(bag, 2, static_cast<std::uint32_t>(outMods.size() / mods.size));
      outBags += bag;
    };
    for (std::size_t i : kept) {
      std::string item(items[i]);
      Put16(item, bagAt, static_cast<std::uint32_t>(outBags.size() / bags.size));
      outItems += item;
      for (std::size_t b = FirstBag(i); b < FirstBag(i + 1); ++b) {
        if (!keepBag[b]) continue;
        writeBag(bags[b]);
        const std::optional<std::size_t> linkAt = LinkOf(b);
        for (std::size_t g = FirstGen(b); g < FirstGen(b + 1); ++g) {
          std::string gen(gens[g]);
          if (g == linkAt) Put16(gen, 2, renumber[Le16(gen, 2)]);
          outGens += gen;
        }
        for (std::size_t m = FirstMod(b); m < FirstMod(b + 1); ++m) outMods += mods[m];
      }
    }
    std::string terminal(items.Last());
    Put16(terminal, bagAt, static_cast<std::uint32_t>(outBags.size() / bags.size));
    outItems += terminal;
    writeBag(bags.Last());
    outGens += gens.Last();
    outMods += mods.Last();
  }
};

// The marked indices in order, and the new index of each.
std::vector<std::size_t> Kept(const std::vector<bool>& marked,
                              std::vector<std::uint32_t>* renumber) {
  std::vector<std::size_t> kept;
  renumber->assign(marked.size(), 0);
  for (std::size_t i = 0; i < marked.size(); ++i)
    if (marked[i]) {
      (*renumber)[i] = static_cast<std::uint32_t>(kept.size());
      kept.push_back(i);
    }
  return kept;
}

// The stretch of sample points a sample is read from, in points of the sample data.
struct Stretch {
  std::uint32_t from = 0, to = 0;
};

// LIST chunk at *at of the given type: where its content starts and how long it is; *at moves on
// past it.
bool NextList(const FontBytes& font, off_t end, const char* type, off_t* at, off_t* content,
              std::uint32_t* size) {
  char head[12];
  if (end - *at < 12 || !font.read(static_cast<std::uint64_t>(*at), head, sizeof head))
    return false;
  const std::string_view h(head, sizeof head);
  const std::uint32_t listSize = Le32(h, 4);
  if (h.substr(0, 4) != "LIST" || h.substr(8, 4) != type || listSize < 4 ||
      listSize > end - *at - 8)
    return false;
  *content = *at + 12;
  *size = listSize - 4;
  *at = NextChunk(*at, listSize);
  return true;
}

// The major version of the SoundFont the INFO content names, or 0.
std::uint16_t MajorVersion(std::string_view info) {
  std::uint16_t version = 0;
  ForEachChunk(info, [&](const RiffChunk& chunk) {
    if (chunk.id != "ifil") return true;
    if (chunk.length == 4 && chunk.body.size() == 4) version = Le16(chunk.body, 0);
    return false;
  });
  return version;
}

}  // namespace

std::optional<SoundFontExcerpt> SoundFontExcerpt::Cut(const std::string& path,
                                                      const PresetChoice& choose) {
  std::optional<dos::ReadableFile> file = dos::ReadableFile::Open(path, kSoundFontFileBytes);
  if (!file) return std::nullopt;
  const std::uint64_t size = file->Size();
  const int fd = file->Release();
  SoundFontExcerpt excerpt(fd, FileBytes(fd, size));
  if (!excerpt.CutFrom(choose)) return std::nullopt;
  return excerpt;
}

std::optional<SoundFontExcerpt> SoundFontExcerpt::Cut(FontBytes source,
                                                      const PresetChoice& choose) {
  SoundFontExcerpt excerpt(-1, std::move(source));
  if (!excerpt.CutFrom(choose)) return std::nullopt;
  return excerpt;
}

bool SoundFontExcerpt::CutFrom(const PresetChoice& choose) {
  const auto size = static_cast<off_t>(source_.size);
  const auto read = [this](off_t at, void* to, std::size_t count) {
    return source_.read(static_cast<std::uint64_t>(at), to, count);
  };
  char riff[12];
  if (!read(0, riff, sizeof riff)) return false;
  const std::string_view r(riff, sizeof riff);
  if (r.substr(0, 4) != "RIFF" || r.substr(8, 4) != "sfbk" || Le32(r, 4) > size - 8) return false;
  const off_t end = 8 + static_cast<off_t>(Le32(r, 4));

  // INFO, the sample data and the hydra, in the order FluidSynth reads them.
  off_t at = 12, infoAt = 0, sdtaAt = 0, pdtaAt = 0;
  std::uint32_t infoSize = 0, sdtaSize = 0, pdtaSize = 0;
  const off_t infoList = at;
  if (!NextList(source_, end, "INFO", &at, &infoAt, &infoSize) ||
      !NextList(source_, end, "sdta", &at, &sdtaAt, &sdtaSize) ||
      !NextList(source_, end, "pdta", &at, &pdtaAt, &pdtaSize) || pdtaSize > kMaxHydraBytes)
    return false;
  std::string info(static_cast<std::size_t>(12 + infoSize + (infoSize & 1)), '\0');
  if (!read(infoList, info.data(), info.size()) ||
      MajorVersion(std::string_view(info).substr(12, infoSize)) != 2)
    return false;
  // The sample data is one smpl chunk: no 24-bit sm24 beside it.
  char smpl[8];
  if (sdtaSize < 8 || !read(sdtaAt, smpl, sizeof smpl)) return false;
  const std::uint32_t smplBytes = Le32(std::string_view(smpl, 8), 4);
  if (std::string_view(smpl, 4) != "smpl" || smplBytes % 2 != 0 || smplBytes != sdtaSize - 8)
    return false;
  const off_t points = sdtaAt + 8;
  const std::uint32_t pointCount = smplBytes / 2;
  std::string pdta(pdtaSize, '\0');
  Hydra h;
  if (!read(pdtaAt, pdta.data(), pdta.size()) || !SplitHydra(pdta, &h)) return false;
  const Level presetLevel{h.phdr, 24, h.pbag, h.pgen, h.pmod, kInstrumentGenerator};
  const Level instrumentLevel{h.inst, 20, h.ibag, h.igen, h.imod, kSampleGenerator};
  if (!presetLevel.Ordered() || !instrumentLevel.Ordered()) return false;

  // The presets chosen, the zones of theirs that the notes play, the instruments those zones use
  // and the zones of those that the notes play, the samples of those.
  const auto key = [&h](std::size_t preset) -> std::pair<int, int> {
    return {Le16(h.phdr[preset], 22), Le16(h.phdr[preset], 20)};
  };
  const std::size_t presetCount = h.phdr.Count() - 1, instrumentCount = h.inst.Count() - 1;
  for (std::size_t i = 0; i < presetCount; ++i) inFile_.insert(key(i));
  chosen_ = choose(inFile_);
  std::vector<bool> keepPreset(presetCount);
  std::vector<const Notes*> presetNotes(presetCount);
  for (std::size_t i = 0; i < presetCount; ++i) {
    const auto it = chosen_.find(key(i));
    keepPreset[i] = it != chosen_.end();
    if (keepPreset[i]) presetNotes[i] = &it->second;
  }
  std::vector<std::uint32_t> presetIndex, instrumentIndex, sampleIndex;
  const std::vector<std::size_t> keptPresets = Kept(keepPreset, &presetIndex);
  std::vector<bool> keepPresetBag(h.pbag.Count()), keepInstrumentBag(h.ibag.Count());
  std::vector<bool> useInstrument(instrumentCount), useSample(h.shdr.Count() - 1);
  std::vector<Notes> instrumentNotes(instrumentCount);
  if (!presetLevel.ChooseZones(keptPresets, presetNotes, &keepPresetBag, &useInstrument,
                               &instrumentNotes))
    return false;
  const std::vector<std::size_t> keptInstruments = Kept(useInstrument, &instrumentIndex);
  std::vector<const Notes*> notesOfInstrument(instrumentCount);
  for (std::size_t i = 0; i < instrumentCount; ++i) notesOfInstrument[i] = &instrumentNotes[i];
  if (!instrumentLevel.ChooseZones(keptInstruments, notesOfInstrument, &keepInstrumentBag,
                                   &useSample, nullptr))
    return false;
  const std::vector<std::size_t> keptSamples = Kept(useSample, &sampleIndex);

  // Each sample's points with its loop and the points around them; stretches that overlap are
  // read once, in the order of the file.
  std::vector<std::pair<Stretch, std::size_t>> stretches;
  for (std::size_t s : keptSamples) {
    const std::string_view rec = h.shdr[s];
    const std::uint32_t start = Le32(rec, 20), stop = Le32(rec, 24);
    const std::uint32_t loopStart = Le32(rec, 28), loopEnd = Le32(rec, 32);
    if ((Le16(rec, 44) & kRomOrCompressed) != 0 || start > stop || stop > pointCount) return false;
    std::uint32_t from = start, to = stop;
    for (std::uint32_t loopPoint : {loopStart, loopEnd})
      if (loopPoint <= pointCount) {
        from = std::min(from, loopPoint);
        to = std::max(to, loopPoint);
      }
    stretches.push_back({{from > kPointsBefore ? from - kPointsBefore : 0,
                          to + std::min(kPointsAfter, pointCount - to)},
                         s});
  }
  std::sort(stretches.begin(), stretches.end(),
            [](const auto& a, const auto& b) { return a.first.from < b.first.from; });
  std::vector<Stretch> blocks;
  std::vector<std::uint32_t> blockBase;  // where each block starts in the excerpt, in points
  std::vector<std::pair<std::size_t, std::size_t>> blockOf;  // sample, block
  std::uint32_t excerptPoints = 0;
  for (const auto& [stretch, sample] : stretches) {
    if (blocks.empty() || stretch.from > blocks.back().to) {
      if (!blocks.empty()) excerptPoints += blocks.back().to - blocks.back().from;
      blockBase.push_back(excerptPoints);
      blocks.push_back(stretch);
    }
    blocks.back().to = std::max(blocks.back().to, stretch.to);
    blockOf.emplace_back(sample, blocks.size() - 1);
  }
  if (!blocks.empty()) excerptPoints += blocks.back().to - blocks.back().from;

  std::array<std::string, 4> presetLists, instrumentLists;
  presetLevel.Write(keptPresets, keepPresetBag, instrumentIndex, &presetLists);
  instrumentLevel.Write(keptInstruments, keepInstrumentBag, sampleIndex, &instrumentLists);
  std::string shdr;
  std::vector<std::string> sampleRecords(keptSamples.size());
  for (const auto& [sample, block] : blockOf) {
    std::string rec(h.shdr[sample]);
    // A loop point past the sample data stays past it: FluidSynth sets such a loop to the sample.
    for (std::size_t field : {20, 24, 28, 32})
      if (Le32(rec, field) <= pointCount)
        Put32(rec, field, Le32(rec, field) - blocks[block].from + blockBase[block]);
    sampleRecords[sampleIndex[sample]] = std::move(rec);
  }
  for (const std::string& rec : sampleRecords) shdr += rec;
  shdr += h.shdr.Last();

  std::string hydra = "pdta";
  const std::array<std::pair<const char*, const std::string*>, 9> lists = {
      {{"phdr", &presetLists[0]},
       {"pbag", &presetLists[1]},
       {"pmod", &presetLists[3]},
       {"pgen", &presetLists[2]},
       {"inst", &instrumentLists[0]},
       {"ibag", &instrumentLists[1]},
       {"imod", &instrumentLists[3]},
       {"igen", &instrumentLists[2]},
       {"shdr", &shdr}}};
  for (const auto& [id, list] : lists)
    hydra += Chunk(id, static_cast<std::uint32_t>(list->size())) + *list;
  hydra = Chunk("LIST", static_cast<std::uint32_t>(hydra.size())) + hydra;

  // FluidSynth takes no SoundFont without sample data: one without samples has the points that
  // follow a sample, silent.
  const std::uint32_t silence = blocks.empty() ? kPointsAfter : 0;
  const std::uint64_t sampleBytes = (std::uint64_t{excerptPoints} + silence) * 2;
  std::string head = Chunk("RIFF", 0) + "sfbk" + info +
                     Chunk("LIST", static_cast<std::uint32_t>(4 + 8 + sampleBytes)) + "sdta" +
                     Chunk("smpl", static_cast<std::uint32_t>(sampleBytes));
  Put32(head, 4, static_cast<std::uint32_t>(head.size() + sampleBytes + hydra.size() - 8));
  Add(std::move(head));
  for (const Stretch& block : blocks)
    AddFromFile(points + off_t{block.from} * 2, std::uint64_t{block.to - block.from} * 2);
  if (silence > 0) Add(std::string(silence * 2, '\0'));
  Add(std::move(hydra));
  return true;
}

FontBytes SoundFontExcerpt::Bytes() const {
  return {size_,
          [this](std::uint64_t at, void* to, std::size_t count) { return Read(at, to, count); }};
}

SoundFontExcerpt::SoundFontExcerpt(SoundFontExcerpt&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      source_(std::move(other.source_)),
      chosen_(std::move(other.chosen_)),
      inFile_(std::move(other.inFile_)),
      pieces_(std::move(other.pieces_)),
      size_(std::exchange(other.size_, 0)) {}

SoundFontExcerpt::~SoundFontExcerpt() {
  if (fd_ >= 0) close(fd_);
}

void SoundFontExcerpt::Add(std::string bytes) {
  const std::uint64_t length = bytes.size();
  pieces_.push_back({size_, length, std::move(bytes), -1});
  size_ += length;
}

void SoundFontExcerpt::AddFromFile(off_t from, std::uint64_t length) {
  pieces_.push_back({size_, length, {}, from});
  size_ += length;
}

bool SoundFontExcerpt::Read(std::uint64_t at, void* to, std::size_t count) const {
  if (count > size_ || at > size_ - count) return false;
  if (count == 0) return true;
  auto* out = static_cast<char*>(to);
  // The last piece that starts at or before at, then the ones after it.
  auto piece =
      std::prev(std::upper_bound(pieces_.begin(), pieces_.end(), at,
                                 [](std::uint64_t a, const Piece& p) { return a < p.at; }));
  for (; count > 0; ++piece) {
    const std::uint64_t into = at - piece->at;
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(count, piece->length - into));
    if (piece->fromFile < 0) {
      std::memcpy(out, piece->bytes.data() + into, n);
    } else if (!source_.read(static_cast<std::uint64_t>(piece->fromFile) + into, out, n)) {
      return false;
    }
    out += n;
    at += n;
    count -= n;
  }
  return true;
}

}  // namespace velok::mci
