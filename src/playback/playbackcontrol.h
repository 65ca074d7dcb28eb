#pragma once
// Playback control: opening and starting the chosen file (Timer11), polling its position once a
// second and ending it (Timer3), the time labels, and the one place the device commands are sent.
// The one device is always the alias "Zorpa".

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace velok {

class TForm1;

class PlaybackControl {
 public:
  explicit PlaybackControl(TForm1& form);

  void Timer11Timer();
  void Timer3Timer();

  // Sends one command text through MciCommand; MciReturn and MciResult hold the answer.
  std::uint16_t Send(std::string_view command);

  // "Open" + the path as one quoted file name + " alias Zorpa wait"; empty when the path cannot
  // be passed as one file name (it holds a double quote, or the command would pass 255 bytes).
  static std::string OpenCommand(std::string_view path);

  // Timer3's interval while polling (1000 ms) and while a stop is awaited (500 ms).
  int PollInterval() const { return pollMs_; }
  int QuickPollInterval() const { return quickPollMs_; }
  // Tests run the chain faster with shorter intervals; the program never calls this.
  void SetPollIntervals(int pollMs, int quickPollMs);

  // Called with CurrentFile each time Timer11 has started a file (observers such as tests).
  std::function<void(const std::string&)> FileStarted;

 private:
  void GiveUpFile();
  TForm1& f_;
  int pollMs_ = 1000;
  int quickPollMs_ = 500;
};

}  // namespace velok
