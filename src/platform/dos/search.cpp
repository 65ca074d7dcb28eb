// Find first / find next over one reading of the folder.

#include <dirent.h>
#include <sys/stat.h>

#include "platform/dos/dos.h"
#include "platform/dos/dosnames.h"
#include "platform/dos/foldercache.h"
#include "platform/dos/hostentry.h"
#include "platform/dos/paths.h"
#include "platform/dos/wildcard.h"
#include "platform/sjis/sjis.h"

namespace velok::dos {

struct SearchRec::State {
  std::string folder;         // host path of the searched folder
  struct stat folderStat {};  // what stat said of it when the search began
  // The matching entries, in the folder listing that holds them (kept alive by the search) or,
  // for one name looked up, in single.
  std::shared_ptr<const detail::FolderEntries> listing;
  detail::FolderEntry single;
  std::vector<const detail::FolderEntry*> candidates;
  std::size_t next = 0;
  int attr = 0;
};

namespace {

constexpr std::uint8_t kAskedOnly = faHidden | faSysFile | faDirectory;

// DOS reports a label of more than eight characters split as eight plus three, with a full stop
// that readers remove. The split stop goes before the label's own first stop, if it has one
// within eight bytes, so that removing the first stop always gives the label back.
std::string LabelAsEntryName(const std::string& label) {
  std::size_t cut = 0;
  bool hasDot = false;
  for (std::size_t i = 0; i < label.size();) {
    if (label[i] == '.') {
      hasDot = true;
      break;
    }
    const std::size_t n = detail::CharLength(label, i);
    if (i + n > 8) break;
    i += n;
    cut = i;
  }
  if (label.size() <= 8 && !hasDot) return label;
  return label.substr(0, cut) + "." + label.substr(cut);
}

const detail::FolderEntry kDot{".", ".", DT_DIR};
const detail::FolderEntry kDotDot{"..", "..", DT_DIR};

// The attributes that a names-only search gives an entry as the folder shows it, without a look
// at the entry; nullopt where it looks.
std::optional<std::uint8_t> UnreadAttributes(const detail::FolderEntry& c, int attr) {
  if (!(attr & searchNamesOnly)) return std::nullopt;
  if (&c == &kDot || &c == &kDotDot) return faDirectory;
  if (c.type != DT_REG && c.type != DT_DIR) return std::nullopt;
  return static_cast<std::uint8_t>((c.type == DT_DIR ? faDirectory : faArchive) |
                                   (c.host.starts_with('.') ? faHidden : 0));
}

// Fills rec from the next candidate that exists and passes the attribute rule.
int Advance(SearchRec& rec) {
  SearchRec::State& s = *rec.state;
  while (s.next < s.candidates.size()) {
    const detail::FolderEntry& c = *s.candidates[s.next++];
    std::optional<detail::HostEntry> e;
    const auto unread = UnreadAttributes(c, s.attr);
    if (unread)
      e = detail::HostEntry{*unread};
    else if (&c == &kDot)
      e = detail::DescribeHostEntry(s.folder, {}, true, s.folderStat);
    else if (&c == &kDotDot)
      e = detail::InspectHostEntry(s.folder + "/..", {}, true);
    else
      e = detail::InspectHostEntry(detail::JoinHost(s.folder, c.host), c.host, false);
    if (!e || (e->attr & kAskedOnly & ~s.attr) != 0) continue;
    rec.name = c.dos;
    rec.attr = e->attr;
    rec.size = e->size;
    // An entry taken unread has no time.
    rec.time = unread ? 0 : ToDosDateTime(e->mtime);
    return errNone;
  }
  return errNoMoreFiles;
}

// Whether a folders-only search passes over an entry: the folder shows it is neither a folder
// nor a link that may lead to one.
bool PassedOver(const detail::FolderEntry& e, int attr) {
  return (attr & searchFoldersOnly) && e.type != DT_DIR && e.type != DT_LNK && e.type != DT_UNKNOWN;
}

int VolumeSearch(const DriveEntry& drive, SearchRec& rec) {
  struct stat st;
  if (!detail::IsEnterableFolder(drive.hostRoot) || stat(drive.hostRoot.c_str(), &st) != 0)
    return errPathNotFound;
  const auto label = VolumeLabel(drive.letter);
  if (!label || label->empty()) return errFileNotFound;
  rec.name = LabelAsEntryName(*label);
  rec.attr = faVolumeID;
  rec.size = 0;
  rec.time = ToDosDateTime(st.st_mtime);
  return errNone;
}

}  // namespace

int FindFirst(const std::string& dosPattern, int attr, SearchRec& rec) {
  FindClose(rec);
  rec.state = std::make_shared<SearchRec::State>();
  rec.state->attr = attr;
  std::string folderPart;
  std::string namePart = dosPattern;
  if (const std::size_t sep = detail::LastSeparator(dosPattern); sep != std::string::npos) {
    folderPart = dosPattern.substr(0, sep + 1);
    namePart = dosPattern.substr(sep + 1);
  } else if (dosPattern.size() >= 2 && dosPattern[1] == ':') {
    folderPart = dosPattern.substr(0, 2);
    namePart = dosPattern.substr(2);
  }
  const detail::FullPath full = detail::Expand(folderPart.empty() ? GetCurrentDir() : folderPart);
  const DriveEntry* drive = FindDrive(full.letter);
  if (!drive) return errPathNotFound;
  if ((attr & 0xFF) == faVolumeID) return VolumeSearch(*drive, rec);
  SearchRec::State& s = *rec.state;
  const auto folder = detail::ResolveEnterableFolder(*drive, full.parts, s.folderStat);
  if (!folder) return errPathNotFound;
  if (namePart.empty()) return errFileNotFound;
  s.folder = *folder;
  const std::shared_ptr<const detail::Wildcard> wildcard = detail::CachedWildcard(namePart);
  const detail::Wildcard& pattern = *wildcard;
  if ((attr & faDirectory) && !full.parts.empty()) {
    for (const detail::FolderEntry* dot : {&kDot, &kDotDot})
      if (pattern.Matches(dot->dos)) s.candidates.push_back(dot);
  }
  if ((attr & searchLiteral) || detail::LooksUpOneName(pattern, namePart)) {
    // One name: the case-insensitive lookup spares reading a large folder.
    if (auto host = detail::FindInFolder(s.folder, namePart, nullptr, &s.folderStat)) {
      s.single = {std::move(*host), {}, DT_UNKNOWN};
      s.single.dos = sjis::FromHostName(s.single.host);
      s.candidates.push_back(&s.single);
    }
  } else {
    s.listing = detail::ListFolder(s.folder, s.folderStat);
    if (!s.listing) return errPathNotFound;
    for (const detail::FolderEntry& e : *s.listing) {
      // The program's strings hold 255 bytes; a longer name could not be used again.
      if (PassedOver(e, attr) || e.dos.size() > 255 || !pattern.Matches(e.dos)) continue;
      s.candidates.push_back(&e);
    }
  }
  const int r = Advance(rec);
  return r == errNoMoreFiles ? errFileNotFound : r;
}

int FindNext(SearchRec& rec) {
  if (!rec.state) return errNoMoreFiles;
  return Advance(rec);
}

void FindClose(SearchRec& rec) {
  rec.state.reset();
}

}  // namespace velok::dos
