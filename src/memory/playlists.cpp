/*
 * Turns M3U, PLS and XSPF text into host paths and then into DOS paths for the memory list or the
 * trash, and turns a list back into M3U8 text. On the way in the bytes lose their byte order mark,
 * the format is chosen by file name and then by content, and the parser for that format sends each
 * location through HostPathOf. A location that names no local file stays in the result as an empty
 * string, so it can be counted. Broken XML is reported separately, as nullopt. Playlists runs the
 * dialogs, keeps a list and its name view in step, and reports what was left out.
 */
#include "memory/playlists.h"

#include <iconv.h>
#include <langinfo.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFileDialog>
#include <QWidget>
#include <QXmlStreamReader>
#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

#include "core/listlimits.h"
#include "core/mainstate.h"
#include "dialogs/mkbox.h"
#include "memory/longpaths.h"
#include "memory/memorylists.h"
#include "memory/trash.h"
#include "platform/dos/atomicfile.h"
#include "platform/dos/dos.h"
#include "platform/dos/pathtext.h"
#include "platform/sjis/sjis.h"
#include "ui/listbox.h"
#include "ui/waitcursor.h"

namespace velok::playlists {
namespace {

// The size test must come first, because std::equal reads as many characters of s as prefix has.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
           // tolower is undefined for negative values, which a plain char holds for bytes above
           // 0x7F, hence the casts.
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

// Strips blanks and tabs only; line ends are already gone when the text comes from Lines.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Keeps the trailing slash so that a relative location can simply be appended: "/music/a.m3u"
// gives "/music/", and a bare "a.m3u" gives "./".
std::string FolderOf(const std::string& hostPath) {
  const auto slash = hostPath.rfind('/');
  return slash == std::string::npos ? std::string("./") : hostPath.substr(0, slash + 1);
}

// "http://host/...": a scheme of letters, digits, + - . before "://".
bool IsOtherUrl(std::string_view location) {
  // The scheme must be non-empty and start with a letter. Testing end == 0 first also guarantees
  // that front() has a character to read.
  const auto end = location.find("://");
  if (end == std::string_view::npos || end == 0 ||
      !std::isalpha(static_cast<unsigned char>(location.front())))
    return false;
  return std::all_of(
      location.begin(), location.begin() + static_cast<std::ptrdiff_t>(end), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
      });
}

// "C:\MUSIC\A.WAV" or "d:/b.wav".
bool IsWindowsPath(std::string_view location) {
  // The length test guards the three index reads. "C:A.WAV" has no slash after the colon, so it
  // does not count as a Windows path here.
  return location.size() >= 3 && std::isalpha(static_cast<unsigned char>(location[0])) &&
         location[1] == ':' && (location[2] == '\\' || location[2] == '/');
}

// A playlist's location: a file:// URL's path (its bytes as the percent signs give them), an
// absolute path, or a path relative to the playlist's folder; empty for any other URL, for a
// Windows path ("C:\MUSIC\A.WAV", which no host folder holds) and for a path with a NUL byte,
// which names no file.
std::string HostPathOf(std::string_view location, const std::string& folder) {
  location = Trimmed(location);
  std::string path;
  if (StartsWithNoCase(location, "file:")) {
    location.remove_prefix(5);
    if (location.starts_with("//")) {
      location.remove_prefix(2);
      // The host part: empty or localhost names this machine.
      const auto slash = location.find('/');
      if (slash == std::string_view::npos) return {};
      const std::string_view host = location.substr(0, slash);
      // The length is compared as well because the prefix test alone would accept a host such as
      // "localhost2".
      if (!host.empty() && !(host.size() == 9 && StartsWithNoCase(host, "localhost"))) return {};
      location.remove_prefix(slash);
    }
    path = QByteArray::fromPercentEncoding(QByteArray(location.data(), qsizetype(location.size())))
               .toStdString();
  } else if (IsOtherUrl(location) || IsWindowsPath(location)) {
    return {};
  } else if (location.starts_with('/')) {
    path = location;
  } else if (!location.empty()) {
    path = folder + std::string(location);
  }
  // A "%00" in a URL decodes to a NUL, and std::string carries it along, so the test runs on the
  // finished path.
  if (path.find('\0') != std::string::npos) return {};
  return path;
}

// Splits at LF, CR or CRLF. The views point into text, so the caller's buffer must outlive them.
// Empty lines are returned too, and the callers skip them.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find_first_of("\r\n");
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    // CRLF is removed as one break: for "a\r\nb" end is 1, three characters go, and "b" remains. A
    // lone CR or LF takes only one character with it.
    text.remove_prefix(end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1));
  }
  return lines;
}

// An M3U that is not UTF-8 is in the system's encoding; in a UTF-8 system its bytes are host
// names as they are.
std::string FromSystemEncoding(std::string_view bytes) {
  // Text that is valid UTF-8 is kept whatever the locale says. The second name is what glibc
  // reports for plain ASCII in the C locale, from which no other encoding can be learned. Every
  // failure below also falls back to the bytes as they came.
  const std::string codeset = nl_langinfo(CODESET);
  if (sjis::IsUtf8(bytes) || codeset == "UTF-8" || codeset == "ANSI_X3.4-1968")
    return std::string(bytes);
  const iconv_t cd = iconv_open("UTF-8", codeset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(bytes);
  // Four output bytes for each input byte, the longest a UTF-8 character gets. If the buffer still
  // ran out, iconv would return -1 and the raw bytes would be used.
  std::string out(bytes.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size(), outLeft = out.size();
  char* o = out.data();
  const std::size_t done = iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1)) return std::string(bytes);
  // outLeft is the part iconv did not fill: 10 bytes in make a buffer of 44, and with 28 left over
  // the text is 16 bytes long.
  out.resize(out.size() - outLeft);
  return out;
}

// Lines starting with '#' are skipped, which covers both #EXTM3U and #EXTINF. Each remaining line
// yields one element, empty if it names no local file.
std::vector<std::string> M3uPaths(std::string_view text, const std::string& folder) {
  std::vector<std::string> paths;
  for (const std::string_view line : Lines(text)) {
    const std::string_view t = Trimmed(line);
    if (t.empty() || t.front() == '#') continue;
    paths.push_back(HostPathOf(t, folder));
  }
  return paths;
}

// PLS: "FileN=location" lines of the [playlist] section, in the order of N.
std::vector<std::string> PlsPaths(std::string_view text, const std::string& folder) {
  // A multimap sorts by number, not by text, so File10 follows File2, and two lines with the same
  // number both survive in file order.
  std::multimap<long long, std::string> byNumber;
  for (const std::string_view line : Lines(text)) {
    const std::string_view t = Trimmed(line);
    if (!StartsWithNoCase(t, "file")) continue;
    const auto equals = t.find('=');
    // The digits start at index 4, after "file". An '=' at 4 means there is no number, and one at
    // 22 at most leaves 18 digits, which fit a long long, so stoll below cannot throw for its
    // range.
    if (equals == std::string_view::npos || equals == 4 || equals > 22) continue;
    const std::string_view digits = t.substr(4, equals - 4);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    byNumber.emplace(std::stoll(std::string(digits)), HostPathOf(t.substr(equals + 1), folder));
  }
  std::vector<std::string> paths;
  for (auto& [n, path] : byNumber) paths.push_back(std::move(path));
  return paths;
}

// XSPF: the <location> of each <track>. A document type is refused whole: its entities are
// nothing a playlist needs, and none is ever expanded or fetched.
std::optional<std::vector<std::string>> XspfPaths(std::string_view bytes,
                                                  const std::string& folder) {
  QXmlStreamReader xml(QByteArray(bytes.data(), qsizetype(bytes.size())));
  std::vector<std::string> paths;
  // depth counts the open elements, and depthInTrack is the depth of the open track, or -1 outside
  // one. With -1 the location test would need depth 0, which cannot occur just after a start
  // element.
  int depthInTrack = -1, depth = 0;
  while (!xml.atEnd()) {
    switch (xml.readNext()) {
      case QXmlStreamReader::DTD:
      case QXmlStreamReader::EntityReference:
        return std::nullopt;
      case QXmlStreamReader::StartElement:
        ++depth;
        if (xml.name() == u"track") {
          // In playlist, trackList, track the track is at depth 3, so only a location at depth 4
          // is taken. One nested deeper, inside an extension for example, is ignored.
          depthInTrack = depth;
        } else if (xml.name() == u"location" && depth == depthInTrack + 1) {
          const QString location = xml.readElementText(QXmlStreamReader::SkipChildElements);
          // readElementText has consumed the closing tag, so the EndElement case never sees it and
          // the depth is put back here. Otherwise the closing track tag would no longer match
          // depthInTrack.
          --depth;
          paths.push_back(HostPathOf(location.toStdString(), folder));
        }
        break;
      case QXmlStreamReader::EndElement:
        if (depth == depthInTrack) depthInTrack = -1;
        --depth;
        break;
      default:
        break;
    }
  }
  // Malformed or truncated XML ends the loop as well, so the error is checked here and the paths
  // gathered until then are dropped.
  if (xml.hasError()) return std::nullopt;
  return paths;
}

enum class Format { M3u, Pls, Xspf };

// The extension decides before the content does. Any other name, .m3u included, is judged by the
// first line: "[playlist]" means PLS, an XML start means XSPF, and everything else is read as M3U.
Format FormatOf(std::string_view bytes, const std::string& hostPath) {
  const std::string lower = [&] {
    std::string s = hostPath;
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }();
  if (lower.ends_with(".pls")) return Format::Pls;
  if (lower.ends_with(".xspf")) return Format::Xspf;
  const std::string_view head = Trimmed(bytes.substr(0, bytes.find_first_of("\r\n")));
  if (StartsWithNoCase(head, "[playlist]")) return Format::Pls;
  if (head.starts_with("<?xml") || head.starts_with("<playlist")) return Format::Xspf;
  return Format::M3u;
}

// A mark left in place would hide "[playlist]" or "<?xml" from FormatOf and the leading '#' from
// M3uPaths.
std::string_view WithoutBom(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return bytes;
}

// A host path as an M3U8 line: as it is, or as a file:// URL when a line break in one of its
// names (a stand-in's) would split the line.
std::string LineOf(const std::string& hostPath) {
  // HostPathOf undoes this form when the file is read back: a line feed is written as %0A, while
  // the slashes stay as they are.
  if (hostPath.find_first_of("\r\n") == std::string::npos) return hostPath;
  return "file://" + QByteArray(hostPath.data(), qsizetype(hostPath.size()))
                         .toPercentEncoding("/")
                         .toStdString();
}

// The host paths of the playlist; nullopt when its XML is bad or declares a document type.
std::optional<std::vector<std::string>> Paths(std::string_view bytes,
                                              const std::string& playlistHostPath) {
  bytes = WithoutBom(bytes);
  const std::string folder = FolderOf(playlistHostPath);
  switch (FormatOf(bytes, playlistHostPath)) {
    case Format::Pls:
      return PlsPaths(bytes, folder);
    case Format::Xspf:
      return XspfPaths(bytes, folder);
    case Format::M3u:
      break;
  }
  // Only M3U text is converted from the system encoding. The XML reader finds the encoding of its
  // document by itself, and PLS bytes are used as they stand.
  return M3uPaths(FromSystemEncoding(bytes), folder);
}

}  // namespace

// A playlist that cannot be parsed looks the same as an empty one here; ReadPlaylist calls Paths
// itself to tell them apart.
std::vector<std::string> HostPaths(std::string_view bytes, const std::string& playlistHostPath) {
  return Paths(bytes, playlistHostPath).value_or(std::vector<std::string>{});
}

Read ReadPlaylist(const std::string& hostPath, std::size_t room) {
  Read read;
  const std::optional<std::string> bytes = dos::ReadHostFile(hostPath);
  const auto paths = bytes ? Paths(*bytes, hostPath) : std::nullopt;
  if (!paths) {
    read.readable = false;
    return read;
  }
  // Each path ends in exactly one place, tested in this order: a path that is too long counts as
  // tooLong even when the list is already full. The loop goes on past the limit so that pastLimit
  // is complete.
  for (const std::string& path : *paths) {
    const std::optional<std::string> dosPath = path.empty() ? std::nullopt : dos::ToDosPath(path);
    if (!dosPath) {
      ++read.outsideDrives;
    } else if (!FitsEntry(*dosPath)) {
      ++read.tooLong;
    } else if (read.entries.size() >= room) {
      ++read.pastLimit;
    } else {
      read.entries.push_back(*dosPath);
    }
  }
  return read;
}

std::string PassedOverMessage(const Read& read) {
  using sjis::J;
  // "ドライブ外2個、２５５バイト超1個", each part only when it counts any.
  std::string counts;
  for (const auto& [what, n] : {std::pair{"ドライブ外", read.outsideDrives},
                                {"２５５バイト超", read.tooLong},
                                {"データ項目制限超", read.pastLimit}}) {
    if (n == 0) continue;
    // The separator goes in only when an earlier part was written, so a single count stands
    // without one.
    if (!counts.empty()) counts += J("、");
    counts += J(what) + std::to_string(n) + J("個");
  }
  if (counts.empty()) return {};
  return J("プレイリストの項目を登録できません：") + "\n" + counts + J("・・・");
}

// unmapped is set afresh, so callers need not clear it. The entries that can be placed keep their
// order.
std::string M3u8Text(const std::vector<std::string>& dosEntries, std::size_t& unmapped) {
  unmapped = 0;
  std::string text = "#EXTM3U\n";
  for (const std::string& entry : dosEntries) {
    const std::optional<std::string> host = dos::ToHostPath(entry);
    if (!host) {
      ++unmapped;
      continue;
    }
    text += LineOf(*host) + "\n";
  }
  return text;
}

// The result tells only whether the file was written; true can come with unmapped above 0, so
// callers check both.
bool WritePlaylist(const std::string& hostPath, const std::vector<std::string>& dosEntries,
                   std::size_t& unmapped) {
  return dos::ReplaceHostFile(hostPath, M3u8Text(dosEntries, unmapped));
}

}  // namespace velok::playlists

namespace velok {

using sjis::J;

// lowerCaseNames is kept as a reference, so a setting changed later applies to the next read.
Playlists::Playlists(const PlaylistControls& controls, ListState& lists,
                     const std::uint8_t& lowerCaseNames, MemoryLists& memoryLists, Trash& trash,
                     dialogs::TMKBoxDlg& messages)
    : ui_(controls),
      lists_(lists),
      lowerCaseNames_(lowerCaseNames),
      memoryLists_(memoryLists),
      trash_(trash),
      messages_(messages) {}

// Any list other than the trash and its name view is treated as the memory list by the callers.
bool Playlists::IsTrash(const TListBox* over) const {
  return over == ui_.ListBox6 || over == ui_.ListBox9;
}

void Playlists::ReadClick(TListBox* over) {
  const QString file = QFileDialog::getOpenFileName(
      ui_.window, QString::fromUtf8("プレイリストの読み込み"), {},
      QString::fromUtf8("プレイリスト (*.m3u *.m3u8 *.pls *.xspf);;すべてのファイル (*)"));
  // A cancelled dialog returns an empty name, and nothing happens.
  if (!file.isEmpty()) ReadInto(over, file.toStdString());
}

void Playlists::WriteClick(TListBox* over) {
  QString file =
      QFileDialog::getSaveFileName(ui_.window, QString::fromUtf8("プレイリストの書き出し"), {},
                                   QString::fromUtf8("M3U8 プレイリスト (*.m3u8)"));
  if (file.isEmpty()) return;
  // A name without an extension gets the one other players know the format by.
  if (!file.section(QLatin1Char('/'), -1).contains(QLatin1Char('.')))
    file += QStringLiteral(".m3u8");
  WriteFrom(over, file.toStdString());
}

void Playlists::ReadInto(TListBox* over, const std::string& hostPath) {
  const bool toTrash = IsTrash(over);
  TListBox* target = toTrash ? ui_.ListBox6 : ui_.ListBox2;
  TListBox* twin = toTrash ? ui_.ListBox9 : ui_.ListBox8;
  WaitCursor wait;
  ui_.Panel4->show();
  // Lets the panel be painted before the read blocks the event loop.
  QCoreApplication::processEvents();
  // Clamped at 0, because a negative difference would turn into a huge size_t.
  const std::size_t room = static_cast<std::size_t>(std::max(0, kListLimit - target->Count()));
  playlists::Read read = playlists::ReadPlaylist(hostPath, room);
  // In the letter case the lists show, as a drop's entries are.
  for (std::string& entry : read.entries) entry = dos::DisplayCase(entry, lowerCaseNames_ != 0);
  if (!read.entries.empty()) {
    // Before the current entry, as a drop on it inserts; at the end when there is none.
    int& position = ui_.Lists.PositionOf(lists_.Positions, target);
    // With 10 entries and position 3, four new ones go in at 3 and position becomes 7, still the
    // entry that was current before. The min keeps a position past the end within the list.
    const int a = position < 0 ? target->Count() : std::min(position, target->Count());
    const int n = static_cast<int>(read.entries.size());
    // The name view gets its rows at the same index a, and its names are built first because the
    // entries are moved away just below.
    if (lists_.FileNamesOnly) {
      std::vector<std::string> names;
      names.reserve(read.entries.size());
      for (const std::string& entry : read.entries)
        names.push_back(dos::DisplayFileName(entry, lowerCaseNames_ != 0));
      twin->InsertItems(a, std::move(names));
      ui_.Lists.PositionOf(lists_.Positions, twin) = a + n;
    }
    target->InsertItems(a, std::move(read.entries));
    position = a + n;
  }
  memoryLists_.ShowCount();
  trash_.ShowCounts();
  ui_.Panel4->hide();
  if (!read.readable)
    messages_.ShowMsg(J("プレイリストを読み込めません：") + "\n" + sjis::FromHost(hostPath));
  else if (const std::string message = playlists::PassedOverMessage(read); !message.empty())
    messages_.ShowMsg(message);
}

void Playlists::WriteFrom(TListBox* over, const std::string& hostPath) {
  TListBox* source = IsTrash(over) ? ui_.ListBox6 : ui_.ListBox2;
  std::size_t unmapped = 0;
  bool written = false;
  {
    WaitCursor wait;
    written = playlists::WritePlaylist(hostPath, source->Items(), unmapped);
  }
  if (!written)
    messages_.ShowMsg(J("プレイリストを書き出せません：") + "\n" + sjis::FromHost(hostPath));
  else if (unmapped > 0)
    messages_.ShowMsg(J("場所が見つからないため書き出せません：") + "\n" + J("ファイル") +
                      std::to_string(unmapped) + J("個・・・"));
}

}  // namespace velok
