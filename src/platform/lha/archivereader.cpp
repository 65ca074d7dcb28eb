/*
 * Wraps one LZH archive as a chain of file, input stream and reader, each built on the one before.
 * The constructor stops at the first step that fails, which leaves reader_ null, and the other
 * methods then report an end or a failure.
 */
#include "platform/lha/archivereader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velok::lha {

ArchiveReader::ArchiveReader(const std::string& hostPath) {
  // O_NONBLOCK keeps the open from waiting on a pipe; it is cleared once fstat shows a regular
  // file.
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return;
  }
  file_ = ::fdopen(fd, "rb");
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
  // Freed in reverse order of creation, since each uses the next.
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
