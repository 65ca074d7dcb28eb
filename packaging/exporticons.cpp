// Writes the program's icon into an icon theme's folder layout, for the install:
//   exporticons FOLDER   ->   FOLDER/hicolor/<N>x<N>/apps/velok.png for every size of the icon.
#include <QDir>
#include <QGuiApplication>
#include <cstdio>

#include "ui/appicon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString root = QString::fromLocal8Bit(argv[1]);
  for (const int size : velok::kAppIconSizes) {
    const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(root).arg(size);
    if (!QDir().mkpath(folder) ||
        !velok::AppIconImage(size).save(folder + QStringLiteral("/velok.png"), "PNG")) {
      std::fprintf(stderr, "exporticons: cannot write %s\n", qPrintable(folder));
      return 1;
    }
  }
  return 0;
}
