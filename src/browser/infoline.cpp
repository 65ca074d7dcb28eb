#include "browser/infoline.h"

#include <QDateTime>
#include <QLabel>

#include "core/mainstate.h"
#include "platform/dos/dos.h"
#include "platform/dos/pathtext.h"
#include "ui/listbox.h"
#include "ui/text.h"

namespace velok {
namespace {

// " yy/mm/dd ddd hh:mm:ss " with English weekday names (1 = Monday), whatever the locale.
std::string Format(int year, int month, int day, int dayOfWeek, int hour, int minute, int second) {
  static constexpr const char* kDays[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  char buf[40];
  std::snprintf(buf, sizeof buf, " %02d/%02d/%02d %s %02d:%02d:%02d ", year % 100, month, day,
                kDays[dayOfWeek - 1], hour, minute, second);
  return buf;
}

}  // namespace

InfoLine::InfoLine(const InfoLineControls& controls, ListState& lists, const BrowserState& browser,
                   const ShortString& workFolder)
    : ui_(controls),
      lists_(lists),
      browser_(browser),
      workFolder_(workFolder),
      nameHint_(ui_.Label2->toolTip()) {
  for (const ListId id : {ListId::Files, ListId::Memory, ListId::MemoryNames, ListId::Archive,
                          ListId::Trash, ListId::TrashNames}) {
    TListBox* list = ui_.Lists[id];
    connect(list, &TListBox::Click, this, [this, id] { ListBox4Click(id); });
    // A left press on these lists starts the automatic dragging of entries and never reaches
    // the mouse handlers; the other buttons do.
    connect(list, &TListBox::MouseDown, this, [this](Qt::MouseButton button) {
      if (button != Qt::LeftButton) ListBox4MouseDown();
    });
    connect(list, &TListBox::MouseUp, this, [this](Qt::MouseButton button) {
      if (button != Qt::LeftButton) ListBox4MouseUp();
    });
  }
}

std::string InfoLine::DateText(const QDateTime& time) {
  const QDate d = time.date();
  const QTime t = time.time();
  return Format(d.year(), d.month(), d.day(), d.dayOfWeek(), t.hour(), t.minute(), t.second());
}

std::optional<std::string> InfoLine::DateText(std::uint32_t dosDateTime) {
  const std::uint32_t date = dosDateTime >> 16;
  const std::uint32_t time = dosDateTime & 0xFFFF;
  const QDate d(1980 + static_cast<int>(date >> 9), static_cast<int>((date >> 5) & 0x0F),
                static_cast<int>(date & 0x1F));
  if (!d.isValid()) return std::nullopt;
  return Format(d.year(), d.month(), d.day(), d.dayOfWeek(), static_cast<int>(time >> 11),
                static_cast<int>((time >> 5) & 0x3F), static_cast<int>((time & 0x1F) * 2));
}

std::string InfoLine::AttributeText(std::uint8_t attr) {
  return {attr & dos::faReadOnly ? 'r' : ' ', attr & dos::faSysFile ? 's' : ' ',
          attr & dos::faHidden ? 'h' : ' ', attr & dos::faArchive ? 'a' : ' '};
}

void InfoLine::ListBox4Click(ListId list) {
  lists_.ActiveList = list;
  const int i = ui_.Lists[list]->ItemIndex();

  // The entry becomes the current one of the list and of its name view.
  ListPositions& positions = lists_.Positions;
  ListId worked = list;
  if (list == ListId::Memory || list == ListId::MemoryNames) {
    worked = ListId::Memory;
    positions[ListId::Memory] = i;
    if (lists_.FileNamesOnly) positions[ListId::MemoryNames] = i;
  } else if (list == ListId::Trash || list == ListId::TrashNames) {
    worked = ListId::Trash;
    positions[ListId::Trash] = i;
    if (lists_.FileNamesOnly) positions[ListId::TrashNames] = i;
  } else {
    positions[list] = i;
  }

  // The click that ends a right-button press shows nothing.
  if (lists_.IgnoreNextClick) {
    lists_.IgnoreNextClick = false;
    return;
  }

  // No file found, until one is.
  lists_.EntryNotFound = true;
  ui_.Label3->setText(QStringLiteral("----------"));
  ui_.Label4->setText(QStringLiteral(" yy/mm/dd day hh:mm:ss ----"));
  const TListBox* box = ui_.Lists[worked];
  const int marker = positions[worked];
  if (marker < 0 || marker >= box->Count()) return;

  // The entry's name, and its full path: the archive's entries lie in the work folder, the file
  // list's in the listed folder, the other lists hold full paths.
  const std::string& item = box->Item(marker);
  std::string name, path;
  if (worked == ListId::Archive) {
    name = item;
    path = dos::WithTrailingBackslash(workFolder_.str()) + item;
  } else if (worked == ListId::Files) {
    name = item;
    path = dos::WithTrailingBackslash(browser_.ListFolder.str()) + item;
  } else {
    path = item;
    name = dos::FileNamePart(item);
  }
  ShowName(name);

  // Size, date and attributes of the file, when there is one: the name is looked up as it stands,
  // never as a pattern.
  dos::SearchRec rec;
  const int found = dos::FindFirst(
      path, dos::faReadOnly | dos::faHidden | dos::faSysFile | dos::faArchive | dos::searchLiteral,
      rec);
  dos::FindClose(rec);
  if (found != dos::errNone) return;

  lists_.EntryNotFound = false;
  ui_.Label3->setText(QString::number(rec.size));
  ui_.Label4->setText(
      Q(DateText(rec.time).value_or(" yy/mm/dd ddd hh:mm:ss ") + AttributeText(rec.attr)));
}

void InfoLine::ShowName(const std::string& name) {
  // A name wider than the label ends in an ellipsis after its last whole character, never in
  // half of one.
  QLabel* label = ui_.Label2;
  const QString whole = Q(name);
  label->setText(
      label->fontMetrics().elidedText(whole, Qt::ElideRight, label->contentsRect().width()));
  label->setToolTip(nameHint_ + u'\n' + whole);
}

void InfoLine::ListBox4MouseDown() {
  lists_.ListMousePressed = true;
}

void InfoLine::ListBox4MouseUp() {
  lists_.IgnoreNextClick = lists_.ListMousePressed;
  lists_.ListMousePressed = false;
}

}  // namespace velok
