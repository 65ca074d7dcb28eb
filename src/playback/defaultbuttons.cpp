#include "playback/defaultbuttons.h"

#include <QApplication>
#include <QKeyEvent>

#include "core/form1.h"

namespace velok {

DefaultButtons::DefaultButtons(TForm1& form) : f_(form) {
  // A key the focused control leaves unhandled travels up to the window, where this sees it.
  f_.installEventFilter(this);
}

bool DefaultButtons::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &f_ || event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->modifiers() & ~Qt::KeypadModifier) return false;
  QPushButton* button = nullptr;
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    // A push button with the focus takes Enter itself, as the default does elsewhere.
    auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
    button = focused && f_.isAncestorOf(focused) ? focused : f_.ui.Button2;
  } else if (key->key() == Qt::Key_Escape) {
    button = f_.ui.Button5;
  }
  if (!button || !button->isVisible() || !button->isEnabled()) return false;
  button->click();
  return true;
}

}  // namespace velok
