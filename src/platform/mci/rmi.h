#pragma once
// RMI files: a Standard MIDI File in a RIFF RMID container, which may carry its own instruments
// as a SoundFont (SF2 or SF3, the SF2 RMIDI form) with the bank offset of its INFO list's DBNK
// chunk, or as a DLS bank (the older MMA form). Other chunks (DISP, metadata) are passed over.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mci/fontbytes.h"

namespace velok::mci {

// Whether the bytes are a RIFF RMID file.
bool IsRmi(std::string_view bytes);

// Where an RMI file's SoundFont lies in it: the whole RIFF sfbk chunk, and its bank offset.
struct RmiSoundFontAt {
  std::uint64_t at = 0;
  std::uint64_t size = 0;
  int bankOffset = 1;  // DBNK, or 1 when the INFO list has none
};

struct RmiContents {
  std::string smf;  // the first data chunk's body
  // nullopt when the file has none, carries a DLS bank, or whose DBNK is not a two-byte number
  // of 0 to 127 (which rejects the bank).
  std::optional<RmiSoundFontAt> soundFont;
  std::vector<std::string> info;  // the bodies of its INFO lists after their type, in order
};

// The SMF of the RIFF RMID file that file reads, and where its SoundFont lies, which is not read;
// nullopt when it is not RIFF RMID or cannot be read.
std::optional<RmiContents> ReadRmi(const FontBytes& file);

// The SMF inside an RMI file, or the bytes themselves when they are not RIFF RMID.
std::string UnwrapRmi(const std::string& bytes);

struct RmiSoundFont {
  std::string_view bytes;  // the whole RIFF sfbk chunk, inside the file's bytes
  int bankOffset = 1;      // DBNK, or 1 when the INFO list has none
};

// The SoundFont an RMI file carries; nullopt for a file that is not RMI, has none, carries a
// DLS bank, or whose DBNK is not a two-byte number of 0 to 127 (which rejects the bank).
std::optional<RmiSoundFont> RmiEmbeddedSoundFont(std::string_view bytes);

}  // namespace velok::mci
