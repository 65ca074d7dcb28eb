/*
 * Gives a dialog its window flags, caption and colours. ApplyDialogTraits is meant for a form not
 * yet shown, because setWindowFlags hides a visible widget; the filter it installs then acts at
 * each show. ApplyDialogColors changes both the form's palette and the tooltip palette shared by
 * the application.
 */
#include "dialogs/dialogtraits.h"

#include <QEvent>
#include <QObject>
#include <QPalette>
#include <QToolTip>

#include "platform/desktop/desktop.h"
#include "platform/sjis/sjis.h"
#include "ui/applicationtitle.h"

namespace velok::dialogs {
namespace {

class BringToFrontOnShow : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(watched);
      widget->raise();
      widget->activateWindow();
    }
    // Returning false lets the form still receive its own show event.
    return false;
  }
};

}  // namespace

void ApplyDialogTraits(QWidget* form) {
  form->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  // The form is the filter's parent, so the filter lives as long as the form and is deleted with
  // it.
  form->installEventFilter(new BringToFrontOnShow(form));
}

void SetDialogCaption(QWidget* form, std::string_view title) {
  if (title.empty()) {
    form->setWindowTitle(ApplicationTitle());
  } else {
    form->setWindowTitle(QString::fromStdString(sjis::ToHost(title)));
  }
}

void ApplyDialogColors(QWidget* form) {
  const bool lightText = desktop::WindowTextColor() != 0;
  QPalette hint = QToolTip::palette();
  hint.setColor(QPalette::ToolTipBase, lightText ? QColor(0, 0, 255) : QColor(255, 255, 0));
  QToolTip::setPalette(hint);
  QPalette palette = form->palette();
  palette.setColor(QPalette::Window,
                   lightText ? desktop::WindowColor() : desktop::ButtonFaceColor());
  form->setPalette(palette);
}

}  // namespace velok::dialogs
