/*
 * Converts between lists of strings and the bytes of a list file, and reads and writes such files
 * by DOS path. Reading passes the bytes through Parse, and writing compares Format's result with
 * the file first.
 */
#include "memory/listfile.h"

#include <algorithm>

#include "platform/dos/atomicfile.h"

namespace velok::listfile {
namespace {

constexpr std::size_t kLineMax = 255;

}  // namespace

std::vector<std::string> Parse(std::string_view bytes) {
  // The length 2 is needed: without it the literal would end at its leading NUL and the search set
  // would be empty.
  if (const std::size_t end = bytes.find_first_of(std::string_view("\0\x1A", 2));
      end != std::string_view::npos)
    bytes = bytes.substr(0, end);
  std::vector<std::string> entries;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t eol = bytes.find_first_of("\r\n", pos);
    if (eol == std::string_view::npos) eol = bytes.size();
    entries.emplace_back(bytes.substr(pos, std::min(eol - pos, kLineMax)));
    pos = eol;
    // CR LF counts as one line end, so "A\r\n\r\nB" gives "A", "" and "B"; a line end closing the
    // text adds no empty entry.
    if (pos < bytes.size())
      pos += bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n' ? 2 : 1;
  }
  return entries;
}

std::string Format(const std::vector<std::string>& entries) {
  std::size_t size = 0;
  for (const std::string& e : entries) size += e.size() + 2;
  std::string text;
  text.reserve(size);
  for (const std::string& e : entries) {
    text += e;
    text += "\r\n";
  }
  return text;
}

std::optional<std::vector<std::string>> Read(const std::string& dosPath) {
  const auto bytes = dos::ReadFile(dosPath);
  if (!bytes) return std::nullopt;
  return Parse(*bytes);
}

bool Write(const std::string& dosPath, const std::vector<std::string>& entries) {
  const std::string text = Format(entries);
  // A file that already holds the list is left alone, so that unchanged lists in a folder that
  // cannot be written cost nothing and say nothing.
  if (dos::ReadFile(dosPath) == text) return true;
  return dos::ReplaceFile(dosPath, text);
}

}  // namespace velok::listfile
