#pragma once
// Program Manager, the desktop's keeper of program groups, reached as the program reached it:
// through DDE conversations with the service and topic "PROGMAN". It answers the request
// "GROUPS" with the group names, each followed by CR LF, and executes "[CreateGroup(name)]" and
// "[AddItem(command line,"title")]", one command to an execute; an item goes into the group
// created last.
//
// On this desktop a group is a submenu of the application menu and an item a desktop entry in
// it, as the freedesktop Desktop Menu standard has them, in the user's own folders:
//   $XDG_CONFIG_HOME/menus/applications-merged/velok-<group>.menu   the submenu
//   $XDG_DATA_HOME/desktop-directories/velok-<group>.directory      its name and icon
//   $XDG_DATA_HOME/applications/velok-<group>-<title>.desktop       an item of it
// <group> and <title> are the names escaped into letters, digits and "_": a name is data,
// whatever it holds, and nothing is written outside these folders and the icon theme (below).
// The desktop's main categories ("AudioVideo", "Utility", ...) are groups too: an item added to
// one goes into that category of the menu, without a submenu of its own.
//
// Names, commands and replies are CP932 bytes, as the program sends and reads them.

#include <QIcon>
#include <functional>
#include <optional>
#include <string>

namespace velok::progman {

enum class TDataMode { ddeAutomatic, ddeManual };

// The client side of a conversation, as the class library's TDdeClientConv has it.
class TDdeClientConv {
 public:
  TDdeClientConv() = default;
  TDdeClientConv(const TDdeClientConv&) = delete;
  TDdeClientConv& operator=(const TDdeClientConv&) = delete;
  ~TDdeClientConv() { CloseLink(); }

  // ddeAutomatic opens the conversation as soon as the link is set; ddeManual waits for OpenLink.
  TDataMode ConnectMode = TDataMode::ddeAutomatic;
  // The conversation's open event.
  std::function<void()> OnOpen;

  // Names the service and topic (closing an open conversation first).
  bool SetLink(const std::string& service, const std::string& topic);
  // false when no server answers for the link: Program Manager is "PROGMAN" / "PROGMAN", and it
  // answers while its folders can be written.
  bool OpenLink();
  void CloseLink();

  // The item's data as text; nullopt when the conversation is closed or the server has no such
  // item.
  std::optional<std::string> RequestData(const std::string& item);
  // true when the server accepted the command (also false when the conversation is closed). The
  // server here completes every command before it answers, so waitFlg changes nothing.
  bool ExecuteMacro(const std::string& command, bool waitFlg);

 private:
  std::string service_, topic_;
  bool open_ = false;
};

// The icon Program Manager shows for the items it adds. It took the icon from the program file;
// a program file here carries none, so the program hands over its own. The items name it "velok"
// in the icon theme; when no theme folder has one, adding an item writes it into the user's.
void SetProgramIcon(const QIcon& icon);

}  // namespace velok::progman
