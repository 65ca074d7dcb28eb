#pragma once
// The MMSYSTEM stand-in: mciSendString with text commands, a device table kept by alias, and two
// devices chosen by the file's extension (deviceextensions.h): "waveaudio" (.WAV, .OGG, .OPUS,
// .FLAC and .MP3, decoded by libsndfile) and "sequencer" (.MID and .RMI, our own SMF scheduler
// driving FluidSynth). Sound leaves through one SDL2 audio output for the process, on which the
// devices play one after the other with no gap (output.h). Times are decimal milliseconds.
//
// Commands (words in any letter case; NAME is the alias, compared without case):
//   open PATH alias NAME [wait]          PATH: "quoted", or everything up to the last " alias "
//   set NAME time format ms [wait]
//   status NAME length|position|mode [wait]   mode: playing, paused or stopped
//   play NAME [from N] [to N] [repeat] [wait] [notify]
//                                        returns at once unless wait is given; repeat
//                                        plays the source's loop (or the whole) without end
//   pause NAME [wait]    resume NAME [wait]    stop NAME [wait]
//   seek NAME to start|end|N [wait]
//   close NAME|all [wait]               all: waits until the output has played out and closed
// PATH is a DOS path in CP932, resolved through the drive map; a path that resolves inside no
// mapped drive names no file.
//
// "notify" on a play asks to be told when the device finishes: it has played to its end by
// itself, that is, handed all of it to the output, which still plays the last of it. A later play,
// pause, resume, stop, seek or close of the device cancels it, as MCI's "superseded" and "aborted"
// would: nothing is told of that play then.

#include <cstdint>
#include <functional>
#include <string>

namespace velok::mci {

// Result codes, numbered as MMSYSTEM numbers them; 0 is success.
enum : unsigned {
  mciOk = 0,
  mciErrInvalidDeviceId = 257,
  mciErrUnrecognizedKeyword = 259,
  mciErrUnrecognizedCommand = 261,
  mciErrHardware = 262,
  mciErrInvalidDeviceName = 263,
  mciErrDeviceOpen = 265,
  mciErrCannotLoadDriver = 266,
  mciErrMissingCommandString = 267,
  mciErrMissingParameter = 273,
  mciErrBadInteger = 274,
  mciErrFileNotFound = 275,
  mciErrExtensionNotFound = 281,
  mciErrOutOfRange = 282,
  mciErrDuplicateAlias = 289,
  mciErrNoClosingQuote = 294,
  mciErrInvalidFile = 296,
  mciErrBadTimeFormat = 293,
  mciErrSequencerInUse = 337,
};

// Runs one command. The reply (a number or a mode word) is cut to returnSize - 1 bytes and stored
// in *returnBuffer when it is given. callbackWindow is the value a notification of this command
// is told with (see "notify"); the program chooses it.
unsigned mciSendString(const std::string& command, std::string* returnBuffer, unsigned returnSize,
                       std::uintptr_t callbackWindow);

// The program's handler of notifications, set once: called with the callbackWindow of the play
// that asked for it. It is called on any thread (the output's thread as a rule, the caller's for a
// play that has nothing left to play), with locks of the device held: it must not send commands
// or wait, only post to its own thread.
using NotifyHandler = std::function<void(std::uintptr_t callbackWindow)>;
void SetNotifyHandler(NotifyHandler handler);

// The volume of the sound output, one for every device as the sound card's wave and MIDI volume
// is: 0 (silent) to 1 (the file's own level, at start). Devices open and opened later play at it.
// A value outside is taken as the nearer end; one that is no number is ignored.
void SetOutputVolume(double volume);
double OutputVolume();

}  // namespace velok::mci
