#pragma once
// The CRC-16 of LZH archives (polynomial 0x8005, reflected: 0xA001, starting at 0), eight bytes
// at a step: an extracted file is checked byte by byte as it is written, so the check must not
// cost much beside the decompression.

#include <array>
#include <cstdint>
#include <string_view>

namespace velok::lha {

class Crc16 {
 public:
  void Update(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    unsigned crc = value_;
    for (; n >= 8; n -= 8, p += 8) {
      crc ^= p[0] | p[1] << 8;
      crc = kTables[7][crc & 0xFF] ^ kTables[6][crc >> 8] ^ kTables[5][p[2]] ^ kTables[4][p[3]] ^
            kTables[3][p[4]] ^ kTables[2][p[5]] ^ kTables[1][p[6]] ^ kTables[0][p[7]];
    }
    for (; n > 0; --n, ++p) crc = kTables[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
    value_ = static_cast<std::uint16_t>(crc);
  }
  std::uint16_t Value() const { return value_; }

 private:
  // kTables[k][b]: the CRC of byte b followed by k zero bytes.
  using Tables = std::array<std::array<std::uint16_t, 256>, 8>;
  static constexpr Tables kTables = [] {
    Tables t{};
    for (unsigned b = 0; b < 256; ++b) {
      unsigned v = b;
      for (int bit = 0; bit < 8; ++bit) v = (v & 1) ? (v >> 1) ^ 0xA001 : v >> 1;
      t[0][b] = static_cast<std::uint16_t>(v);
    }
    for (std::size_t k = 1; k < t.size(); ++k)
      for (unsigned b = 0; b < 256; ++b)
        t[k][b] = static_cast<std::uint16_t>((t[k - 1][b] >> 8) ^ t[0][t[k - 1][b] & 0xFF]);
    return t;
  }();
  std::uint16_t value_ = 0;
};

}  // namespace velok::lha
