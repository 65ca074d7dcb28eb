/*
 * Carries entries between the file list, the memory list and the trash by drag and drop. A
 * drag-over handler decides whether a source is welcome and, over a list, marks the insertion
 * point in the shared positions. The drop records its source and target and opens a menu, whose
 * choice reaches P0Click. That settles copy or move and which entries are selected, then
 * TransferEntries changes the lists. DragSource, DropTarget and MoveEntries carry the state
 * between these steps, so they must be set in this order.
 */
#include "memory/transfers.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <initializer_list>
#include <optional>

#include "core/listlimits.h"
#include "core/mainstate.h"
#include "dialogs/mkbox.h"
#include "memory/limitmessage.h"
#include "memory/longpaths.h"
#include "memory/memorylists.h"
#include "memory/trash.h"
#include "platform/dos/pathtext.h"
#include "ui/listbox.h"
#include "ui/waitcursor.h"

namespace velok {
namespace {

// The menu opens up and to the left of the mouse by half the main window's font height (19).
constexpr int kMenuOffset = 19 / 2;

// Drags from other programs lack this format and are turned away.
bool IsOurDrag(const QMimeData* mime) {
  return mime != nullptr && mime->hasFormat(TListBox::DragFormat());
}

}  // namespace

Transfers::Transfers(const TransferControls& controls, ListState& lists,
                     const BrowserState& browser, const std::uint8_t& lowerCaseNames,
                     MemoryLists& memoryLists, Trash& trash, dialogs::TMKBoxDlg& messages)
    : PopupMenu1(new QMenu(controls.window)),
      ui_(controls),
      lists_(lists),
      browser_(browser),
      lowerCaseNames_(lowerCaseNames),
      memoryLists_(memoryLists),
      trash_(trash),
      messages_(messages) {
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  const auto item = [this](const char* name, const char* caption) {
    QAction* a = PopupMenu1->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    return a;
  };
  P0 = item("P0", "移動　　（選択のみ）");
  P1 = item("P1", "コピー　（選択のみ）");
  PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N15"));
  P2 = item("P2", "すべて移動");
  P3 = item("P3", "すべてコピー");
  PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N16"));
  P4 = item("P4", "中止");
  // P4 gets no handler: choosing it just closes the menu, and the lists stay as they are.
  for (QAction* a : {P0, P1, P2, P3})
    QObject::connect(a, &QAction::triggered, PopupMenu1, [this, a] { P0Click(a); });

  // The drop opens the menu where it landed, once the drag machinery has finished with the drop.
  const auto dropLater = [this](QObject* target) {
    return [this, target](QObject* source, QPoint at) {
      // With the window as context, the call is dropped if the window is destroyed first.
      // Everything is captured by value, because it runs after the drop callback has returned.
      QTimer::singleShot(0, ui_.window,
                         [this, target, source, at] { ListBox2DragDrop(target, source, at); });
    };
  };
  // The file list can be dragged from but gets no drop target below.
  for (TListBox* l : {ui_.ListBox4, ui_.ListBox2, ui_.ListBox8, ui_.ListBox6, ui_.ListBox9})
    l->SetAutoDrag(true);
  for (TListBox* l : {ui_.ListBox2, ui_.ListBox8})
    l->SetDropTarget(
        [this, l](QObject* source, QPoint pos) { return ListBox2DragOver(source, l, pos); },
        dropLater(l));
  for (TListBox* l : {ui_.ListBox6, ui_.ListBox9})
    l->SetDropTarget(
        [this, l](QObject* source, QPoint pos) { return ListBox6DragOver(source, l, pos); },
        dropLater(l));

  // The trash icon: a left-button drag carries the whole trash; drops on it append.
  ui_.Image1->setAcceptDrops(true);
  // Holds where the left button went down, empty when no drag can start. It is shared because the
  // handler outlives this constructor and still needs it.
  auto pressed = std::make_shared<std::optional<QPoint>>();
  hooks_.push_back(std::make_unique<EventHook>(ui_.Image1, [this, pressed](QEvent* e) {
    switch (e->type()) {
      case QEvent::MouseButtonPress: {
        const auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::LeftButton) *pressed = m->position().toPoint();
        return false;
      }
      case QEvent::MouseMove: {
        const auto* m = static_cast<QMouseEvent*>(e);
        // Small movements during a click must not start a drag. With a start distance of 10, a
        // move by (4, -7) has length 11 and starts one.
        if (*pressed && (m->buttons() & Qt::LeftButton) &&
            (m->position().toPoint() - **pressed).manhattanLength() >=
                QApplication::startDragDistance()) {
          // Cleared before the drag starts, as exec does not return until the drag is over and a
          // further move must not start a second one.
          pressed->reset();
          StartIconDrag();
        }
        return false;
      }
      case QEvent::MouseButtonRelease:
        pressed->reset();
        return false;
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* d = static_cast<QDragMoveEvent*>(e);
        // QDragEnterEvent derives from QDragMoveEvent, so the one cast serves both events.
        // Returning true keeps the label from handling them itself.
        if (IsOurDrag(d->mimeData()) && Image1DragOver(d->source())) {
          // The action reported to Qt is fixed; whether entries are moved or copied is decided
          // later in the menu.
          d->setDropAction(Qt::MoveAction);
          d->accept();
        } else {
          d->ignore();
        }
        return true;
      }
      case QEvent::Drop: {
        auto* d = static_cast<QDropEvent*>(e);
        if (!IsOurDrag(d->mimeData())) return true;
        d->setDropAction(Qt::MoveAction);
        d->accept();
        // Source and position are read now, because the event no longer exists when the timer
        // fires.
        QObject* source = d->source();
        const QPoint at = ui_.Image1->mapToGlobal(d->position().toPoint());
        QTimer::singleShot(0, ui_.window,
                           [this, source, at] { ListBox2DragDrop(ui_.Image1, source, at); });
        return true;
      }
      default:
        return false;
    }
  }));
}

Transfers::~Transfers() = default;

void Transfers::StartIconDrag() {
  // Qt deletes the drag object after exec, and the drag owns its mime data, so neither is deleted
  // here. The handlers recognise the icon by the drag's source, not by the bytes stored under the
  // format.
  auto* drag = new QDrag(ui_.Image1);
  auto* mime = new QMimeData;
  mime->setData(TListBox::DragFormat(), QByteArrayLiteral("Image1"));
  drag->setMimeData(mime);
  drag->setPixmap(ui_.Image1->pixmap());
  drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

// Returns a reference, so callers assign through it to change the shared positions.
int& Transfers::PositionOf(const TListBox* list) {
  return ui_.Lists.PositionOf(lists_.Positions, list);
}

// over is whichever view the mouse is on; the index found there is applied to the list and, when
// names are shown, to its twin. P0Click later reads this position as the place to insert.
void Transfers::MarkInsertionPoint(TListBox* over, QPoint pos, TListBox* list, TListBox* twin) {
  const int at = over->ItemAt(pos);
  PositionOf(list) = at;
  list->SelectOnly(at);
  if (lists_.FileNamesOnly) {
    PositionOf(twin) = at;
    twin->SelectOnly(at);
  }
}

// A null source, as a drag from another program has, matches none of the controls.
bool Transfers::FromHere(QObject* source) const {
  for (QObject* o : std::initializer_list<QObject*>{ui_.ListBox4, ui_.ListBox2, ui_.ListBox8,
                                                    ui_.ListBox6, ui_.ListBox9, ui_.Image1})
    if (source == o) return true;
  return false;
}

bool Transfers::ListBox2DragOver(QObject* source, TListBox* over, QPoint pos) {
  lists_.IgnoreNextClick = false;
  if (source == over || !FromHere(source)) return false;
  // The icon stands for the trash list, so the test below refuses it when the trash is empty.
  if (source == ui_.Image1) source = ui_.ListBox6;
  for (TListBox* l : {ui_.ListBox6, ui_.ListBox9, ui_.ListBox4})
    if (source == l && l->Count() == 0) return false;
  // Marking comes after all the refusals, so a drag that is turned away leaves position and
  // selection untouched.
  MarkInsertionPoint(over, pos, ui_.ListBox2, ui_.ListBox8);
  return true;
}

bool Transfers::ListBox6DragOver(QObject* source, TListBox* over, QPoint pos) {
  lists_.IgnoreNextClick = false;
  if (source == over || !FromHere(source)) return false;
  for (TListBox* l : {ui_.ListBox2, ui_.ListBox8})
    if (source == l && l->Count() == 0) return false;
  MarkInsertionPoint(over, pos, ui_.ListBox6, ui_.ListBox9);
  return true;
}

// No insertion point is marked, since drops on the icon are appended. Entries of the file list are
// not accepted here.
bool Transfers::Image1DragOver(QObject* source) {
  lists_.IgnoreNextClick = false;
  if (source == ui_.Image1 || source == ui_.ListBox4 || !FromHere(source)) return false;
  for (TListBox* l : {ui_.ListBox2, ui_.ListBox8})
    if (source == l && l->Count() == 0) return false;
  return true;
}

void Transfers::ListBox2DragDrop(QObject* target, QObject* source, QPoint globalPos) {
  // The drop is remembered for the menu's choice.
  DropTarget = target;
  DragSource = source;
  // Files cannot be moved out of a folder, and the icon carries the whole trash.
  const bool fromFiles = source == ui_.ListBox4, fromIcon = source == ui_.Image1;
  // From the file list only the two copy items remain, from the icon only the two that take
  // everything.
  P0->setEnabled(!fromFiles && !fromIcon);
  P1->setEnabled(!fromIcon);
  P2->setEnabled(!fromFiles);
  P3->setEnabled(true);
  // popup returns at once and the choice arrives through triggered. A drop at (200, 100) opens the
  // menu at (191, 91).
  PopupMenu1->popup(globalPos - QPoint(kMenuOffset, kMenuOffset));
}

void Transfers::P0Click(QAction* item) {
  const bool all = item == P2 || item == P3;
  MoveEntries = item == P0 || item == P2;
  // The icon stands for the whole trash; "すべて" takes every entry of the source.
  if (DragSource == ui_.Image1) {
    // TransferEntries needs a real list box as its source, so the icon is replaced by the trash
    // list, with every entry selected to be picked up there.
    DragSource = ui_.ListBox6;
    for (TListBox* l : {ui_.ListBox6, ui_.ListBox9}) {
      PositionOf(l) = -1;
      l->SelectAll();
    }
  } else if (all) {
    auto* source = qobject_cast<TListBox*>(DragSource);
    if (source == nullptr) return;
    PositionOf(source) = -1;
    source->SelectAll();
  }
  if (DropTarget != ui_.Image1) {
    // Into a list: before the entry the drop marked.
    auto* target = qobject_cast<TListBox*>(DropTarget);
    if (target == nullptr) return;
    TransferEntries(PositionOf(target));
  } else {
    // Onto the icon: appended to the trash, emptied first in the "clear first" mode.
    if (lists_.TrashClearFirst == 1) {
      for (TListBox* l : {ui_.ListBox6, ui_.ListBox9}) {
        l->Clear();
        PositionOf(l) = -1;
      }
    }
    // TransferEntries picks its target from DropTarget and needs the list, not the icon; -1 tells
    // it to append.
    DropTarget = ui_.ListBox6;
    TransferEntries(-1);
  }
}

// Inserts the selected entries of DragSource before index a of the target, or at its end when a is
// -1. The entries are chosen first, then deleted from the source if this is a move, then inserted.
void Transfers::TransferEntries(int a) {
  auto* dragged = qobject_cast<TListBox*>(DragSource);
  if (dragged == nullptr) return;
  // The panel "ﾒﾓﾘｰ設定中" while the lists change.
  WaitCursor wait;
  ui_.Panel4->show();
  QCoreApplication::processEvents();
  const bool ssn = lists_.FileNamesOnly;
  // The target list and its name view.
  const bool toMemory = DropTarget == ui_.ListBox2 || DropTarget == ui_.ListBox8;
  TListBox* target = toMemory ? ui_.ListBox2 : ui_.ListBox6;
  TListBox* targetTwin = toMemory ? ui_.ListBox8 : ui_.ListBox9;
  // The list whose texts go, its name view, and the folder that file-list names lie in.
  TListBox *text = ui_.ListBox6, *twin = ui_.ListBox9;
  std::string prefix;
  if (dragged == ui_.ListBox4) {
    // The file list has no separate name view; its items are bare names, so it serves as its own
    // twin and the folder prefix completes the path.
    text = twin = ui_.ListBox4;
    prefix = dos::AddTrailingBackslash(browser_.ListFolder);
  } else if (dragged == ui_.ListBox2 || dragged == ui_.ListBox8) {
    text = ui_.ListBox2;
    twin = ui_.ListBox8;
  }
  // Entries are only ever removed from the trash or the memory list, whatever the menu item says.
  const bool removing = MoveEntries && (text == ui_.ListBox6 || text == ui_.ListBox2);
  const bool sameList = text == target;

  // Which entries go, in source order, up to the target's limit; then the lists change in
  // one step each. Entries with empty text are skipped, and file paths that do not fit an entry
  // passed over.
  std::vector<std::string> texts, twins;
  std::vector<int> removed;
  // A move within one list leaves its count as it is; a full target takes no entry more.
  const int grows = removing && sameList ? 0 : 1;
  int count = target->Count();
  bool full = false;
  PassedOver passed;
  for (const int p : dragged->SelectedIndexes()) {
    // The selection may come from the name view, so its indexes are checked against the list that
    // holds the texts.
    if (p >= text->Count()) break;
    std::string s = prefix + text->Item(p);
    if (s.empty()) continue;
    if (!FitsEntry(s)) {
      ++passed.files;
      continue;
    }
    if (count + grows > kListLimit) {
      full = true;
      break;
    }
    if (ssn)
      twins.push_back(p < twin->Count() ? twin->Item(p)
                                        : dos::DisplayFileName(s, lowerCaseNames_ != 0));
    texts.push_back(std::move(s));
    count += grows;
    // Only entries really taken are noted, so skipped ones stay in the source.
    if (removing) removed.push_back(p);
    if (count >= kListLimit) {
      full = true;
      break;
    }
  }
  if (removing) {
    text->DeleteItems(removed);
    if (ssn) twin->DeleteItems(removed);
  }
  if (!texts.empty()) {
    const std::size_t n = texts.size();
    if (a == -1) {
      target->InsertItems(target->Count(), std::move(texts));
      if (ssn) targetTwin->InsertItems(targetTwin->Count(), std::move(twins));
    } else {
      // The deletion has shifted the target: with a = 5 and entries 1, 3 and 6 removed, two of
      // them lay before a, so it becomes 3 and still points at the old entry 5. The binary search
      // needs removed in ascending order.
      if (sameList)
        a -=
            static_cast<int>(std::lower_bound(removed.begin(), removed.end(), a) - removed.begin());
      a = std::clamp(a, 0, target->Count());
      target->InsertItems(a, std::move(texts));
      // The position moves past the new entries, back to the one they were inserted before.
      PositionOf(target) = a + static_cast<int>(n);
      if (ssn) {
        targetTwin->InsertItems(a, std::move(twins));
        PositionOf(targetTwin) = a + static_cast<int>(n);
      }
    }
  }

  // The source's current item is where the first entry left.
  if (removing && !removed.empty()) {
    for (TListBox* l : {text, ssn ? twin : nullptr}) {
      if (l == nullptr) continue;
      // If 2 and 3 leave a list of five, index 2 is current and holds the old entry 4. If 3 and 4
      // leave, three remain and nothing is current.
      const int current = removed.front() < l->Count() ? removed.front() : -1;
      PositionOf(l) = current;
      if (current >= 0) l->SetSelected(current, true);
    }
  }
  memoryLists_.ShowCount();
  trash_.ShowCounts();
  ui_.Panel4->hide();
  if (full) messages_.ShowMsg(LimitMessage(target->Count()));
  if (passed.Any()) messages_.ShowMsg(PassedOverMessage(passed));
}

}  // namespace velok
