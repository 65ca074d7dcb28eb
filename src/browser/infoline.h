#pragma once
// The information line under the folder views: name, size, date, weekday and attributes of the
// file last clicked in one of the six file lists, and the one-shot flag of the list mouse
// handlers.

#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "browser/listboxes.h"
#include "platform/sjis/sjis.h"

class QDateTime;
class QLabel;

namespace velok {

struct BrowserState;
struct ListState;

struct InfoLineControls {
  QLabel* Label2;  // the file's name ("選択ファイル名"), its tool tip the whole name
  QLabel* Label3;  // its size in bytes ("ファイルサイズ")
  QLabel* Label4;  // its date, time and "rsha" ("ファイルの日付時間　属性の表示")
  // The file list, the memory list and its name view, the archive's entries, the trash and its
  // name view are the lists it shows the entries of.
  ListBoxes Lists;
};

class InfoLine : public QObject {
 public:
  InfoLine(const InfoLineControls& controls, ListState& lists, const BrowserState& browser,
           const ShortString& workFolder);

  // The list becomes the active one, its current item its position (and its name view's), and
  // the line shows that entry; EntryNotFound tells when it names no file.
  void ListBox4Click(ListId list);
  void ListBox4MouseDown();
  void ListBox4MouseUp();

  // " yy/mm/dd ddd hh:mm:ss " of a local time, and of a DOS date << 16 | time (nullopt for a
  // date that does not exist).
  static std::string DateText(const QDateTime& time);
  static std::optional<std::string> DateText(std::uint32_t dosDateTime);
  // "rsha" with a space for each attribute bit that is clear.
  static std::string AttributeText(std::uint8_t attr);

 private:
  // Label2 shows the whole characters of the name that fit, its tool tip the whole name.
  void ShowName(const std::string& name);

  InfoLineControls ui_;
  ListState& lists_;
  const BrowserState& browser_;
  const ShortString& workFolder_;
  QString nameHint_;  // Label2's own hint
};

}  // namespace velok
