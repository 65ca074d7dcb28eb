#include "ui/programend.h"
#include "ui/modalresult.h"

#include <QApplication>
#include <QDrag>

namespace velok::programend {
namespace {

// The modal result of a dialog the end closed: "closed".

bool begun = false;

}  // namespace

bool Begun() {
  return begun;
}

void Begin() {
  begun = true;
  // Each dialog's run returns as its form hides, innermost first.
  for (QWidget* last = nullptr; QWidget* modal = QApplication::activeModalWidget();) {
    if (modal == last) break;  // a window that does not go when asked
    last = modal;
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->done(mrCancel);
    else
      modal->close();
  }
  while (QWidget* popup = QApplication::activePopupWidget()) {
    popup->close();
    if (QApplication::activePopupWidget() == popup) break;
  }
  QDrag::cancel();
}

void End() {
  if (begun) return;
  Begin();
  QCoreApplication::exit(0);
}

int RunModal(QDialog& form) {
  if (begun) return mrCancel;
  return form.exec();
}

void Reset() {
  begun = false;
}

}  // namespace velok::programend
