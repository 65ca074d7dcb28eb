#pragma once
// A desktop of a test's own: the XDG folders in a temporary folder, with a stand-in text editor
// as the application for text/plain and a stand-in browser for text/html and scripts. Each
// writes the arguments it was given, one a line, to a file of its own when it runs. The real
// xdg-utils and GIO find them there.

#include <string>

namespace velok::test {

class TempDrives;

class StandInDesktop {
 public:
  // Under drives' root, in the folder "desktop"; the environment is restored at the end.
  explicit StandInDesktop(const TempDrives& drives);
  ~StandInDesktop();
  StandInDesktop(const StandInDesktop&) = delete;
  StandInDesktop& operator=(const StandInDesktop&) = delete;

  // The host files the editor and the browser write.
  std::string EditorRecord() const { return root_ + "/editor-opened"; }
  std::string BrowserRecord() const { return root_ + "/browser-opened"; }
  // No application for text/plain at all.
  void RemoveEditor() const;
  // The editor's entry names a program that is not there, so that it cannot be launched.
  void BreakEditor() const;
  // The editor runs in a terminal (as vim's and nano's entries do), which needs a terminal
  // emulator to start.
  void MakeEditorTerminalOnly() const;

 public:
  static constexpr int kVariables = 10;  // the environment variables it sets

 private:
  void WriteEntry(const std::string& id, const std::string& exec, const std::string& types,
                  const std::string& more = {}) const;
  std::string root_;
  std::string saved_[kVariables];
  bool had_[kVariables] = {};
};

}  // namespace velok::test
