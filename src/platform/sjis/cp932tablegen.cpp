// Writes cp932tables.cpp to the path it is given: every CP932 code glibc's iconv decodes, and for
// each code point the CP932 code it encodes to, kept only when that code decodes back to the same
// code point. Fails when this system's iconv has no CP932.

#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/sjis/cp932tables.h"
#include "platform/sjis/sjis.h"
#include "platform/sjis/utf8.h"

namespace {

using namespace velok::sjis;

// Decodes one CP932 code (1 or 2 bytes) with iconv; nullopt when iconv rejects it.
std::optional<char32_t> IconvDecode(iconv_t cd, const char* bytes, std::size_t len) {
  char in[2] = {bytes[0], len > 1 ? bytes[1] : '\0'};
  char out[16];
  char* inp = in;
  char* outp = out;
  std::size_t inLeft = len;
  std::size_t outLeft = sizeof out;
  // Called with null buffers, iconv returns the descriptor to its initial state, so nothing from
  // an earlier, possibly rejected, code carries over into this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
    return std::nullopt;
  const std::string_view got(out, sizeof out - outLeft);
  if (got.empty()) return std::nullopt;
  const auto one = utf8::Decode(got);
  // The output must be exactly one code point, since a table slot holds only one; a code that
  // decodes to a sequence counts as undecodable.
  if (!one || one->second != got.size()) return std::nullopt;
  return one->first;
}

// Encodes one code point with iconv; the CP932 code as 1 or 2 bytes, or nullopt.
std::optional<std::string> IconvEncode(iconv_t cd, char32_t c) {
  std::string text;
  utf8::Append(text, c);
  char out[8];
  char* inp = text.data();
  char* outp = out;
  std::size_t inLeft = text.size();
  std::size_t outLeft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
    return std::nullopt;
  const std::size_t n = sizeof out - outLeft;
  // The caller packs the result into 16 bits, so only one or two bytes are accepted.
  if (n < 1 || n > 2) return std::nullopt;
  return std::string(out, n);
}

// The cast to long lets one format serve all three element types. The vector's length must match
// the size written in declaration: extra values would not compile, and missing ones would silently
// become zeros.
template <class T>
void PrintArray(std::FILE* out, const char* declaration, const std::vector<T>& values) {
  std::fprintf(out, "%s = {", declaration);
  for (std::size_t i = 0; i < values.size(); ++i)
    std::fprintf(out, "%s%ld,", i % 16 == 0 ? "\n" : "", static_cast<long>(values[i]));
  std::fprintf(out, "\n};\n\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cp932tablegen OUTPUT\n");
    return 2;
  }
  // iconv_open takes the target encoding first, so dec reads CP932 and enc writes it.
  iconv_t dec = iconv_open("UTF-8", "CP932");
  iconv_t enc = iconv_open("CP932", "UTF-8");
  if (dec == reinterpret_cast<iconv_t>(-1) || enc == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "cp932tablegen: iconv has no CP932 on this system\n");
    return 1;
  }
  // -1 marks a byte with no character of its own; 0 cannot, because it is a code point itself.
  std::vector<std::int32_t> single(256, -1);
  std::vector<char16_t> dbcs(
      static_cast<std::size_t>((cp932::kLeadLast - cp932::kLeadFirst + 1) * cp932::kTrails), 0);
  std::vector<std::uint16_t> encode(0x10000, cp932::kNoCode);
  std::vector<bool> decoded(encode.size());
  // Fills encode for one code point. Several CP932 codes may decode to the same one, so the code
  // stored is the one iconv picks, not the one that led here, and decoded skips the repeats.
  auto consider = [&](char32_t c) {
    // The range test comes first because c indexes both decoded and encode below. Code points of
    // the user area keep kNoCode.
    if (c >= encode.size() || (c >= cp932::kUserAreaFirst && c <= cp932::kUserAreaLast)) return;
    if (decoded[c]) return;
    decoded[c] = true;
    const auto code = IconvEncode(enc, c);
    if (!code) return;
    const auto back = IconvDecode(dec, code->data(), code->size());
    if (!back || *back != c) return;
    const auto b0 = static_cast<unsigned char>((*code)[0]);
    // A double-byte code is stored lead byte first: bytes 0x82 0xA0 become 0x82A0, while a single
    // byte is stored as its own value.
    encode[c] = code->size() == 1
                    ? b0
                    : static_cast<std::uint16_t>(b0 << 8 | static_cast<unsigned char>((*code)[1]));
  };
  for (int b = 0; b < 256; ++b) {
    // A lead byte means nothing alone, so its slot stays -1.
    if (IsLeadByte(static_cast<unsigned char>(b))) continue;
    const char byte = static_cast<char>(b);
    if (const auto c = IconvDecode(dec, &byte, 1)) single[b] = static_cast<std::int32_t>(*c);
  }
  for (int lead = cp932::kLeadFirst; lead <= cp932::kLeadLast; ++lead) {
    if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
    for (int trail = cp932::kTrailFirst; trail <= cp932::kTrailLast; ++trail) {
      if (trail == 0x7F) continue;
      const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      // Zero is the empty mark in dbcs and its elements are 16 bits wide, so code points outside 1
      // to 0xFFFF are left out.
      if (const auto c = IconvDecode(dec, bytes, 2); c && *c > 0 && *c <= 0xFFFF)
        dbcs[static_cast<std::size_t>(cp932::DbcsIndex(lead, trail))] = static_cast<char16_t>(*c);
    }
  }
  for (const std::int32_t c : single)
    if (c >= 0) consider(static_cast<char32_t>(c));
  for (const char16_t c : dbcs)
    if (c != 0) consider(c);
  iconv_close(dec);
  iconv_close(enc);

  // Written beside the output and renamed over it, so that a failed run leaves no half table.
  const std::string path = argv[1];
  const std::string partial = path + ".partial";
  std::FILE* out = std::fopen(partial.c_str(), "w");
  if (!out) return 1;
  std::fprintf(
      out, "// Written by cp932tablegen from this system's iconv when the program was built.\n");
  std::fprintf(out,
               "#include \"platform/sjis/cp932tables.h\"\n\nnamespace velok::sjis::cp932 {\n\n");
  PrintArray(out, "const std::int32_t kSingle[256]", single);
  PrintArray(out, "const char16_t kDbcs[(kLeadLast - kLeadFirst + 1) * kTrails]", dbcs);
  PrintArray(out, "const std::uint16_t kEncode[0x10000]", encode);
  std::fprintf(out, "}  // namespace velok::sjis::cp932\n");
  // The error flag has to be read before fclose, which ends the stream.
  const bool written = !std::ferror(out);
  // fclose stands first so that it runs even after a write error, and its own result counts
  // because it flushes the last buffered data. The rename happens only when both succeeded.
  if (std::fclose(out) != 0 || !written || std::rename(partial.c_str(), path.c_str()) != 0) {
    std::remove(partial.c_str());
    return 1;
  }
  return 0;
}
