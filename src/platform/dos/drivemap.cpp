// The drive map: parsing, the configuration file with its defaults, mounted media, and the
// installed map with the current drive and folders it resets.

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/dos/asciicase.h"
#include "platform/dos/atomicfile.h"
#include "platform/dos/dos.h"
#include "platform/dos/dosnames.h"
#include "platform/dos/dosstate.h"
#include "platform/dos/foldercache.h"
#include "platform/dos/mounts.h"
#include "platform/sjis/sjis.h"

namespace velok::dos {
namespace {

using detail::State;

// typeGiven tells an explicit "fixed" from the default dtFixed; LoadDriveMap tests for a network
// file system only when no type was given.
struct ParsedEntry {
  DriveEntry drive;
  bool typeGiven = false;
};

// The carriage return is trimmed too, so a map with CR LF line ends parses like one with LF alone.
std::string Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return std::string(s.substr(first, last - first + 1));
}

// Each source counts only when it is an absolute path, so the result always starts with a slash,
// which NormalizeRoot needs after expanding "~".
std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
  if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_dir && *pw->pw_dir == '/')
    return pw->pw_dir;
  return "/";
}

// An XDG base folder: the variable when it holds an absolute path, else HOME + fallback.
std::string XdgFolder(const char* variable, const char* fallback) {
  if (const char* v = std::getenv(variable); v && *v == '/') return v;
  return (std::filesystem::path(HomeFolder()) / fallback).string();
}

std::string DefaultDriveC() {
  return XdgFolder("XDG_DATA_HOME", ".local/share") + "/velok/drive_c";
}
std::string ConfigFile() {
  return XdgFolder("XDG_CONFIG_HOME", ".config") + "/velok/drives.conf";
}

// A host folder as the map keeps it: absolute ("~" for the home folder), normalized, with no
// trailing slash except for "/". Empty when it is not an absolute path.
std::string NormalizeRoot(std::string folder) {
  // substr(1) keeps the slash, so "~/docs" becomes the home folder plus "/docs". A form such as
  // "~name" is not expanded and fails the next test as not absolute.
  if (folder == "~" || folder.starts_with("~/")) folder = HomeFolder() + folder.substr(1);
  if (folder.empty() || folder[0] != '/') return {};
  std::string s = std::filesystem::path(folder).lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// An entry of the map, or why it is not one.
struct Parse {
  std::optional<ParsedEntry> entry;
  std::string refusal;
};
Parse Refused(std::string why) {
  return {std::nullopt, std::move(why)};
}

Parse ParseEntry(const std::string& entry) {
  const auto eq = entry.find('=');
  if (eq == std::string::npos) return Refused("no \"=\"");
  std::string letter = Trim(std::string_view(entry).substr(0, eq));
  if (letter.size() == 2 && letter[1] == ':') letter.pop_back();
  if (letter.size() != 1 || !IsAsciiLetter(letter[0])) return Refused("no drive letter");
  ParsedEntry parsed;
  parsed.drive.letter = AsciiUpper(letter[0]);
  const std::string rest = entry.substr(eq + 1);
  // The label is the last option and runs to the end, so it may hold commas.
  std::string options;
  const auto comma = rest.find(',');
  parsed.drive.hostRoot = NormalizeRoot(Trim(rest.substr(0, comma)));
  if (parsed.drive.hostRoot.empty()) return Refused("no absolute folder");
  if (comma != std::string::npos) options = rest.substr(comma + 1);
  while (!options.empty()) {
    const std::string head = Trim(options.substr(0, options.find(',')));
    if (AsciiLower(head.substr(0, 6)) == "label=") {
      const auto at = options.find('=');
      parsed.drive.label = ShortString(sjis::FromHost(Trim(options.substr(at + 1)))).str();
      break;
    }
    const std::string type = AsciiLower(head);
    if (parsed.typeGiven) return Refused("more than one drive type");
    if (type == "removable") {
      parsed.drive.type = dtRemovable;
    } else if (type == "fixed") {
      parsed.drive.type = dtFixed;
    } else if (type == "remote") {
      parsed.drive.type = dtRemote;
    } else {
      return Refused("\"" + head + "\" is no drive type");
    }
    parsed.typeGiven = true;
    const auto next = options.find(',');
    options = next == std::string::npos ? std::string() : options.substr(next + 1);
  }
  return {std::move(parsed), {}};
}

// The person who wrote the map is told of every entry it does not take.
void ReportIgnored(const std::string& entry, const std::string& why) {
  std::fprintf(stderr, "velok: drive map: \"%s\" is ignored: %s\n", entry.c_str(), why.c_str());
}

std::vector<ParsedEntry> ParseEntries(const std::string& text) {
  std::vector<ParsedEntry> entries;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find_first_of("\n;", start), text.size());
    const std::string entry = Trim(std::string_view(text).substr(start, end - start));
    start = end + 1;
    if (entry.empty() || entry[0] == '#') continue;
    Parse parse = ParseEntry(entry);
    if (!parse.entry) {
      ReportIgnored(entry, parse.refusal);
      continue;
    }
    // A letter given twice keeps its first folder.
    const char letter = parse.entry->drive.letter;
    if (std::any_of(entries.begin(), entries.end(),
                    [&](const ParsedEntry& e) { return e.drive.letter == letter; })) {
      ReportIgnored(entry, std::string(1, letter) + ": is mapped already");
      continue;
    }
    entries.push_back(std::move(*parse.entry));
  }
  return entries;
}

std::string DefaultMapText() {
  return "# VELOK drive map: LETTER=HOSTFOLDER[,removable|,fixed|,remote][,label=TEXT]\n"
         "C=" +
         DefaultDriveC() +
         "\n"
         "D=" +
         HomeFolder() +
         "\n"
         "Z=/\n";
}

// The configuration file's text; on first run the defaults, written to the file.
std::string ConfigText() {
  const std::string path = ConfigFile();
  if (std::optional<std::string> text = ReadHostFile(path)) return std::move(*text);
  const std::string text = DefaultMapText();
  struct stat st;
  // The defaults are written only when stat finds nothing at the path, so a file that exists but
  // cannot be read is not overwritten. The defaults are returned in either case, and also when
  // writing them fails.
  if (stat(path.c_str(), &st) != 0) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    ReplaceHostFile(path, text);
  }
  return text;
}

// Media whose folder is already the root of an entry get no second letter. With C, D and Z taken,
// the first two others get E and F, as each added entry counts in the next search. Once D to Z are
// all used, the remaining media are left out. typeGiven is set so that LoadDriveMap keeps them
// removable.
void AddMountedMedia(std::vector<ParsedEntry>& entries, const std::string& mountTable) {
  for (const std::string& media : detail::MountedMedia(detail::UserName(), mountTable)) {
    const bool mapped = std::any_of(entries.begin(), entries.end(), [&](const ParsedEntry& e) {
      return e.drive.hostRoot == media;
    });
    if (mapped) continue;
    // A and B stay for floppies, as a Windows machine gives media the letters after its disks.
    char letter = 'D';
    while (letter <= 'Z' && std::any_of(entries.begin(), entries.end(), [&](const ParsedEntry& e) {
             return e.drive.letter == letter;
           }))
      ++letter;
    if (letter > 'Z') return;
    entries.push_back({{letter, media, dtRemovable, {}}, true});
  }
}

// C: is the program's private drive: it and its WINDOWS folder are made when missing.
void CreateWindowsFolder(const std::vector<DriveEntry>& drives) {
  const auto c = std::find_if(drives.begin(), drives.end(),
                              [](const DriveEntry& d) { return d.letter == 'C'; });
  // A map without C: gets no folders made. Failures below do not stop LoadDriveMap, which installs
  // the map either way.
  if (c == drives.end()) return;
  std::error_code ec;
  std::filesystem::create_directories(c->hostRoot, ec);
  if (!ec && !detail::FindInFolder(c->hostRoot, "WINDOWS"))
    mkdir(detail::JoinHost(c->hostRoot, "WINDOWS").c_str(), 0777);
}

}  // namespace

// typeGiven is dropped here, so an entry without a type stays dtFixed whatever file system holds
// it.
std::vector<DriveEntry> ParseDriveMap(const std::string& text) {
  std::vector<DriveEntry> drives;
  for (ParsedEntry& e : ParseEntries(text)) drives.push_back(std::move(e.drive));
  return drives;
}

void LoadDriveMap() {
  const char* env = std::getenv("VELOK_DRIVES");
  // VELOK_DRIVES replaces the configuration file and the mounted media together. Even an empty
  // value counts as set and gives a map with no drives.
  std::vector<ParsedEntry> entries = ParseEntries(env ? std::string(env) : ConfigText());
  const std::string mountTable = detail::MountTable();
  if (!env) AddMountedMedia(entries, mountTable);
  std::vector<DriveEntry> drives;
  for (ParsedEntry& e : entries) {
    // A type written in the map wins over what the mount table says.
    if (!e.typeGiven && detail::OnNetworkFileSystem(e.drive.hostRoot, mountTable))
      e.drive.type = dtRemote;
    drives.push_back(std::move(e.drive));
  }
  // Must run before SetDriveMap, which takes the list over by move and clears the folder cache
  // once the WINDOWS folder may have been added.
  CreateWindowsFolder(drives);
  SetDriveMap(std::move(drives));
}

// Installs entries from any caller, so letters and trailing slashes are put in order again here.
// Upper-case letters matter because FindDrive compares against an upper-cased letter; entries
// outside A to Z are dropped.
void SetDriveMap(std::vector<DriveEntry> drives) {
  auto& state = State();
  state.drives.clear();
  for (DriveEntry& d : drives) {
    d.letter = AsciiUpper(d.letter);
    if (d.letter < 'A' || d.letter > 'Z') continue;
    while (d.hostRoot.size() > 1 && d.hostRoot.back() == '/') d.hostRoot.pop_back();
    // A later entry for a letter replaces the earlier one here, whereas ParseEntries keeps the
    // first.
    std::erase_if(state.drives, [&](const DriveEntry& e) { return e.letter == d.letter; });
    state.drives.push_back(std::move(d));
  }
  std::sort(state.drives.begin(), state.drives.end(),
            [](const DriveEntry& a, const DriveEntry& b) { return a.letter < b.letter; });
  // C becomes current even when the map has no C: entry, so FindDrive for the current drive can
  // return nullptr.
  state.currentDrive = 'C';
  for (auto& folder : state.currentFolders) folder.clear();
  detail::ClearFolderCache();
}

const std::vector<DriveEntry>& DriveMap() {
  return State().drives;
}

// The pointer leads into the installed map and is valid only until the next SetDriveMap call,
// which clears that list.
const DriveEntry* FindDrive(char letter) {
  const char upper = AsciiUpper(letter);
  for (const DriveEntry& d : State().drives)
    if (d.letter == upper) return &d;
  return nullptr;
}

}  // namespace velok::dos
