// The MCI command parser over any text, an open command built around any path and alias, and any
// command text sent to the device table over a drive with a short WAV and a short MIDI file: a
// path comes back as the one file name it was, and "close all" leaves no device behind.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzzsupport.h"
#include "platform/dos/asciicase.h"
#include "platform/mci/command.h"
#include "platform/mci/mci.h"
#include "platform/mci/smfwriter.h"

namespace {

using namespace velok;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

void CheckParse(const std::string& text) {
  unsigned error = 0;
  const auto cmd = mci::ParseCommand(text, &error);
  if (!cmd) {
    FUZZ_CHECK(error != 0);
    return;
  }
  FUZZ_CHECK(!cmd->verb.empty() && cmd->verb == dos::AsciiLower(cmd->verb));
  FUZZ_CHECK(cmd->verb != "open" || !cmd->path.empty());
}

// "open "PATH" alias NAME" and, when the path allows it, the same without quotes.
void CheckOpenPath(const std::string& path, const std::string& alias, bool wait) {
  if (path.empty() || alias.empty() || path.find('"') != std::string::npos) return;
  for (const char c : alias)
    if (IsBlank(c)) return;
  const std::string tail = " alias " + alias + (wait ? " wait" : "");
  unsigned error = 0;
  const auto quoted = mci::ParseCommand("open \"" + path + "\"" + tail, &error);
  FUZZ_CHECK(quoted && quoted->path == path && quoted->wait == wait);
  FUZZ_CHECK(quoted->args.size() == 2 && quoted->args[0] == "alias" && quoted->args[1] == alias);
  // Unquoted, the path runs up to the last " alias ": one that holds the word is read otherwise.
  if (IsBlank(path.front()) || IsBlank(path.back()) ||
      dos::AsciiLower(path + " " + alias).find("alias") != std::string::npos)
    return;
  const auto plain = mci::ParseCommand("open " + path + tail, &error);
  FUZZ_CHECK(plain && plain->path == path && plain->args.size() == 2 && plain->args[1] == alias);
}

void MakeFiles() {
  static const bool made = [] {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const fuzz::FuzzDrive& drive = fuzz::FuzzDrive::Get();
    drive.Write("A.WAV", mci::WavPcm16(8000, 1, std::vector<std::int16_t>(80, 1000)));
    mci::SmfWriter smf(480);
    smf.Note(smf.AddTrack(), 0, 48, 0, 60, 100);
    drive.Write("B.MID", smf.Bytes());
    return true;
  }();
  static_cast<void>(made);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MakeFiles();
  FuzzedDataProvider input(data, size);
  const std::string path = input.ConsumeRandomLengthString(300);
  const std::string alias = input.ConsumeRandomLengthString(20);
  CheckOpenPath(path, alias, input.ConsumeBool());
  // Up to four commands to the device table, then everything closed.
  for (int i = 0; i < 4 && input.remaining_bytes() > 0; ++i) {
    const std::string text = input.ConsumeRandomLengthString(200);
    CheckParse(text);
    std::string reply = "old";
    mci::mciSendString(text, &reply, 30, 0);
    FUZZ_CHECK(reply.size() < 30);
  }
  FUZZ_CHECK(mci::mciSendString("close all wait", nullptr, 0, 0) == 0);
  std::string reply;
  FUZZ_CHECK(mci::mciSendString("status Zorpa mode", &reply, 30, 0) ==
             mci::mciErrInvalidDeviceName);
  return 0;
}
