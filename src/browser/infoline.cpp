#include "browser/infoline.h"

#include <QDate>
#include <QEvent>
#include <QMouseEvent>

#include "browser/paths.h"
#include "core/form1.h"
#include "core/listbox.h"
#include "dialogs/uitext.h"
#include "platform/dos/dos.h"

namespace velok {

InfoLine::InfoLine(TForm1& form) : f_(form) {
  auto& ui = f_.ui;
  for (TListBox* list :
       {ui.ListBox4, ui.ListBox2, ui.ListBox8, ui.ListBox3, ui.ListBox6, ui.ListBox9}) {
    connect(list, &TListBox::Click, this, [this, list] { ListBox4Click(list); });
    // A left press on these lists starts the automatic dragging of entries and never reaches
    // the mouse handlers; the other buttons do.
    connect(list, &TListBox::MouseDown, this, [this](Qt::MouseButton button) {
      if (button != Qt::LeftButton) ListBox4MouseDown();
    });
    connect(list, &TListBox::MouseUp, this, [this](Qt::MouseButton button) {
      if (button != Qt::LeftButton) ListBox4MouseUp();
    });
  }
  ui.Label4->installEventFilter(this);
}

bool InfoLine::eventFilter(QObject* watched, QEvent* event) {
  if (watched == f_.ui.Label4 && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
      f_.ui.Label4->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
    Label4Click();
  return QObject::eventFilter(watched, event);
}

std::string InfoLine::DateText(std::uint32_t dosDateTime) {
  static constexpr const char* kDays[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  const std::uint32_t date = dosDateTime >> 16;
  const std::uint32_t time = dosDateTime & 0xFFFF;
  const int year = 1980 + static_cast<int>(date >> 9);
  const int month = static_cast<int>((date >> 5) & 0x0F);
  const int day = static_cast<int>(date & 0x1F);
  const QDate d(year, month, day);
  if (!d.isValid()) throw std::invalid_argument("bad DOS date");
  char buf[40];
  std::snprintf(buf, sizeof buf, " %02d/%02d/%02d %s %02u:%02u:%02u ", year % 100, month, day,
                kDays[d.dayOfWeek() - 1], time >> 11, (time >> 5) & 0x3F, (time & 0x1F) * 2);
  return buf;
}

std::string InfoLine::AttributeText(std::uint8_t attr) {
  return {attr & dos::faReadOnly ? 'r' : ' ', attr & dos::faSysFile ? 's' : ' ',
          attr & dos::faHidden ? 'h' : ' ', attr & dos::faArchive ? 'a' : ' '};
}

void InfoLine::ListBox4Click(TListBox* list) {
  auto& ui = f_.ui;
  auto& st = f_.st;
  st.ActiveList = list;
  const int i = list->ItemIndex();

  TListBox* worked = list;
  if (list == ui.ListBox2 || list == ui.ListBox8) {
    worked = ui.ListBox2;
    ui.ListBox2->SetTag(i);
    if (ui.SSN->isChecked()) ui.ListBox8->SetTag(i);
  } else if (list == ui.ListBox6 || list == ui.ListBox9) {
    worked = ui.ListBox6;
    ui.ListBox6->SetTag(i);
    if (ui.SSN->isChecked()) ui.ListBox9->SetTag(i);
  } else {
    list->SetTag(i);
  }

  if (st.IgnoreNextClick) {
    st.IgnoreNextClick = 0;
    return;
  }

  ui.Label3->setText(QStringLiteral("----------"));
  ui.Label4->setText(QStringLiteral(" yy/mm/dd day hh:mm:ss ----"));
  const int marker = worked->Tag();
  if (marker < 0 || marker >= worked->Count()) return;

  const std::string& item = worked->Item(marker);
  std::string name, path;
  if (worked == ui.ListBox3) {
    name = item;
    path = WithTrailingBackslash(st.WorkFolder.str()) + item;
  } else if (worked == ui.ListBox4) {
    name = item;
    path = WithTrailingBackslash(st.ListFolder.str()) + item;
  } else {
    path = item;
    name = FileNamePart(item);
  }
  ui.Label2->setText(Q(name));

  dos::SearchRec rec;
  const int found =
      dos::FindFirst(path, dos::faReadOnly | dos::faHidden | dos::faSysFile | dos::faArchive, rec);
  dos::FindClose(rec);
  if (found != dos::errNone) return;

  ui.Label3->setText(QString::number(rec.size));
  std::string dateText;
  try {
    dateText = DateText(rec.time);
  } catch (const std::exception&) {
    dateText = " yy/mm/dd ddd hh:mm:ss ";
  }
  ui.Label4->setText(Q(dateText + AttributeText(rec.attr)));
}

void InfoLine::ListBox4MouseDown() {
  f_.st.ListMousePressed = 1;
}

void InfoLine::ListBox4MouseUp() {
  auto& st = f_.st;
  st.IgnoreNextClick = st.ListMousePressed ? 1 : 0;
  st.ListMousePressed = 0;
}

void InfoLine::Label4Click() {
  if (f_.st.Playing) f_.ui.PanelBar->setVisible(f_.ui.PanelBar->isHidden());
}

}  // namespace velok
