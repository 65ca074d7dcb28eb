/*
 * Chains a file descriptor into a FILE, a liblhasa stream and a liblhasa reader, each built on the
 * one before; Read and CheckCurrent work on the entry the last Next moved to.
 */
#include "platform/lha/archivereader.h"

#include <unistd.h>

#include <optional>

#include "platform/dos/atomicfile.h"

namespace velok::lha {

ArchiveReader::ArchiveReader(const std::string& hostPath) {
  std::optional<dos::ReadableFile> archive = dos::ReadableFile::Open(hostPath, kArchiveFileBytes);
  if (!archive) return;
  const int fd = archive->Release();
  file_ = ::fdopen(fd, "rb");
  // fdopen owns the descriptor only once it succeeds, so this failure must close it by hand.
  if (!file_) {
    ::close(fd);
    return;
  }
  stream_ = lha_input_stream_from_FILE(file_);
  if (!stream_) return;
  reader_ = lha_reader_new(stream_);
  // Folders come once, where the archive holds them.
  if (reader_) lha_reader_set_dir_policy(reader_, LHA_READER_DIR_PLAIN);
}

ArchiveReader::~ArchiveReader() {
  // The reader uses the stream and the stream the FILE, so they go in reverse order.
  if (reader_) lha_reader_free(reader_);
  if (stream_) lha_input_stream_free(stream_);
  if (file_) std::fclose(file_);
}

const LHAFileHeader* ArchiveReader::Next() {
  return reader_ ? lha_reader_next_file(reader_) : nullptr;
}

std::size_t ArchiveReader::Read(char* buffer, std::size_t size) {
  return reader_ ? lha_reader_read(reader_, buffer, size) : 0;
}

bool ArchiveReader::CheckCurrent() {
  return reader_ && lha_reader_check(reader_, nullptr, nullptr) != 0;
}

}  // namespace velok::lha
