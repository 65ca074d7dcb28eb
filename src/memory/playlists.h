#pragma once
// Playlists of other players in and out: M3U and M3U8 (with #EXTINF), PLS and XSPF are read into
// list entries, each host path becoming a DOS path through the drive map; a list is written as
// M3U8 (UTF-8, host paths) for them to read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "browser/listboxes.h"

class QWidget;

namespace velok::playlists {

// The host paths a playlist names, in its order. playlistHostPath is where the playlist lies:
// relative paths are taken from its folder, and its name ends in .pls or .xspf for those formats
// (the text itself tells them apart as well). Lines that name no local file (an http:// stream)
// come back empty, so that the caller counts them.
std::vector<std::string> HostPaths(std::string_view bytes, const std::string& playlistHostPath);

// What a read gives the list: the entries as DOS paths, and what was passed over.
struct Read {
  std::vector<std::string> entries;
  std::size_t outsideDrives = 0;  // no drive holds the file (or no local file at all)
  std::size_t tooLong = 0;        // the DOS path needs more than 255 bytes
  std::size_t pastLimit = 0;      // the list was full
  bool readable = true;           // false: the file could not be read or parsed
};
// Reads the playlist at hostPath for a list that holds room more entries.
Read ReadPlaylist(const std::string& hostPath, std::size_t room);

// The message that counts what a read passed over (CP932); empty when nothing was.
std::string PassedOverMessage(const Read& read);

// The M3U8 text of the entries; entries with no place on the host (their drive not mapped, or a
// folder on the way gone) are counted in unmapped and left out.
std::string M3u8Text(const std::vector<std::string>& dosEntries, std::size_t& unmapped);
// Writes the entries as M3U8 to hostPath, replacing any file there atomically. false on failure.
bool WritePlaylist(const std::string& hostPath, const std::vector<std::string>& dosEntries,
                   std::size_t& unmapped);

}  // namespace velok::playlists

namespace velok {

namespace dialogs {
class TMKBoxDlg;
}
struct ListState;
class MemoryLists;
class TListBox;
class Trash;

struct PlaylistControls {
  QWidget* window;                // holds the file dialogs
  TListBox *ListBox2, *ListBox8;  // the memory list on show (HIS among them) and its name view
  TListBox *ListBox6, *ListBox9;  // the trash and its name view
  QWidget* Panel4;                // "ﾒﾓﾘｰ設定中"
  ListBoxes Lists;                // the same lists by their ids
};

// The context menu's "プレイリストの読み込み…" and "プレイリストの書き出し…" on the memory list
// and the trash (over: the list box the menu was opened on, a name view standing for its list).
class Playlists {
 public:
  Playlists(const PlaylistControls& controls, ListState& lists, const std::uint8_t& lowerCaseNames,
            MemoryLists& memoryLists, Trash& trash, dialogs::TMKBoxDlg& messages);

  void ReadClick(TListBox* over);
  void WriteClick(TListBox* over);
  // The steps after the file dialog: the playlist at hostPath inserted at the list's current
  // entry, as a drop inserts; the list written to hostPath.
  void ReadInto(TListBox* over, const std::string& hostPath);
  void WriteFrom(TListBox* over, const std::string& hostPath);

 private:
  bool IsTrash(const TListBox* over) const;

  PlaylistControls ui_;
  ListState& lists_;
  const std::uint8_t& lowerCaseNames_;
  MemoryLists& memoryLists_;
  Trash& trash_;
  dialogs::TMKBoxDlg& messages_;
};

}  // namespace velok
