// The list-file reader over any bytes, and the list written and read again: every entry is one
// line of at most 255 bytes, and what is written reads back as the same entries.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "memory/listfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velok;
  const fuzz::FuzzDrive& drive = fuzz::FuzzDrive::Get();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  drive.Write("WINDOWS/VELOKM0.LIS", bytes);
  const auto entries = listfile::Read("C:\\WINDOWS\\VELOKM0.LIS");
  FUZZ_CHECK(entries && *entries == listfile::Parse(bytes));
  for (const std::string& e : *entries) {
    FUZZ_CHECK(e.size() <= 255);
    FUZZ_CHECK(e.find_first_of(std::string("\r\n\0\x1A", 4)) == std::string::npos);
  }
  FUZZ_CHECK(listfile::Write("C:\\WINDOWS\\VELOKM1.LIS", *entries));
  FUZZ_CHECK(listfile::Read("C:\\WINDOWS\\VELOKM1.LIS") == entries);
  FUZZ_CHECK(listfile::Parse(listfile::Format(*entries)) == *entries);
  return 0;
}
