/*
 * Points the process's environment at a private set of XDG folders for the life of one object,
 * then puts the old values back. The constructor saves the variables before it changes them, then
 * writes two recording scripts, their desktop entries and the list that makes those entries the
 * defaults for their MIME types. The editor methods later rewrite the same files in place. The
 * environment belongs to the whole process, so objects whose lives overlap must end in reverse
 * order of creation.
 */
#include "standindesktop.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tempdrives.h"

namespace velok::test {
namespace {

namespace fs = std::filesystem;

// What xdg-utils and GIO read to find a desktop and its applications; the desktop detection
// variables are unset, so that xdg-utils takes its own generic way.
// DISPLAY is named where none is, as xdg-utils' generic way opens a file only then; nothing here
// connects to it.
const char* const kVariables[StandInDesktop::kVariables] = {"XDG_CONFIG_HOME",
                                                            "XDG_DATA_HOME",
                                                            "XDG_DATA_DIRS",
                                                            "XDG_CONFIG_DIRS",
                                                            "XDG_CURRENT_DESKTOP",
                                                            "DESKTOP_SESSION",
                                                            "KDE_FULL_SESSION",
                                                            "GNOME_DESKTOP_SESSION_ID",
                                                            "BROWSER",
                                                            "DISPLAY"};
// Index of DISPLAY in kVariables; it must move with that entry.
constexpr int kDisplay = 9;

// Replaces the whole file if it exists, which lets the editor methods overwrite what the
// constructor wrote.
void Write(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A program that writes its arguments to record.
std::string Recorder(const std::string& path, const std::string& record) {
  // The arguments go to a .part file that is then renamed, so a test waiting for the record never
  // finds it half written.
  Write(path, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + ".part' && mv '" + record +
                  ".part' '" + record + "'\n");
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

}  // namespace

StandInDesktop::StandInDesktop(const TempDrives& drives) : root_(drives.Host("desktop")) {
  for (int i = 0; i < kVariables; ++i) {
    const char* value = std::getenv(velok::test::kVariables[i]);
    // An unset variable and an empty one both leave saved_ empty; had_ tells them apart for the
    // destructor.
    had_[i] = value != nullptr;
    if (value) saved_[i] = value;
    if (i != kDisplay) ::unsetenv(velok::test::kVariables[i]);
  }
  ::setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
  ::setenv("XDG_DATA_DIRS", (root_ + "/system").c_str(), 1);
  ::setenv("XDG_CONFIG_DIRS", (root_ + "/system").c_str(), 1);
  if (!had_[kDisplay]) ::setenv("DISPLAY", ":velok-stand-in", 1);
  // No application is written here, so those installed on the machine stay out of the lookup.
  fs::create_directories(root_ + "/system");
  WriteEntry("velok-test-editor.desktop", Recorder(root_ + "/bin/editor", EditorRecord()) + " %f",
             "text/plain;");
  WriteEntry("velok-test-browser.desktop",
             Recorder(root_ + "/bin/browser", BrowserRecord()) + " %u",
             "text/html;application/x-shellscript;text/x-shellscript;");
  Write(
      root_ + "/config/mimeapps.list",
      "[Default Applications]\ntext/plain=velok-test-editor.desktop\n"
      "text/html=velok-test-browser.desktop\napplication/x-shellscript=velok-test-browser.desktop\n"
      "text/x-shellscript=velok-test-browser.desktop\n");
}

StandInDesktop::~StandInDesktop() {
  for (int i = 0; i < kVariables; ++i) {
    if (had_[i])
      ::setenv(velok::test::kVariables[i], saved_[i].c_str(), 1);
    else
      ::unsetenv(velok::test::kVariables[i]);
  }
}

void StandInDesktop::WriteEntry(const std::string& id, const std::string& exec,
                                const std::string& types, const std::string& more) const {
  Write(root_ + "/data/applications/" + id, "[Desktop Entry]\nType=Application\nName=" + id +
                                                "\nExec=" + exec + "\nMimeType=" + types + "\n" +
                                                more);
}

// Both the entry and its default go; the rewritten list keeps only the browser's text/html line.
void StandInDesktop::RemoveEditor() const {
  fs::remove(root_ + "/data/applications/velok-test-editor.desktop");
  Write(root_ + "/config/mimeapps.list",
        "[Default Applications]\ntext/html=velok-test-browser.desktop\n");
}

// Overwrites the entry under the same id, so mimeapps.list still names it as the default, unlike
// after RemoveEditor.
void StandInDesktop::BreakEditor() const {
  WriteEntry("velok-test-editor.desktop", root_ + "/bin/no-such-editor %f", "text/plain;");
}

// The script from the constructor stays in place; only the entry changes, by the added Terminal
// line.
void StandInDesktop::MakeEditorTerminalOnly() const {
  WriteEntry("velok-test-editor.desktop", root_ + "/bin/editor %f", "text/plain;",
             "Terminal=true\n");
}

}  // namespace velok::test
