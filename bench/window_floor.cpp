// The floor of the start-up figures: the least a Qt 6 Widgets program does to put a window like
// VELOK's on the screen. It takes the program's own form font (ui/fonts: the same families and
// pixel sizes, found the same way) and a client area of the main window's size; given a list
// file, it reads it from disk and shows its lines in a list view of the memory list's place and
// font, as VELOK shows a memory list. Nothing else: no settings, no drive map, no icon.

#include <QApplication>
#include <QFile>
#include <QListView>
#include <QStringList>
#include <QStringListModel>
#include <QWidget>

#include "ui/fonts.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setFont(velok::fonts::Form());
  QWidget window;
  window.setWindowTitle(QStringLiteral("floor"));
  window.resize(401, 356);
  if (argc > 1) {
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) return 1;
    const QStringList lines =
        QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    auto* view = new QListView(&window);
    view->setUniformItemSizes(true);
    view->setGeometry(8, 234, 385, 118);
    view->setModel(new QStringListModel(lines, view));
  }
  window.show();
  return app.exec();
}
