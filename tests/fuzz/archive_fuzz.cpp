// The archive module over any bytes, called as the program calls it: the archive is listed, and
// each entry the listing names is extracted into the work folder. The output never runs past its
// buffer, and nothing is written anywhere but into the work folder, as plain files.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "platform/dos/dos.h"
#include "platform/lha/entrypoints.h"
#include "platform/sjis/sjis.h"
#include "playback/lhacommands.h"

namespace {

using namespace velok;

constexpr std::uint16_t kListOutput = 20000;
constexpr std::uint16_t kExtractOutput = 2000;
constexpr std::size_t kMaxEntries = 16;

// Runs a command into a buffer of size bytes with guard bytes after it; the text it printed.
std::string Run(const std::string& command, std::uint16_t size) {
  std::string out(size + 2u, '\x7F');
  Lha(command.c_str(), out.data(), size);
  FUZZ_CHECK(out.compare(size, 2, "\x7F\x7F") == 0);
  const std::size_t end = out.find('\0');
  FUZZ_CHECK(end < size);
  return out.substr(0, end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::FuzzDrive& drive = fuzz::FuzzDrive::Get();
  static const std::string before = [&drive] {
    drive.Clear();
    dos::MkDir("C:\\WORK");
    drive.Write("A.LZH", "");
    return drive.Listing();
  }();
  drive.Write("A.LZH", std::string(reinterpret_cast<const char*>(data), size));

  const auto list = lhacommands::ListCommand("C:\\A.LZH");
  const std::string listing = Run(*list, kListOutput);
  std::vector<std::string> names = lhacommands::EntryNames(listing, kListOutput);
  if (names.size() > kMaxEntries) names.resize(kMaxEntries);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!lhacommands::IsPlainEntryName(names[i])) continue;
    const auto extract = lhacommands::ExtractCommand("C:\\A.LZH", "C:\\WORK\\", i, names[i]);
    if (!extract) continue;
    Run(*extract, kExtractOutput);
  }
  // Whatever came out lies directly in the work folder, a plain file; then it goes.
  const std::string work = drive.Host("WORK/");
  const std::string after = drive.Listing();
  std::string outside;
  for (std::size_t start = 0; start < after.size();) {
    const std::size_t end = after.find('\n', start);
    const std::string line = after.substr(start, end - start);
    start = end + 1;
    const bool inWork = line.compare(0, work.size(), work) == 0 &&
                        line.find('/', work.size()) == std::string::npos &&
                        line.find(" -> link") == std::string::npos;
    if (!inWork) {
      outside += line + "\n";
      continue;
    }
    FUZZ_CHECK(dos::FileExists("C:\\WORK\\" + sjis::FromHostName(line.substr(work.size()))));
    std::remove(line.c_str());
  }
  FUZZ_CHECK(outside == before);
  return 0;
}
