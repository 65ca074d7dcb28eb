#include "platform/desktop/plaintext.h"

#include <sys/stat.h>

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/desktop/spawn.h"

namespace velok::desktop {
namespace {

const QString kType = QStringLiteral("text/plain");
// The desktop's tools answer at once; one that does not is given up, not waited for.
constexpr int kAnswerMs = 5000;

// What a tool on PATH prints, in the C locale so that its words can be read; empty when it is
// missing or fails.
QString Output(const QString& tool, const QStringList& arguments) {
  const QString path = QStandardPaths::findExecutable(tool);
  if (path.isEmpty()) return {};
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  process.setProcessEnvironment(environment);
  process.start(path, arguments, QIODevice::ReadOnly);
  if (!process.waitForFinished(kAnswerMs)) {
    process.kill();
    process.waitForFinished(kAnswerMs);
    return {};
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The desktop ids of the applications for plain text, the default first: xdg-mime's default,
// then what GIO knows (its default, then the other applications registered for the type).
QStringList Applications() {
  QStringList ids;
  const auto add = [&ids](const QString& id) {
    const QString trimmed = id.trimmed();
    if (trimmed.endsWith(QStringLiteral(".desktop")) && !ids.contains(trimmed)) ids << trimmed;
  };
  for (const QString& id : Output(QStringLiteral("xdg-mime"),
                                  {QStringLiteral("query"), QStringLiteral("default"), kType})
                               .split(u';'))
    add(id);
  const QString gio = Output(QStringLiteral("gio"), {QStringLiteral("mime"), kType});
  for (const QString& line : gio.split(u'\n')) {
    if (line.startsWith(QStringLiteral("Default application")))
      add(line.section(u':', -1));
    else if (line.startsWith(u'\t'))
      add(line);
  }
  return ids;
}

// The desktop entry file of an id, in the user's data folder or the system's.
std::string EntryFile(const QString& id) {
  for (const QString& folder :
       QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
    const std::string path = (folder + u'/' + id).toStdString();
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return path;
  }
  return {};
}

}  // namespace

bool OpenAsPlainText(const std::string& file, const std::string& folder, QObject* context,
                     std::function<void(int status)> ended) {
  const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
  if (gio.isEmpty()) return false;
  for (const QString& id : Applications()) {
    const std::string entry = EntryFile(id);
    // gio launch runs the entry's command line with the file as its file argument.
    if (!entry.empty())
      return SpawnDetached(gio.toStdString(), {"launch", entry, file}, folder, context,
                           std::move(ended));
  }
  return false;
}

}  // namespace velok::desktop
