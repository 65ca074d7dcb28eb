#include "platform/mci/oggtags.h"

#include <unistd.h>

#include <algorithm>

#include "platform/mci/riff.h"

namespace velok::mci {

namespace {

// The first pages hold the headers; a comment packet larger than this (cover art) is read as far
// as it goes.
constexpr std::size_t kHeadBytes = 1 << 20;
constexpr std::size_t kPageHeader = 27;
constexpr std::uint64_t kOpusRate = 48000;

bool Starts(std::string_view packet, std::string_view magic) {
  return packet.substr(0, magic.size()) == magic;
}

// The comments of a comment packet after its magic: the vendor string, a count, then each
// comment as a length and NAME=value. Lengths are bounded by what the packet holds.
std::vector<std::pair<std::string, std::string>> Comments(std::string_view p) {
  std::vector<std::pair<std::string, std::string>> comments;
  if (p.size() < 4) return comments;
  const std::uint32_t vendor = Le32(p, 0);
  if (vendor > p.size() - 4 || p.size() - 4 - vendor < 4) return comments;
  p.remove_prefix(4 + vendor);
  std::uint32_t count = Le32(p, 0);
  p.remove_prefix(4);
  for (; count > 0 && p.size() >= 4; --count) {
    const std::uint32_t length = Le32(p, 0);
    if (length > p.size() - 4) break;
    const std::string_view comment = p.substr(4, length);
    p.remove_prefix(4 + length);
    const std::size_t equals = comment.find('=');
    if (equals == std::string_view::npos) continue;
    comments.emplace_back(comment.substr(0, equals), comment.substr(equals + 1));
  }
  return comments;
}

// The comments of the packet after the identification header, none when it is not the comment
// header.
std::vector<std::pair<std::string, std::string>> CommentsOf(std::string_view packet, bool opus) {
  const std::string_view magic = opus ? "OpusTags" : "\x03vorbis";
  if (!Starts(packet, magic)) return {};
  return Comments(packet.substr(magic.size()));
}

bool SameName(std::string_view key, std::string_view name) {
  return key.size() == name.size() &&
         std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
           return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
         });
}

// The value of the first comment of this name: absent (nullopt), or its number, nullopt when
// it is none.
std::optional<std::optional<std::uint64_t>> Number(const OggTags& tags, std::string_view name) {
  for (const auto& [key, value] : tags.comments) {
    if (!SameName(key, name)) continue;
    // Twelve digits are more than a day of samples at any rate; longer is no number here.
    if (value.empty() || value.size() > 12 ||
        !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::optional<std::uint64_t>{};
    return std::optional<std::uint64_t>{std::stoull(value)};
  }
  return std::nullopt;
}

}  // namespace

std::optional<OggTags> ReadOggTags(std::string_view bytes) {
  OggTags tags;
  std::optional<std::uint32_t> serial;
  std::string packet;
  int packets = 0;  // whole packets of the stream so far
  std::size_t at = 0;
  while (at + kPageHeader <= bytes.size() && bytes.substr(at, 4) == "OggS" && bytes[at + 4] == 0) {
    const std::uint32_t pageSerial = Le32(bytes, at + 14);
    const auto segments = static_cast<unsigned char>(bytes[at + 26]);
    if (at + kPageHeader + segments > bytes.size()) break;
    const std::string_view table = bytes.substr(at + kPageHeader, segments);
    std::size_t body = at + kPageHeader + segments;
    if (!serial) serial = pageSerial;
    for (const char s : table) {
      const auto length = static_cast<unsigned char>(s);
      if (pageSerial == *serial) {
        packet.append(bytes.substr(std::min(body, bytes.size()), length));
        if (length < 255) {
          if (packets == 0) {
            tags.opus = Starts(packet, "OpusHead");
            if (!tags.opus && !Starts(packet, "\x01vorbis")) return std::nullopt;
          } else {
            tags.comments = CommentsOf(packet, tags.opus);
            return tags;
          }
          ++packets;
          packet.clear();
        }
      }
      body += length;
    }
    at = body;
  }
  if (packets == 0) return std::nullopt;
  tags.comments = CommentsOf(packet, tags.opus);
  return tags;
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> OggLoopSamples(const OggTags& tags,
                                                                      std::uint64_t streamSamples) {
  const auto start = Number(tags, "LOOPSTART");
  if (!start || !*start) return std::nullopt;
  if (const auto length = Number(tags, "LOOPLENGTH")) {
    if (!*length) return std::nullopt;
    return std::pair{**start, **start + **length};
  }
  if (const auto end = Number(tags, "LOOPEND")) {
    if (!*end) return std::nullopt;
    return std::pair{**start, **end};
  }
  return std::pair{**start, streamSamples};
}

std::optional<OggTags> OggFileTags(int fd) {
  char magic[4];
  if (::pread(fd, magic, 4, 0) != 4 || std::string_view(magic, 4) != "OggS") return std::nullopt;
  std::string head(kHeadBytes, '\0');
  const ssize_t got = ::pread(fd, head.data(), head.size(), 0);
  if (got <= 0) return std::nullopt;
  head.resize(static_cast<std::size_t>(got));
  return ReadOggTags(head);
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> OggLoopFrames(const OggTags& tags, int rate,
                                                                     std::uint64_t frames) {
  if (!tags.opus) return OggLoopSamples(tags, frames);
  const auto decoded = static_cast<std::uint64_t>(rate);
  const auto loop = OggLoopSamples(tags, frames * kOpusRate / decoded);
  if (!loop) return std::nullopt;
  return std::pair{loop->first * decoded / kOpusRate, loop->second * decoded / kOpusRate};
}

}  // namespace velok::mci
