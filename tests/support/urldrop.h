#pragma once
// A drop from outside the program, as the desktop delivers a file manager's drag: the drag enters
// a view at a point of its viewport and drops the URLs there (text/uri-list).

#include <QList>
#include <QPoint>
#include <QUrl>

class QAbstractScrollArea;

namespace velok::test {

// Whether the view took the drop, as a copy; posted work it started is run.
bool DropUrls(QAbstractScrollArea* view, QPoint at, const QList<QUrl>& urls);

}  // namespace velok::test
