/*
 * Plays a drag's entry and its drop to a view's viewport as two synchronous events sharing one set
 * of URLs.
 */
#include "urldrop.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

namespace velok::test {

bool DropUrls(QAbstractScrollArea* view, QPoint at, const QList<QUrl>& urls) {
  QMimeData mime;
  mime.setUrls(urls);
  // The drop goes to the widget that took the drag's entry.
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &enter);
  // A refused entry ends the drag here, and no drop is sent.
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &drop);
  QApplication::processEvents();
  return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
}

}  // namespace velok::test
