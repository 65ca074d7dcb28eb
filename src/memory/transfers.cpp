#include "memory/transfers.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <initializer_list>
#include <optional>

#include "browser/paths.h"
#include "core/form1.h"
#include "core/listlimits.h"
#include "dialogs/mkbox.h"
#include "memory/memorylists.h"
#include "memory/memoryui.h"
#include "memory/trash.h"

namespace velok {
namespace {

using sjis::J;

// The menu opens up and to the left of the mouse by half the main window's font height (19).
constexpr int kMenuOffset = 19 / 2;

bool IsOurDrag(const QMimeData* mime) {
  return mime != nullptr && mime->hasFormat(TListBox::DragFormat());
}

}  // namespace

Transfers::Transfers(TForm1& form) : PopupMenu1(new QMenu(&form)), f_(form) {
  auto& ui = f_.ui;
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
  for (QAction* a : {P0, P1, P2, P3})
    QObject::connect(a, &QAction::triggered, &f_, [this, a] { P0Click(a); });

  // The drop opens the menu once the drag machinery has finished with the drop.
  const auto dropLater = [this](QObject* target) {
    return [this, target](QObject* source, QPoint) {
      const QPoint at = QCursor::pos();
      QTimer::singleShot(0, &f_,
                         [this, target, source, at] { ListBox2DragDrop(target, source, at); });
    };
  };
  for (TListBox* l : {ui.ListBox4, ui.ListBox2, ui.ListBox8, ui.ListBox6, ui.ListBox9})
    l->SetAutoDrag(true);
  for (TListBox* l : {ui.ListBox2, ui.ListBox8})
    l->SetDropTarget(
        [this, l](QObject* source, QPoint pos) { return ListBox2DragOver(source, l, pos); },
        dropLater(l));
  for (TListBox* l : {ui.ListBox6, ui.ListBox9})
    l->SetDropTarget(
        [this, l](QObject* source, QPoint pos) { return ListBox6DragOver(source, l, pos); },
        dropLater(l));

  // The trash icon: a left-button drag carries the whole trash; drops on it append.
  ui.Image1->setAcceptDrops(true);
  auto pressed = std::make_shared<std::optional<QPoint>>();
  hooks_.push_back(std::make_unique<memoryui::EventHook>(ui.Image1, [this, pressed](QEvent* e) {
    switch (e->type()) {
      case QEvent::MouseButtonPress: {
        const auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::LeftButton) *pressed = m->position().toPoint();
        return false;
      }
      case QEvent::MouseMove: {
        const auto* m = static_cast<QMouseEvent*>(e);
        if (*pressed && (m->buttons() & Qt::LeftButton) &&
            (m->position().toPoint() - **pressed).manhattanLength() >=
                QApplication::startDragDistance()) {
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
        if (IsOurDrag(d->mimeData()) && Image1DragOver(d->source())) {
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
        QObject* source = d->source();
        const QPoint at = QCursor::pos();
        QTimer::singleShot(0, &f_,
                           [this, source, at] { ListBox2DragDrop(f_.ui.Image1, source, at); });
        return true;
      }
      default:
        return false;
    }
  }));
}

Transfers::~Transfers() = default;

void Transfers::StartIconDrag() {
  auto* drag = new QDrag(f_.ui.Image1);
  auto* mime = new QMimeData;
  mime->setData(TListBox::DragFormat(), QByteArrayLiteral("Image1"));
  drag->setMimeData(mime);
  drag->setPixmap(f_.ui.Image1->pixmap());
  drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

void Transfers::MarkInsertionPoint(TListBox* over, QPoint pos, TListBox* list, TListBox* twin) {
  const int at = over->ItemAt(pos);
  list->SetTag(at);
  list->SelectOnly(at);
  if (f_.ui.SSN->isChecked()) {
    twin->SetTag(at);
    twin->SelectOnly(at);
  }
}

bool Transfers::FromHere(QObject* source) const {
  auto& ui = f_.ui;
  for (QObject* o : std::initializer_list<QObject*>{ui.ListBox4, ui.ListBox2, ui.ListBox8,
                                                    ui.ListBox6, ui.ListBox9, ui.Image1})
    if (source == o) return true;
  return false;
}

bool Transfers::ListBox2DragOver(QObject* source, TListBox* over, QPoint pos) {
  auto& ui = f_.ui;
  f_.st.IgnoreNextClick = 0;
  if (source == over || !FromHere(source)) return false;
  if (source == ui.Image1) source = ui.ListBox6;
  for (TListBox* l : {ui.ListBox6, ui.ListBox9, ui.ListBox4})
    if (source == l && l->Count() == 0) return false;
  MarkInsertionPoint(over, pos, ui.ListBox2, ui.ListBox8);
  return true;
}

bool Transfers::ListBox6DragOver(QObject* source, TListBox* over, QPoint pos) {
  auto& ui = f_.ui;
  f_.st.IgnoreNextClick = 0;
  if (source == over || !FromHere(source)) return false;
  for (TListBox* l : {ui.ListBox2, ui.ListBox8})
    if (source == l && l->Count() == 0) return false;
  MarkInsertionPoint(over, pos, ui.ListBox6, ui.ListBox9);
  return true;
}

bool Transfers::Image1DragOver(QObject* source) {
  auto& ui = f_.ui;
  f_.st.IgnoreNextClick = 0;
  if (source == ui.Image1 || source == ui.ListBox4 || !FromHere(source)) return false;
  for (TListBox* l : {ui.ListBox2, ui.ListBox8})
    if (source == l && l->Count() == 0) return false;
  return true;
}

void Transfers::ListBox2DragDrop(QObject* target, QObject* source, QPoint globalPos) {
  auto& ui = f_.ui;
  // 1.
  DropTarget = target;
  DragSource = source;
  // 2.
  const bool fromFiles = source == ui.ListBox4, fromIcon = source == ui.Image1;
  P0->setEnabled(!fromFiles && !fromIcon);
  P1->setEnabled(!fromIcon);
  P2->setEnabled(!fromFiles);
  P3->setEnabled(true);
  // 3.
  PopupMenu1->popup(globalPos - QPoint(kMenuOffset, kMenuOffset));
}

void Transfers::P0Click(QAction* item) {
  auto& ui = f_.ui;
  const bool all = item == P2 || item == P3;
  // 1.
  MoveEntries = item == P0 || item == P2 ? 1 : 0;
  // 2. The icon stands for the whole trash.
  if (DragSource == ui.Image1) {
    DragSource = ui.ListBox6;
    for (TListBox* l : {ui.ListBox6, ui.ListBox9}) {
      l->SetTag(-1);
      l->SelectAll();
    }
  } else if (all) {
    auto* source = qobject_cast<TListBox*>(DragSource);
    if (source == nullptr) return;
    source->SetTag(-1);
    source->SelectAll();
  }
  if (DropTarget != ui.Image1) {
    // 3.
    auto* target = qobject_cast<TListBox*>(DropTarget);
    if (target == nullptr) return;
    TransferEntries(target->Tag());
  } else {
    // 4.
    if (f_.st.TrashClearFirst == 1) {
      for (TListBox* l : {ui.ListBox6, ui.ListBox9}) {
        l->Clear();
        l->SetTag(-1);
      }
    }
    DropTarget = ui.ListBox6;
    TransferEntries(-1);
  }
}

void Transfers::TransferEntries(int a) {
  auto& ui = f_.ui;
  auto* dragged = qobject_cast<TListBox*>(DragSource);
  if (dragged == nullptr) return;
  // 1.
  memoryui::WaitCursor wait;
  ui.Panel4->show();
  QCoreApplication::processEvents();
  const bool ssn = ui.SSN->isChecked();
  // 2.
  const bool toMemory = DropTarget == ui.ListBox2 || DropTarget == ui.ListBox8;
  TListBox* target = toMemory ? ui.ListBox2 : ui.ListBox6;
  TListBox* targetTwin = toMemory ? ui.ListBox8 : ui.ListBox9;
  // 3-4.
  TListBox *text = ui.ListBox6, *twin = ui.ListBox9;
  std::string prefix;
  if (dragged == ui.ListBox4) {
    text = twin = ui.ListBox4;
    prefix = AddTrailingBackslash(f_.st.ListFolder);
  } else if (dragged == ui.ListBox2 || dragged == ui.ListBox8) {
    text = ui.ListBox2;
    twin = ui.ListBox8;
  }
  const bool removing = MoveEntries == 1 && (text == ui.ListBox6 || text == ui.ListBox2);
  const bool sameList = text == target;

  // 5-6. Which entries go, in source order, up to the target's limit; then the lists change in
  // one step each. Entries with empty text are skipped.
  std::vector<std::string> texts, twins;
  std::vector<int> removed;
  int count = target->Count();
  bool full = false;
  for (const int p : dragged->SelectedIndexes()) {
    if (p >= text->Count()) break;
    std::string s = ShortString(prefix + text->Item(p)).str();
    if (s.empty()) continue;
    if (ssn)
      twins.push_back(p < twin->Count() ? twin->Item(p)
                                        : DisplayCase(FileNamePart(s), f_.st.LowerCaseNames != 0));
    texts.push_back(std::move(s));
    ++count;
    if (removing) {
      removed.push_back(p);
      if (sameList) --count;
    }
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
      if (sameList)
        a -=
            static_cast<int>(std::lower_bound(removed.begin(), removed.end(), a) - removed.begin());
      a = std::clamp(a, 0, target->Count());
      target->InsertItems(a, std::move(texts));
      target->SetTag(a + static_cast<int>(n));
      if (ssn) {
        targetTwin->InsertItems(a, std::move(twins));
        targetTwin->SetTag(a + static_cast<int>(n));
      }
    }
  }

  // 7. The source's current item is where the first entry left.
  if (removing && !removed.empty()) {
    for (TListBox* l : {text, ssn ? twin : nullptr}) {
      if (l == nullptr) continue;
      const int current = removed.front() < l->Count() ? removed.front() : -1;
      l->SetTag(current);
      if (current >= 0) l->SetSelected(current, true);
    }
  }
  // 8.
  f_.memoryLists->ShowCount();
  f_.trash->ShowCounts();
  // 9.
  ui.Panel4->hide();
  if (full)
    f_.MKBoxDlg1->ShowMsg(J("データ項目制限：") + std::to_string(target->Count()) + "\n" +
                          J("データ登録を強制停止します。"));
}

}  // namespace velok
