#pragma once
// The extension boxes, one row per check-box tag: the extension each box stands for, what the play
// check makes of a file of it, and whether the box is checked in the all-boxes default; and the
// extensions that play without a box of their own.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mci/deviceextensions.h"

namespace velok::extensions {

// What an entry is by its extension, for the play check.
enum class EntryKind { Music, Archive, Other };

struct Row {
  const char* name;
  EntryKind kind;
  bool inDefault;  // checked in the default of KAKUCHOSHI
};

// By tag.
inline constexpr auto kTable = std::to_array<Row>({
    {"AVI", EntryKind::Other, true},    {"MOV", EntryKind::Other, true},
    {"MMM", EntryKind::Other, true},    {"MPG", EntryKind::Other, true},
    {"DAT", EntryKind::Other, true},    {"MPA", EntryKind::Other, true},
    {"MPV", EntryKind::Other, true},    {"WAV", EntryKind::Music, true},
    {"MID", EntryKind::Music, true},    {"RMI", EntryKind::Music, true},
    {"MKI", EntryKind::Other, true},    {"MAG", EntryKind::Other, true},
    {"MAX", EntryKind::Other, true},    {"PIC", EntryKind::Other, true},
    {"JPG", EntryKind::Other, true},    {"BMP", EntryKind::Other, true},
    {"ICO", EntryKind::Other, true},    {"RLE", EntryKind::Other, true},
    {"WMF", EntryKind::Other, true},    {"PCT", EntryKind::Other, true},
    {"SC?", EntryKind::Other, true},    {"SR?", EntryKind::Other, true},
    {"GE?", EntryKind::Other, true},    {"GR?", EntryKind::Other, true},
    {"LZH", EntryKind::Archive, false}, {"HLP", EntryKind::Other, true},
    {"TXT", EntryKind::Other, true},    {"DOC", EntryKind::Other, true},
    {"INI", EntryKind::Other, true},    {"WRI", EntryKind::Other, true},
});

inline constexpr std::size_t kCount = kTable.size();

// The tag of the row of that name.
consteval std::size_t TagOf(std::string_view name) {
  for (std::size_t t = 0; t < kCount; ++t)
    if (std::string_view(kTable[t].name) == name) return t;
  throw "no such extension";
}

inline constexpr std::size_t kWav = TagOf("WAV"), kMid = TagOf("MID"), kRmi = TagOf("RMI"),
                             kLzh = TagOf("LZH");

// The tags the play check looks at, the music before the archive: every row that is not Other.
inline constexpr std::array<std::size_t, 4> kPlayChecked = {kWav, kMid, kRmi, kLzh};

// The extensions a device plays that have no box (OGG, OPUS, FLAC, MP3; the boxes and the files
// that store them stay as they are): the play check takes a file of one as it takes a file of the
// box it follows, the box of the device's own extension (WAV for the waveaudio device).
struct Boxless {
  const char* name;
  std::size_t box;  // the tag of the box it follows
};

namespace detail {

constexpr bool HasBox(std::string_view name) {
  for (const Row& row : kTable)
    if (std::string_view(row.name) == name) return true;
  return false;
}

constexpr std::size_t BoxOfDevice(mci::DeviceType type) {
  for (const mci::DeviceExtension& e : mci::kDeviceExtensions)
    if (e.type == type && HasBox(e.name))
      for (std::size_t t = 0; t < kCount; ++t)
        if (std::string_view(kTable[t].name) == e.name) return t;
  throw "a device without a box";
}

constexpr std::size_t BoxlessCount() {
  std::size_t n = 0;
  for (const mci::DeviceExtension& e : mci::kDeviceExtensions)
    if (!HasBox(e.name)) ++n;
  return n;
}

}  // namespace detail

inline constexpr auto kBoxless = [] {
  std::array<Boxless, detail::BoxlessCount()> rows{};
  std::size_t i = 0;
  for (const mci::DeviceExtension& e : mci::kDeviceExtensions)
    if (!detail::HasBox(e.name)) rows[i++] = {e.name, detail::BoxOfDevice(e.type)};
  return rows;
}();

// "1,1,...,0,...": the boxes of the default, by tag, as KAKUCHOSHI holds them.
inline constexpr auto kDefaultMask = [] {
  std::array<char, 2 * kCount> text{};
  for (std::size_t t = 0; t < kCount; ++t) {
    text[2 * t] = kTable[t].inDefault ? '1' : '0';
    text[2 * t + 1] = t + 1 < kCount ? ',' : '\0';
  }
  return text;
}();

// The names by tag.
std::vector<std::string> Names();

}  // namespace velok::extensions
