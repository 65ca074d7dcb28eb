#pragma once
// The CRC-16 of LZH archives (polynomial 0x8005, reflected: 0xA001, starting at 0).

#include <array>
#include <cstdint>
#include <string_view>

namespace velok::lha {

class Crc16 {
 public:
  void Update(std::string_view bytes) {
    for (const char c : bytes)
      value_ = static_cast<std::uint16_t>(kTable[(value_ ^ static_cast<unsigned char>(c)) & 0xFF] ^
                                          (value_ >> 8));
  }
  std::uint16_t Value() const { return value_; }

 private:
  static constexpr std::array<std::uint16_t, 256> kTable = [] {
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
      unsigned v = i;
      for (int bit = 0; bit < 8; ++bit) v = (v & 1) ? (v >> 1) ^ 0xA001 : v >> 1;
      table[i] = static_cast<std::uint16_t>(v);
    }
    return table;
  }();
  std::uint16_t value_ = 0;
};

}  // namespace velok::lha
