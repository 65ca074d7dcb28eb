#pragma once
// The information line under the folder views: name, size, date, weekday and attributes of the
// file last clicked in one of the six file lists, the one-shot flag of the list mouse handlers,
// and the play-bar toggle on Label4.

#include <QObject>
#include <cstdint>
#include <string>

namespace velok {

class TForm1;
class TListBox;

class InfoLine : public QObject {
 public:
  explicit InfoLine(TForm1& form);

  void ListBox4Click(TListBox* list);
  void ListBox4MouseDown();
  void ListBox4MouseUp();
  void Label4Click();

  // " yy/mm/dd ddd hh:mm:ss " of a DOS date << 16 | time.
  static std::string DateText(std::uint32_t dosDateTime);
  // "rsha" with a space for each attribute bit that is clear.
  static std::string AttributeText(std::uint8_t attr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TForm1& f_;
};

}  // namespace velok
