// ShellExecute "open" on the Linux desktop: Windows' text viewer becomes the desktop's application
// for plain text, whatever the file holds, given the text as it reads it (UTF-8); any other program
// is started directly with its arguments, never through a shell, so that nothing in a file name can
// become a command.
#include <sys/stat.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/desktop/plaintext.h"
#include "platform/desktop/readabletext.h"
#include "platform/dos/asciicase.h"
#include "platform/dos/dos.h"
#include "platform/sjis/sjis.h"

namespace velok::desktop {

namespace {

std::string Trim(const std::string& s) {
  const std::size_t begin = s.find_first_not_of(" \t");
  if (begin == std::string::npos) return {};
  return s.substr(begin, s.find_last_not_of(" \t") - begin + 1);
}

std::string Unquote(const std::string& s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
  return s;
}

bool LooksLikeDosPath(const std::string& s) {
  const bool drive = s.size() >= 2 && s[1] == ':' && dos::IsAsciiLetter(s[0]);
  return drive || s.find('\\') != std::string::npos;
}

std::optional<std::string> HostPathOf(const std::string& dosPath) {
  return dos::ToHostPath(dos::ExpandFileName(dosPath));
}

// A DOS path becomes its host path; any other word is passed on as text.
QString HostArgument(const std::string& word) {
  if (LooksLikeDosPath(word)) {
    if (const auto host = HostPathOf(word)) return QString::fromStdString(*host);
  }
  return QString::fromStdString(sjis::ToHost(word));
}

// Words separated by blanks; double quotes group blanks into a word and are removed.
std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, any = false;
  for (const char c : text) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

bool IsTextViewer(const std::string& program) {
  const std::size_t slash = program.find_last_of("\\:/");
  const std::string name =
      dos::AsciiLower(std::string_view(program).substr(slash == std::string::npos ? 0 : slash + 1));
  return name == "notepad.exe" || name == "notepad";
}

bool IsKind(const std::string& hostPath, mode_t kind) {
  struct stat st {};
  return ::stat(hostPath.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

}  // namespace

bool ShellOpen(const std::string& program, const std::string& parameters,
               const std::string& workingFolder, QObject* context, std::function<void()> failed) {
  std::string folder;
  if (!Trim(workingFolder).empty()) {
    const auto host = HostPathOf(Trim(workingFolder));
    if (host && IsKind(*host, S_IFDIR)) folder = *host;
  }
  if (IsTextViewer(program)) {
    const auto file = HostPathOf(Unquote(Trim(parameters)));
    if (!file || !IsKind(*file, S_IFREG)) return false;
    // The launch ends with a status other than 0 when the application could not be started.
    std::function<void(int)> ended;
    if (failed) {
      ended = [failed = std::move(failed)](int status) {
        if (status != 0) failed();
      };
    }
    return OpenAsPlainText(ReadableText(*file), folder, context, std::move(ended));
  }
  const std::string name = Trim(program);
  if (name.empty()) return false;
  QStringList arguments;
  for (const std::string& word : SplitWords(parameters)) arguments << HostArgument(word);
  return QProcess::startDetached(HostArgument(Unquote(name)), arguments,
                                 QString::fromStdString(folder));
}

}  // namespace velok::desktop
