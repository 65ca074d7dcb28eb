#include "platform/desktop/readabletext.h"

#include "platform/desktop/privatefolder.h"
#include "platform/dos/atomicfile.h"
#include "platform/sjis/sjis.h"

namespace velok::desktop {
namespace {

// The desktop's line end in place of Windows' CR LF; a lone CR stays.
std::string WithLfLines(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n') out += text[i];
  return out;
}

}  // namespace

std::string ReadableText(const std::string& hostFile) {
  const auto bytes = dos::ReadHostFile(hostFile);
  if (!bytes || sjis::IsUtf8(*bytes)) return hostFile;
  const std::string folder = HandOverFolder();
  if (folder.empty()) return hostFile;

  // Replaced whole, never through a link, so that an editor that has the last one open reads
  // either text.
  const std::string rendering = folder + hostFile.substr(hostFile.rfind('/'));
  dos::FileReplacement file(rendering, dos::FileReplacement::Links::Replace);
  file.SetPermissions(0600);
  if (!file.Write(WithLfLines(sjis::ToHost(*bytes))) ||
      !file.Commit(dos::FileReplacement::Durability::Unsynced))
    return hostFile;
  return rendering;
}

}  // namespace velok::desktop
