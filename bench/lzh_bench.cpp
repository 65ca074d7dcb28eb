// The archive figures, each through LHA.so as the program calls it (the module loaded for each
// command, the entry points looked up, the module freed), against Debian's lhasa tool on the
// same archive in the same run:
//   lzh_extract  every entry of a 20 MB -lh5- archive extracted one by one, against "lha e"
//                extracting them all: the same bytes decoded and written, lha in one process
//                started for the lot, ours a module load per command, as the program gives them
//   lzh_list     a 2,000-entry archive listed, against "lha l": one process start against one
//                module load, the same headers read
// Without the shared fixtures both lines say "skipped", and bench.sh names them in its summary.
// The archives are made of copies of a real -lh5- and a real -lh0- entry (from DOS LHA 2.13)
// out of the shared fixtures, each copy under a name of its own.

#include <QCoreApplication>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "benchtools.h"
#include "platform/dos/dos.h"
#include "platform/lha/lha.h"

namespace {

namespace fs = std::filesystem;
using namespace velok::bench;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The archive's first entry (a level-0 or level-1 header and its data) copies times over, copy i
// named "<letter><i in 4 digits>.<2-letter extension>": the stored name's length, 8, stays.
std::string Copies(const std::string& archive, int times, char letter, const char* extension,
                   std::vector<std::string>& names) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(archive[i]); };
  const std::size_t headerLength = byte(0) + 2u;
  const std::size_t dataLength =
      byte(7) | byte(8) << 8 | byte(9) << 16 | std::size_t{byte(10)} << 24;
  std::string entry = archive.substr(0, headerLength + dataLength);
  std::string out;
  for (int i = 0; i < times; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%c%04d.%.2s", letter, i, extension);
    names.emplace_back(name);
    entry.replace(22, 8, name, 8);
    unsigned sum = 0;
    for (std::size_t j = 2; j < headerLength; ++j) sum += static_cast<unsigned char>(entry[j]);
    entry[1] = static_cast<char>(sum & 0xFF);
    out += entry;
  }
  return out + '\0';
}

// One command as the program sends it: the module loaded, the command run once it is free, the
// module freed.
int Send(const std::string& command, std::size_t outputSize) {
  velok::lha::Library library = velok::lha::Library::Load("C:\\WORK\\");
  const auto getRunning = library.Entry<velok::lha::LhaGetRunningFunction>("LhaGetRunning");
  const auto lha = library.Entry<velok::lha::LhaFunction>("Lha");
  if (!getRunning || !lha) return -1;
  while (getRunning() != 0) {
  }
  std::string output(outputSize + 2, '\0');
  const int result = lha(command.c_str(), output.data(), static_cast<std::uint16_t>(outputSize));
  while (getRunning() != 0) {
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const char* env = std::getenv("VELOK_SHARED_FIXTURES");
  const std::string fixtures =
      (env && *env ? std::string(env) : std::string(VELOK_DEFAULT_SHARED_FIXTURES)) + "/lzh/";
  const std::string lh5 = Read(fixtures + "lhasa_dos213_lh5_long.lzh");
  const std::string lh0 = Read(fixtures + "lhasa_dos213_lh0.lzh");
  if (lh5.size() < 64 || lh0.size() < 64) {
    // Both lines, each named: bench.sh names them again in its summary.
    for (const char* line : {"lzh_extract", "lzh_list"})
      std::printf("BENCH %s skipped: no shared fixtures at %s\n", line, fixtures.c_str());
    return 0;
  }

  const fs::path root = fs::temp_directory_path() / ("velok-lzh-bench-" + std::to_string(getpid()));
  fs::create_directories(root / "WINDOWS");
  fs::create_directories(root / "WORK");
  fs::create_symlink(VELOK_LHA_MODULE, root / "WINDOWS" / velok::lha::kModuleName);
  velok::dos::SetDriveMap({{'C', root.string(), velok::dos::dtFixed, {}}});
  // Ours extracts into WORK, lha into REF.
  const auto clearWork = [&] {
    for (const char* folder : {"WORK", "REF"}) {
      fs::remove_all(root / folder);
      fs::create_directories(root / folder);
    }
  };

  // Every entry of a 20 MB archive, one command each.
  std::vector<std::string> entries;
  {
    std::ofstream(root / "BIG.LZH", std::ios::binary)
        << Copies(lh5, static_cast<int>(20'000'000 / lh5.size()), 'T', "TX", entries);
    const std::string refWork = "eq2w=" + (root / "REF").string();
    const std::string refCmd = "lha " + refWork + " " + (root / "BIG.LZH").string();
    int failed = 0;
    const auto [ours, ref] = MedianInTurn(
        3, clearWork,
        [&] {
          for (const std::string& name : entries)
            failed += Send(" e -m C:\\BIG.LZH C:\\WORK\\ " + name + " ", 2000) != 0;
        },
        [&] {
          RunQuiet({"lha", refWork, (root / "BIG.LZH").string()});
        });
    if (failed != 0) std::printf("lzh_extract: %d extractions failed\n", failed);
    Print("lzh_extract", ours, ref, refCmd.c_str());
  }

  // A listing of 2,000 entries.
  {
    std::vector<std::string> names;
    std::ofstream(root / "MANY.LZH", std::ios::binary) << Copies(lh0, 2000, 'G', "GZ", names);
    const std::string refCmd = "lha l " + (root / "MANY.LZH").string();
    const auto [ours, ref] = MedianInTurn(
        7, [] {}, [&] { Send(" l C:\\MANY.LZH ", 20000); },
        [&] {
          RunQuiet({"lha", "l", (root / "MANY.LZH").string()});
        });
    Print("lzh_list", ours, ref, refCmd.c_str());
  }

  // Both extracted the same files.
  std::size_t ours = 0, ref = 0;
  for (const auto& e : fs::directory_iterator(root / "WORK")) ours += fs::file_size(e.path());
  for (const auto& e : fs::directory_iterator(root / "REF")) ref += fs::file_size(e.path());
  if (ours != ref) std::printf("lzh_extract: %zu bytes extracted, lha %zu\n", ours, ref);
  fs::remove_all(root);
  return 0;
}
