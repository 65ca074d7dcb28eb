#pragma once
// What a drop from outside the program (a file manager's text/uri-list) names, in the drive map's
// terms.

#include <QList>
#include <QUrl>
#include <string>
#include <vector>

namespace velok {

// The files and the folders, as DOS paths in the letter case the lists show, in the drop's
// order. A URL that is not a local file, a path that no longer exists and one outside every drive
// are left out.
struct DroppedPaths {
  std::vector<std::string> files, folders;
};
DroppedPaths MapDroppedUrls(const QList<QUrl>& urls, bool lowerCaseNames);

}  // namespace velok
