#include "memory/findline.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "core/mainstate.h"
#include "platform/desktop/desktop.h"
#include "platform/dos/pathtext.h"
#include "ui/listbox.h"
#include "ui/text.h"

namespace velok {
namespace {

// Full-width and half-width forms become one, and letter case is folded away.
QString Folded(const QString& s) {
  return s.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

// Enter and Esc of the box, which a line edit would otherwise pass to the window.
class FindEdit : public QLineEdit {
 public:
  FindEdit(QWidget* parent, FindLine& line) : QLineEdit(parent), line_(line) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        line_.FindNext();
        return;
      case Qt::Key_Escape:
        line_.Close();
        return;
      default:
        QLineEdit::keyPressEvent(event);
    }
  }

 private:
  FindLine& line_;
};

}  // namespace

int FindEntry(const std::vector<std::string>& entries, int from, const QString& text) {
  const QString wanted = Folded(text);
  const int n = static_cast<int>(entries.size());
  if (wanted.isEmpty() || n == 0) return -1;
  const int start = from < 0 || from >= n ? -1 : from;
  for (int k = 1; k <= n; ++k) {
    const int i = (start + k) % n;
    if (Folded(Q(dos::FileNamePart(entries[static_cast<std::size_t>(i)]))).contains(wanted))
      return i;
  }
  return -1;
}

FindLine::FindLine(const FindLineControls& controls, ListState& lists)
    : ui_(controls), lists_(lists) {
  Edit = new FindEdit(ui_.ListBox2->parentWidget(), *this);
  Edit->setObjectName(QStringLiteral("EditFind"));
  Edit->hide();
  for (TListBox* l : {ui_.ListBox2, ui_.ListBox8, ui_.ListBox6, ui_.ListBox9})
    hooks_.push_back(std::make_unique<EventHook>(l, [this, l](QEvent* e) {
      if (e->type() == QEvent::Hide && l == list_) Edit->hide();
      return false;
    }));
}

void FindLine::Open(TListBox* list) {
  list_ = list;
  // Over the foot of the list, as wide as it, one line of the list's font high.
  Edit->setParent(list->parentWidget());
  Edit->setFont(list->font());
  const int height = Edit->sizeHint().height();
  const QRect r = list->geometry();
  Edit->setGeometry(r.x(), r.bottom() + 1 - height, r.width(), height);
  Edit->show();
  Edit->raise();
  Edit->selectAll();
  Edit->setFocus();
}

void FindLine::Close() {
  Edit->hide();
  if (list_ != nullptr) list_->setFocus();
}

void FindLine::FindNext() {
  if (list_ == nullptr) return;
  int& current = ui_.Lists.PositionOf(lists_.Positions, list_);
  const int found = FindEntry(list_->Items(), current, Edit->text());
  if (found < 0) {
    desktop::MessageBeep();
    return;
  }
  // The list and its twin (the full list and its name view) share the current item.
  const bool memory = list_ == ui_.ListBox2 || list_ == ui_.ListBox8;
  TListBox* full = memory ? ui_.ListBox2 : ui_.ListBox6;
  TListBox* names = memory ? ui_.ListBox8 : ui_.ListBox9;
  for (TListBox* l : {full, lists_.FileNamesOnly ? names : nullptr}) {
    if (l == nullptr) continue;
    ui_.Lists.PositionOf(lists_.Positions, l) = found;
    l->SelectOnly(found);
  }
}

}  // namespace velok
