/*
 * Prints an archive as a table of fixed columns, from its headers alone. ListArchive walks the
 * headers once and sums the sizes on the way. Heading, entries and total all pass through Columns,
 * which keeps them aligned under the rule.
 */
#include "platform/lha/listing.h"

#include <cinttypes>
#include <cstdio>
#include <ctime>

#include "platform/lha/archiveentry.h"
#include "platform/lha/archivereader.h"
#include "platform/lha/commandline.h"
#include "platform/lha/outputtext.h"

namespace velok::lha {
namespace {

// The dashes match the widths in Columns: 15, 10, 6, 17 and 6.
constexpr char kRule[] = "--------------- ---------- ------ ----------------- ------";

// "nn.n%" of the packed size against the original; "******" for an empty file.
std::string Ratio(std::uint64_t packed, std::uint64_t original) {
  if (original == 0) return "******";
  // Whole tenths of a percent, cut and not rounded: 2 of 3 bytes gives 666, shown as 66.6%.
  const std::uint64_t perMille = packed * 1000 / original;
  char text[24];
  std::snprintf(text, sizeof text, "%" PRIu64 ".%" PRIu64 "%%", perMille / 10, perMille % 10);
  return text;
}

// "yy-mm-dd hh:mm:ss" in local time; blanks for a time the header does not give.
std::string DateTime(unsigned int unixSeconds) {
  const std::time_t t = unixSeconds;
  std::tm local{};
  if (unixSeconds == 0 || !localtime_r(&t, &local)) return "                 ";
  char text[32];
  // tm_year counts from 1900, so 2005 is 105 and prints as 05.
  std::snprintf(text, sizeof text, "%02d-%02d-%02d %02d:%02d:%02d", local.tm_year % 100,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

std::string Columns(std::string_view first, std::string_view size, std::string_view ratio,
                    std::string_view date, std::string_view method) {
  char text[128];
  // The precisions bound each view, which need not end in a zero.
  std::snprintf(text, sizeof text, " %10.*s %6.*s %-17.*s %.*s", static_cast<int>(size.size()),
                size.data(), static_cast<int>(ratio.size()), ratio.data(),
                static_cast<int>(date.size()), date.data(), static_cast<int>(method.size()),
                method.data());
  std::string line = "  " + std::string(first);
  // A longer name is not cut; it pushes its line's other columns to the right.
  if (line.size() < 15) line.resize(15, ' ');
  return line + text;
}

}  // namespace

bool ListArchive(const std::string& hostArchive, OutputText& out) {
  ArchiveReader archive(hostArchive);
  const LHAFileHeader* header = archive.Next();
  // Tested before the heading, so a file without a readable first header prints nothing.
  if (!header) return false;

  out.Line(Columns("Name", "Original", "Ratio", "Date     Time", "Method"));
  out.Line(kRule);
  std::uint64_t files = 0, original = 0, packed = 0;
  for (; header; header = archive.Next()) {
    const ArchiveEntry entry = DescribeEntry(*header);
    // Skipped entries stay out of the count and the sums as well.
    if (!entry.Listed()) continue;
    ++files;
    original += header->length;
    packed += header->compressed_length;
    out.Line(Columns(Word(entry.name), std::to_string(header->length),
                     Ratio(header->compressed_length, header->length), DateTime(header->timestamp),
                     header->compress_method));
  }
  out.Line(kRule);
  // The total's ratio comes from the summed sizes, not from an average of the lines' ratios.
  out.Line(Columns(std::to_string(files) + " files", std::to_string(original),
                   Ratio(packed, original), "", ""));
  return true;
}

}  // namespace velok::lha
