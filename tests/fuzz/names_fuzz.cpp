// Shift-JIS and host names over any bytes: host -> VELOK -> host is the identity, for texts and for
// file names, the name a host file gets in the program holds none of the characters a DOS name
// cannot, and the DOS layer turns a host name into that name and back.
#include <cstdint>
#include <string>

#include "fuzzsupport.h"
#include "platform/dos/dos.h"
#include "platform/sjis/sjis.h"

namespace {

using namespace velok;

// No character of the name, walked as the program walks CP932, is a separator, a drive colon, a
// wildcard or a control character.
bool HoldsOnlyNameCharacters(const std::string& cp932) {
  for (std::size_t i = 0; i < cp932.size(); ++i) {
    const auto b = static_cast<unsigned char>(cp932[i]);
    if (sjis::IsLeadByte(b) && i + 1 < cp932.size()) {
      ++i;
      continue;
    }
    if (b < 0x20 ||
        std::string_view("\\/:*?\"<>|").find(static_cast<char>(b)) != std::string_view::npos)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string host(reinterpret_cast<const char*>(data), size);
  FUZZ_CHECK(sjis::ToHost(sjis::FromHost(host)) == host);
  sjis::ToHost(host);  // any bytes read as CP932
  if (host.find_first_of(std::string_view("/\0", 2)) != std::string::npos) return 0;
  const std::string name = sjis::FromHostName(host);
  FUZZ_CHECK(sjis::ToHost(name) == host);
  if (host.empty() || host == "." || host == ".." || host.size() > 200) return 0;
  FUZZ_CHECK(HoldsOnlyNameCharacters(name));
  // Through the drive map: an empty folder N on drive C: holds the name.
  static const std::string folder = [] {
    const std::string f = fuzz::FuzzDrive::Get().Host("N");
    dos::MkDir("C:\\N");
    return f;
  }();
  FUZZ_CHECK(dos::ToDosPath(folder + "/" + host) == "C:\\N\\" + name);
  FUZZ_CHECK(dos::ToHostPath("C:\\N\\" + name) == folder + "/" + host);
  return 0;
}
