/*
 * Takes each URL of a drop to an absolute host path and then a DOS path, and files it by what the
 * disk holds there.
 */
#include "browser/droppedpaths.h"

#include <QFile>
#include <QFileInfo>

#include "platform/dos/dos.h"
#include "platform/dos/pathtext.h"

namespace velok {

DroppedPaths MapDroppedUrls(const QList<QUrl>& urls, bool lowerCaseNames) {
  DroppedPaths paths;
  for (const QUrl& url : urls) {
    if (!url.isLocalFile()) continue;
    const QFileInfo info(url.toLocalFile());
    if (!info.exists()) continue;
    // encodeName gives the name in the file system's own bytes.
    const std::optional<std::string> dos =
        dos::ToDosPath(QFile::encodeName(info.absoluteFilePath()).toStdString());
    if (!dos) continue;
    (info.isDir() ? paths.folders : paths.files).push_back(dos::DisplayCase(*dos, lowerCaseNames));
  }
  return paths;
}

}  // namespace velok
