#include "platform/progman/menufiles.h"

#include <pwd.h>
#include <unistd.h>

#include <QString>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace velok::progman::detail {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";
// Long enough for any short group name, short enough for file names of three such parts.
constexpr std::size_t kIdMax = 64;

std::string Home() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

std::string BaseDir(const char* variable, const std::string& fallback) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return value;
  return Home() + "/" + fallback;
}

bool IsPlain(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The length of the well-formed UTF-8 sequence at s[i], 0 when there is none (RFC 3629's table).
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = at(0);
  if (c < 0x80) return 1;
  std::size_t n = 4;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + n > s.size() || at(1) < low || at(1) > high) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if (at(k) < 0x80 || at(k) > 0xBF) return 0;
  return n;
}

// Calls piece for each character of name: its bytes, and whether they are well-formed UTF-8
// (a byte that is not comes alone).
template <class Piece>
void EachCharacter(std::string_view name, Piece piece) {
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t n = Utf8Length(name, i);
    piece(name.substr(i, n == 0 ? 1 : n), n != 0);
    i += n == 0 ? 1 : n;
  }
}

bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7F;
}

// The name as a person reads it: valid UTF-8 without control characters.
std::string Shown(std::string_view name) {
  std::string shown;
  EachCharacter(name, [&](std::string_view ch, bool valid) {
    if (!valid)
      shown += "\xEF\xBF\xBD";  // U+FFFD
    else if (IsControl(static_cast<unsigned char>(ch[0])))
      shown += ' ';
    else
      shown += ch;
  });
  return shown;
}

// U+FFFE and U+FFFF, which XML text cannot hold, and U+FEFF, which the XML writer drops.
bool IsLostInXml(std::string_view ch) {
  return ch == "\xEF\xBF\xBE" || ch == "\xEF\xBF\xBF" || ch == "\xEF\xBB\xBF";
}

// The name as the menu's <Name> of a submenu: distinct names stay distinct, and "/" (which a
// menu name may not hold), "%", control characters, what XML loses and broken UTF-8 are
// written "%XX" for each of their bytes.
std::string MenuName(std::string_view name) {
  std::string out;
  EachCharacter(name, [&](std::string_view ch, bool valid) {
    const auto c = static_cast<unsigned char>(ch[0]);
    if (valid && !IsControl(c) && c != '/' && c != '%' && !IsLostInXml(ch)) {
      out += ch;
      return;
    }
    for (const char byte : ch) {
      const auto b = static_cast<unsigned char>(byte);
      out += {'%', kHex[b >> 4], kHex[b & 15]};
    }
  });
  return out;
}

// Whether a desktop entry's value can hold text exactly: it is UTF-8 and has no control
// characters but those its escapes write.
bool Writable(std::string_view text) {
  bool writable = true;
  EachCharacter(text, [&](std::string_view ch, bool valid) {
    const auto c = static_cast<unsigned char>(ch[0]);
    if (!valid || (IsControl(c) && c != '\t' && c != '\n' && c != '\r')) writable = false;
  });
  return writable;
}

std::uint64_t Fnv1a(std::string_view s) {
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}

}  // namespace

MenuFolders Folders() {
  const std::string config = BaseDir("XDG_CONFIG_HOME", ".config");
  const std::string data = BaseDir("XDG_DATA_HOME", ".local/share");
  MenuFolders f{config + "/menus/applications-merged",
                data + "/desktop-directories",
                data + "/applications",
                data + "/icons/hicolor",
                {}};
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string_view list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
  while (!list.empty()) {
    const std::size_t colon = std::min(list.find(':'), list.size());
    if (list.substr(0, colon).starts_with('/')) f.systemData.emplace_back(list.substr(0, colon));
    list.remove_prefix(std::min(colon + 1, list.size()));
  }
  return f;
}

std::string Escape(std::string_view name) {
  std::string out;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsPlain(c))
      out += ch;
    else
      out += {'_', kHex[c >> 4], kHex[c & 15]};
  }
  return out;
}

std::optional<std::string> Unescape(std::string_view escaped) {
  std::string out;
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    const auto c = static_cast<unsigned char>(escaped[i]);
    if (IsPlain(c)) {
      out += escaped[i];
      continue;
    }
    if (c != '_' || i + 2 >= escaped.size() || HexValue(escaped[i + 1]) < 0 ||
        HexValue(escaped[i + 2]) < 0)
      return std::nullopt;
    out += static_cast<char>(HexValue(escaped[i + 1]) * 16 + HexValue(escaped[i + 2]));
    i += 2;
  }
  return out;
}

std::string FileId(std::string_view name) {
  std::string id = Escape(name);
  if (id.size() <= kIdMax) return id;
  // "_h" starts no escape (those have upper-case digits), so a cut name never reads as another.
  std::string hash = "_h";
  for (std::uint64_t h = Fnv1a(name), k = 0; k < 16; ++k, h >>= 4) hash += kHex[h & 15];
  // The cut never splits an "_XX".
  std::size_t cut = kIdMax - hash.size();
  while (cut > 0 && (id[cut - 1] == '_' || (cut > 1 && id[cut - 2] == '_'))) --cut;
  return id.substr(0, cut) + hash;
}

const std::vector<std::string>& MainCategories() {
  static const std::vector<std::string> categories = {
      "AudioVideo", "Audio",  "Video",   "Development", "Education", "Game",   "Graphics",
      "Network",    "Office", "Science", "Settings",    "System",    "Utility"};
  return categories;
}

bool IsMainCategory(std::string_view name) {
  const auto& all = MainCategories();
  return std::find(all.begin(), all.end(), name) != all.end();
}

std::string DesktopString(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\r')
      out += "\\r";
    else if (c == ' ' && i == 0)
      out += "\\s";
    else
      out += c;
  }
  return out;
}

std::string ExecArgument(std::string_view program) {
  std::string out = "\"";
  for (const char c : program) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';  // a literal percent sign, not a field code
    out += c;
  }
  return out + "\"";
}

std::string DirectoryEntry(std::string_view group) {
  return "[Desktop Entry]\nVersion=1.0\nType=Directory\nName=" + DesktopString(Shown(group)) +
         "\nIcon=velok\nX-Velok-Group=" + Escape(group) + "\n";
}

std::optional<std::string> GroupOfDirectoryEntry(std::string_view entry) {
  constexpr std::string_view key = "\nX-Velok-Group=";
  const std::size_t at = entry.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view value = entry.substr(at + key.size());
  value = value.substr(0, value.find('\n'));
  return Unescape(value);
}

std::string MenuFile(std::string_view group, std::string_view directoryFile,
                     std::string_view category) {
  QString text;
  QXmlStreamWriter xml(&text);
  xml.setAutoFormatting(true);
  xml.setAutoFormattingIndent(2);
  // No document type line: the desktops' menu readers take the elements as they stand and fetch
  // no definition for them.
  xml.writeStartDocument();
  xml.writeStartElement(QStringLiteral("Menu"));
  xml.writeTextElement(QStringLiteral("Name"), QStringLiteral("Applications"));
  xml.writeStartElement(QStringLiteral("Menu"));
  xml.writeTextElement(QStringLiteral("Name"), QString::fromStdString(MenuName(group)));
  xml.writeTextElement(QStringLiteral("Directory"),
                       QString::fromStdString(std::string(directoryFile)));
  xml.writeStartElement(QStringLiteral("Include"));
  xml.writeTextElement(QStringLiteral("Category"), QString::fromStdString(std::string(category)));
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndDocument();
  return text.toStdString();
}

std::optional<std::string> ItemEntry(std::string_view title, std::string_view program,
                                     std::string_view categories) {
  if (!Writable(program)) return std::nullopt;
  return "[Desktop Entry]\nVersion=1.0\nType=Application\nName=" + DesktopString(Shown(title)) +
         "\nExec=" + DesktopString(ExecArgument(program)) + "\nTryExec=" + DesktopString(program) +
         "\nIcon=velok\nTerminal=false\nCategories=" + std::string(categories) + "\n";
}

}  // namespace velok::progman::detail
