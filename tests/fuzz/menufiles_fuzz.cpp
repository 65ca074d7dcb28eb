// The desktop menu's files over any group name, item title and program path: every file is
// UTF-8 text whose values hold no raw control character, the menu file is well-formed XML whose
// submenu name gives the group back (so that no two groups share a submenu), the .directory
// entry gives the group back, and an item's Exec line gives the program back as one argument,
// or the item is refused because no desktop entry can name that program.
#include <QString>
#include <QXmlStreamReader>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzzsupport.h"
#include "platform/progman/menufiles.h"

namespace {

using namespace velok::progman::detail;

// Qt's decoder turns every ill-formed sequence into U+FFFD (and drops a byte order mark at the
// start, which the "x" keeps from being one).
bool IsUtf8(const std::string& s) {
  const std::string text = "x" + s;
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdString() == text;
}

// UTF-8 with no control character but the line ends between its lines.
bool IsEntryText(const std::string& text) {
  if (!IsUtf8(text) || text.empty() || text.back() != '\n') return false;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && c != '\n') || b == 0x7F) return false;
  }
  return true;
}

// The value of key in an entry's text, as written there.
std::string Value(const std::string& entry, const std::string& key) {
  const std::size_t at = entry.find("\n" + key + "=");
  if (at == std::string::npos) return "\x01missing";
  const std::size_t begin = at + key.size() + 2;
  return entry.substr(begin, entry.find('\n', begin) - begin);
}

// A string value without its escapes.
std::string Unescaped(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    const char c = value[++i];
    out += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
  }
  return out;
}

// Exec's one argument, as a launcher reads it: "%%" is "%", and inside the double quotes a
// backslash takes the next character as it is. nullopt when it is not one quoted argument.
std::optional<std::string> ExecArgumentOf(const std::string& exec) {
  if (exec.size() < 2 || exec.front() != '"' || exec.back() != '"') return std::nullopt;
  std::string out;
  for (std::size_t i = 1; i + 1 < exec.size(); ++i) {
    char c = exec[i];
    if (c == '"') return std::nullopt;
    if (c == '%') {
      if (exec[i + 1] != '%') return std::nullopt;  // a field code
      ++i;
    } else if (c == '\\') {
      c = exec[++i];
      if (i + 1 == exec.size()) return std::nullopt;
    }
    out += c;
  }
  return out;
}

// The submenu's name with its "%XX" turned back into bytes.
std::string Unpercent(const QString& name) {
  const std::string s = name.toStdString();
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

QString SubmenuName(const std::string& menu, bool& wellFormed) {
  QXmlStreamReader xml(QString::fromStdString(menu));
  QString found;
  int names = 0;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == QStringLiteral("Name") && names++ == 1)
      found = xml.readElementText();
  }
  wellFormed = !xml.hasError();
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input is the group name, the title and the program path, split at NUL bytes.
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t first = input.find('\0');
  const std::size_t second = first == std::string::npos ? first : input.find('\0', first + 1);
  const std::string group = input.substr(0, first);
  const std::string title =
      first == std::string::npos ? std::string() : input.substr(first + 1, second - first - 1);
  const std::string program = second == std::string::npos ? group : input.substr(second + 1);

  const std::string id = FileId(group);
  FUZZ_CHECK(!id.empty() || group.empty());
  FUZZ_CHECK(id.size() <= 64);
  FUZZ_CHECK(
      id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") ==
      std::string::npos);
  FUZZ_CHECK(Unescape(Escape(group)) == group);

  const std::string directory = DirectoryEntry(group);
  FUZZ_CHECK(IsEntryText(directory));
  FUZZ_CHECK(GroupOfDirectoryEntry(directory) == group);

  bool wellFormed = false;
  const QString submenu =
      SubmenuName(MenuFile(group, "velok-" + id + ".directory", "X-Velok-" + id), wellFormed);
  FUZZ_CHECK(wellFormed);
  FUZZ_CHECK(!submenu.contains(u'/'));
  FUZZ_CHECK(Unpercent(submenu) == group);

  const std::optional<std::string> item = ItemEntry(title, program, "X-Velok-" + id + ";");
  bool nameable = IsUtf8(program);
  for (const char c : program) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && c != '\t' && c != '\n' && c != '\r') || b == 0x7F) nameable = false;
  }
  FUZZ_CHECK(item.has_value() == nameable);
  if (!item) return 0;
  FUZZ_CHECK(IsEntryText(*item));
  FUZZ_CHECK(ExecArgumentOf(Unescaped(Value(*item, "Exec"))) == program);
  FUZZ_CHECK(Unescaped(Value(*item, "TryExec")) == program);
  return 0;
}
