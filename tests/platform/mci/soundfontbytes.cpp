/*
 * Builds RIFF images as byte strings from the inside out: integers are packed low byte first,
 * bodies are wrapped into chunks, and chunks are nested into a SoundFont or an RMI file. The
 * record lists of a SoundFont refer to each other by index, so they are filled side by side in one
 * loop and closed together. The sparse writer then takes a finished RMI image, raises the lengths
 * that enclose the samples and leaves a gap in the file.
 */
#include "soundfontbytes.h"

#include <cmath>
#include <fstream>
#include <numbers>

#include <sys/resource.h>

#include "platform/mci/riff.h"

namespace velok::test {

namespace {

// One cycle of the waves in samples, and the rate that makes it middle C (261.63 Hz).
constexpr int kCycle = 100;
constexpr std::uint32_t kSampleRate = 26163;
constexpr int kCycles = 20;
// The zero samples the format wants after each sample's end.
constexpr int kPadSamples = 46;
constexpr std::uint16_t kInstrumentGen = 41, kSampleModesGen = 54, kSampleIdGen = 53;

// A name field of 20 bytes.
std::string Name(const std::string& name) {
  // Cutting at 19 keeps at least one zero at the end of the field, however long the name.
  std::string field = name.substr(0, 19);
  field.resize(20, '\0');
  return field;
}

std::string Gen(std::uint16_t oper, std::uint16_t amount) {
  return Le(oper, 2) + Le(amount, 2);
}

std::string WaveSamples(Wave wave) {
  std::string bytes;
  for (int i = 0; i < kCycle * kCycles; ++i) {
    const int at = i % kCycle;
    const double v = wave == Wave::kSquare ? (at < kCycle / 2 ? 1.0 : -1.0)
                                           : std::sin(2 * std::numbers::pi * at / kCycle);
    bytes += Le(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 12000))), 2);
  }
  return bytes + std::string(2 * kPadSamples, '\0');
}

// Adds n to the 32-bit length at.
void Lengthen(std::string& bytes, std::size_t at, std::uint32_t n) {
  const std::uint32_t length = mci::Le32(bytes, at) + n;
  bytes.replace(at, 4, Le(length, 4));
}

}  // namespace

std::string Le(std::uint32_t value, int bytes) {
  std::string out;
  // Takes at most 4 bytes, as a shift by 32 or more is undefined. Le(26163, 2) is 0x6633 and gives
  // 33 66.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
  return out;
}

std::string Chunk(const std::string& id, const std::string& body) {
  // The length leaves out the pad byte: a body of 5 bytes records 5 but takes 14 with its header
  // and pad.
  return id + Le(static_cast<std::uint32_t>(body.size()), 4) + body +
         (body.size() % 2 ? std::string(1, '\0') : std::string());
}

std::string RmiCarrying(const std::string& smf, const std::string& soundFont) {
  return Chunk("RIFF", "RMID" + Chunk("data", smf) + soundFont);
}

std::string SmallSoundFont(const std::vector<SmallPreset>& presets) {
  const auto n = static_cast<std::uint32_t>(presets.size());
  const std::uint32_t length = kCycle * kCycles;
  // Preset i has one zone of instrument i, which has one zone of sample i.
  std::string samples, phdr, pbag, pgen, inst, ibag, igen, shdr;
  for (std::uint32_t i = 0; i < n; ++i) {
    const SmallPreset& p = presets[i];
    const std::uint32_t start = i * (length + kPadSamples);
    samples += WaveSamples(p.wave);
    phdr += Name("preset" + std::to_string(i)) + Le(static_cast<std::uint32_t>(p.program), 2) +
            Le(static_cast<std::uint32_t>(p.bank), 2) + Le(i, 2) + std::string(12, '\0');
    pbag += Le(i, 2) + Le(0, 2);
    pgen += Gen(kInstrumentGen, static_cast<std::uint16_t>(i));
    inst += Name("instrument" + std::to_string(i)) + Le(i, 2);
    // Instrument zones have two generators each, so zone i starts at 2 * i; preset zones have one
    // and start at i.
    ibag += Le(2 * i, 2) + Le(0, 2);
    // The format wants the sample ID last in an instrument zone. Mode 1 loops the sample
    // continuously.
    igen += Gen(kSampleModesGen, 1) + Gen(kSampleIdGen, static_cast<std::uint16_t>(i));
    // Sample 1 starts at 2046, ends at 4046 and loops from 2146 to 3946: 18 whole cycles, so the
    // seam falls at the same phase.
    shdr += Name("sample" + std::to_string(i)) + Le(start, 4) + Le(start + length, 4) +
            Le(start + kCycle, 4) + Le(start + length - kCycle, 4) + Le(kSampleRate, 4) +
            Le(60, 1) + Le(0, 1) + Le(0, 2) + Le(1, 2);  // mono
  }
  // Each list ends with its terminal record.
  phdr += Name("EOP") + Le(0, 4) + Le(n, 2) + std::string(12, '\0');
  // A zone ends where the next record's index begins, so this record closes the last one. With two
  // presets it holds 2 here and 4 in ibag.
  pbag += Le(n, 2) + Le(0, 2);
  pgen += Gen(0, 0);
  inst += Name("EOI") + Le(n, 2);
  ibag += Le(2 * n, 2) + Le(0, 2);
  igen += Gen(0, 0);
  shdr += Name("EOS") + std::string(26, '\0');
  const std::string info = Chunk("ifil", Le(2, 2) + Le(1, 2)) +
                           Chunk("isng", std::string("EMU8000\0", 8)) +
                           Chunk("INAM", std::string("Small\0", 6));
  const std::string pdta =
      Chunk("phdr", phdr) + Chunk("pbag", pbag) + Chunk("pmod", std::string(10, '\0')) +
      Chunk("pgen", pgen) + Chunk("inst", inst) + Chunk("ibag", ibag) +
      Chunk("imod", std::string(10, '\0')) + Chunk("igen", igen) + Chunk("shdr", shdr);
  return Chunk("RIFF", "sfbk" + Chunk("LIST", "INFO" + info) +
                           Chunk("LIST", "sdta" + Chunk("smpl", samples)) +
                           Chunk("LIST", "pdta" + pdta));
}

void WriteWithSilence(const std::string& path, std::string rmi, std::uint32_t silence) {
  // Searching from 12 passes over the outer header. The SMF must not contain "RIFF" itself, or the
  // wrong place is found.
  const std::size_t font = rmi.find("RIFF", 12), sdta = rmi.find("sdtasmpl", font);
  const std::size_t samplesEnd = sdta + 12 + mci::Le32(rmi, sdta + 8);
  // These lengths belong to the outer RIFF, the SoundFont's RIFF, its sdta list and the smpl
  // chunk. samplesEnd is taken first, from the old length. No pad byte is added, so silence has to
  // be even.
  for (std::size_t at : {std::size_t{4}, font + 4, sdta - 4, sdta + 8}) Lengthen(rmi, at, silence);
  std::ofstream out(path, std::ios::binary);
  out.write(rmi.data(), static_cast<std::streamsize>(samplesEnd));
  out.seekp(static_cast<std::streamoff>(samplesEnd + silence));
  out.write(rmi.data() + samplesEnd, static_cast<std::streamsize>(rmi.size() - samplesEnd));
}

long PeakResidentKib() {
  // Linux gives ru_maxrss in KiB. It is a high-water mark and does not fall when memory is freed.
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return r.ru_maxrss;
}

}  // namespace velok::test
