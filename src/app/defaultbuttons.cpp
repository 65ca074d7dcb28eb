#include "app/defaultbuttons.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace velok {

DefaultButtons::DefaultButtons(QWidget& window, QPushButton* defaultButton,
                               QPushButton* cancelButton)
    : window_(window), default_(defaultButton), cancel_(cancelButton) {
  // A key the focused control leaves unhandled travels up to the window, where this sees it.
  window_.installEventFilter(this);
}

bool DefaultButtons::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_ || event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->modifiers() & ~Qt::KeypadModifier) return false;
  QPushButton* button = nullptr;
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    // A push button with the focus takes Enter itself, as the default does elsewhere.
    auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
    button = focused && window_.isAncestorOf(focused) ? focused : default_;
  } else if (key->key() == Qt::Key_Escape) {
    button = cancel_;
  }
  if (!button || !button->isVisible() || !button->isEnabled()) return false;
  button->click();
  return true;
}

}  // namespace velok
