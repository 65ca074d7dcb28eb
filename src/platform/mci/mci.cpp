#include "platform/mci/mci.h"
#include "platform/dos/asciicase.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>

#include <sys/stat.h>

#include "platform/dos/dos.h"
#include "platform/mci/command.h"
#include "platform/mci/deviceextensions.h"
#include "platform/mci/notice.h"
#include "platform/mci/output.h"
#include "platform/mci/player.h"
#include "platform/mci/sequencersource.h"
#include "platform/mci/wavesource.h"

namespace velok::mci {

namespace {

// Devices by alias in lower case. One mutex: commands may come from any one thread at a time.
std::mutex& TableMutex() {
  static std::mutex m;
  return m;
}
// Never destroyed: a device still open at exit keeps its audio thread running until the process
// ends, so its player must outlive every static destructor.
std::map<std::string, std::unique_ptr<Player>>& Devices() {
  static auto* devices = new std::map<std::string, std::unique_ptr<Player>>;
  return *devices;
}

// Each device's notification, by the same key. Shared with the device's finished hook, which may
// still run on its audio thread while the device closes.
std::map<std::string, std::shared_ptr<Notice>>& Notices() {
  static auto* notices = new std::map<std::string, std::shared_ptr<Notice>>;
  return *notices;
}

// The device of a path by its file name's extension, as MCI's extension table chooses it.
DeviceType KindOf(const std::string& path) {
  std::size_t dot = path.find_last_of('.');
  std::size_t sep = path.find_last_of("\\/");
  if (dot == std::string::npos || (sep != std::string::npos && sep > dot)) return DeviceType::None;
  return DeviceTypeOf(std::string_view(path).substr(dot + 1));
}

unsigned Open(const Command& cmd) {
  std::string alias = cmd.path;
  for (std::size_t i = 0; i < cmd.args.size(); ++i) {
    if (cmd.args[i] == "alias" && i + 1 < cmd.args.size()) {
      alias = cmd.args[++i];
    } else {
      return mciErrUnrecognizedKeyword;
    }
  }
  std::string key = dos::AsciiLower(alias);
  if (Devices().count(key)) return mciErrDuplicateAlias;
  DeviceType kind = KindOf(cmd.path);
  if (kind == DeviceType::None) return mciErrExtensionNotFound;
  // The path is a DOS path, resolved as every other part of the program resolves it: a leading
  // "/" is the root of the current drive, never the host's.
  std::optional<std::string> host = dos::ToHostPath(cmd.path);
  struct stat st {};
  if (!host || stat(host->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return mciErrFileNotFound;
  unsigned error = mciErrInvalidFile;
  std::unique_ptr<Source> source = kind == DeviceType::WaveAudio
                                       ? OpenWaveSource(*host, &error)
                                       : OpenSequencerSource(*host, &error);
  if (!source) return error;
  auto player = std::make_unique<Player>(std::move(source));
  auto notice = std::make_shared<Notice>();
  player->SetFinished([notice] { notice->Fire(); });
  Notices()[key] = std::move(notice);
  Devices()[key] = std::move(player);
  return mciOk;
}

unsigned Status(Player& player, const Command& cmd, std::string* reply) {
  if (cmd.args.size() != 1)
    return cmd.args.empty() ? mciErrMissingParameter : mciErrUnrecognizedKeyword;
  const std::string& item = cmd.args[0];
  if (item == "length") {
    *reply = std::to_string(player.LengthMs());
  } else if (item == "position") {
    *reply = std::to_string(player.PositionMs());
  } else if (item == "mode") {
    Mode mode = player.CurrentMode();
    *reply = mode == Mode::Playing ? "playing" : mode == Mode::Paused ? "paused" : "stopped";
  } else {
    return mciErrUnrecognizedKeyword;
  }
  return mciOk;
}

unsigned Play(Player& player, const Command& cmd) {
  std::int64_t from = -1, to = -1;
  bool repeat = false;
  for (std::size_t i = 0; i < cmd.args.size(); ++i) {
    const std::string& word = cmd.args[i];
    if (word == "repeat") {
      repeat = true;
      continue;
    }
    if ((word != "from" && word != "to") || i + 1 >= cmd.args.size()) {
      return word == "from" || word == "to" ? mciErrMissingParameter : mciErrUnrecognizedKeyword;
    }
    std::optional<std::uint32_t> value = ParseNumber(cmd.args[++i]);
    if (!value) return mciErrBadInteger;
    (word == "from" ? from : to) = *value;
  }
  unsigned result = player.Play(from, to, repeat);
  if (result == mciOk && cmd.wait) result = player.WaitWhilePlaying();
  return result;
}

unsigned Seek(Player& player, const Command& cmd) {
  if (cmd.args.size() != 2 || cmd.args[0] != "to") return mciErrMissingParameter;
  const std::string& where = cmd.args[1];
  if (where == "start") {
    player.SeekMs(0);
  } else if (where == "end") {
    player.SeekToEnd();
  } else if (std::optional<std::uint32_t> ms = ParseNumber(where)) {
    player.SeekMs(*ms);
  } else {
    return mciErrBadInteger;
  }
  return mciOk;
}

// Milliseconds are the only unit, so an accepted format changes nothing and no state is kept.
unsigned SetFormat(const Command& cmd) {
  if (cmd.args.size() == 3 && cmd.args[0] == "time" && cmd.args[1] == "format") {
    return cmd.args[2] == "ms" || cmd.args[2] == "milliseconds" ? mciOk : mciErrBadTimeFormat;
  }
  return mciErrUnrecognizedKeyword;
}

unsigned Close(const Command& cmd) {
  std::map<std::string, std::unique_ptr<Player>> closing;
  const bool all = dos::AsciiLower(cmd.name) == "all";
  if (all) {
    closing.swap(Devices());
  } else {
    auto it = Devices().find(dos::AsciiLower(cmd.name));
    if (it == Devices().end()) return mciErrInvalidDeviceName;
    closing.insert(Devices().extract(it));
  }
  // A device closed before its end tells nothing of it.
  for (const auto& [key, player] : closing) {
    if (const auto notice = Notices().find(key); notice != Notices().end()) {
      notice->second->Cancel();
      Notices().erase(notice);
    }
  }
  if (!all) return mciOk;  // what the device finished plays on as `closing` goes
  closing.clear();
  // Nothing is left open: what still sounds fades, and the output closes once it has been heard.
  Output::Get().Quiet();
  return mciOk;
}

// A play asking for a notification arms it once the device plays this play's content, so that
// the end of the play it supersedes is never taken for its own; an end that came before the arm
// (the device was quicker, or the play waited for it) is told at once.
unsigned PlayNotified(Player& player, Notice& notice, const Command& cmd,
                      std::uintptr_t callbackWindow) {
  const unsigned result = Play(player, cmd);
  if (result != mciOk || !cmd.notify) return result;
  notice.Arm(callbackWindow);
  if (player.CurrentMode() != Mode::Playing) notice.Fire();
  return result;
}

unsigned Run(const Command& cmd, std::string* reply, std::uintptr_t callbackWindow) {
  if (cmd.verb == "open") return Open(cmd);
  if (cmd.verb == "close") return Close(cmd);
  static const char* const kDeviceVerbs[] = {"set",    "status", "play", "pause",
                                             "resume", "stop",   "seek"};
  if (std::find(std::begin(kDeviceVerbs), std::end(kDeviceVerbs), cmd.verb) ==
      std::end(kDeviceVerbs)) {
    return mciErrUnrecognizedCommand;
  }
  auto it = Devices().find(dos::AsciiLower(cmd.name));
  if (it == Devices().end()) return mciErrInvalidDeviceName;
  Player& player = *it->second;
  if (cmd.verb == "set") return SetFormat(cmd);
  if (cmd.verb == "status") return Status(player, cmd, reply);
  // Every other command supersedes the notification of an earlier play.
  Notice& notice = *Notices().at(it->first);
  notice.Cancel();
  if (cmd.verb == "play") return PlayNotified(player, notice, cmd, callbackWindow);
  if (cmd.verb == "seek") return Seek(player, cmd);
  if (!cmd.args.empty()) return mciErrUnrecognizedKeyword;
  if (cmd.verb == "pause") player.Pause();
  if (cmd.verb == "resume") player.Resume();
  if (cmd.verb == "stop") player.Stop();
  return mciOk;
}

}  // namespace

unsigned mciSendString(const std::string& command, std::string* returnBuffer, unsigned returnSize,
                       std::uintptr_t callbackWindow) {
  std::string reply;
  unsigned error = mciOk;
  {
    std::lock_guard lock(TableMutex());
    std::optional<Command> cmd = ParseCommand(command, &error);
    if (cmd) error = Run(*cmd, &reply, callbackWindow);
  }
  if (returnBuffer)
    *returnBuffer = returnSize > 0 ? reply.substr(0, returnSize - 1) : std::string();
  return error;
}

}  // namespace velok::mci
