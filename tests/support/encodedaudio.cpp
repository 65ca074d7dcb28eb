/*
 * Turns interleaved 16-bit samples into the bytes of a compressed sound file. Encoded hands MP3 to
 * the external lame program by way of two files in a temporary directory; the other codecs go
 * through libsndfile into an unnamed temporary file that is read back afterwards. When an encoder
 * cannot be started or refuses the samples, the result is an empty string, and callers have no
 * other sign of it.
 */
#include "encodedaudio.h"

#include <sndfile.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "platform/mci/audiolibraries.h"
#include "platform/mci/smfwriter.h"

namespace velok::test {
namespace {

int FormatOf(Codec codec) {
  switch (codec) {
    case Codec::Vorbis:
      return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case Codec::Opus:
      return SF_FORMAT_OGG | SF_FORMAT_OPUS;
    case Codec::Flac:
      return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case Codec::Mp3:
      break;
  }
  return 0;
}

std::string Lame(int rate, int channels, const std::vector<std::int16_t>& samples) {
  QTemporaryDir dir;
  const QString wav = dir.filePath(QStringLiteral("in.wav")),
                mp3 = dir.filePath(QStringLiteral("out.mp3"));
  QFile in(wav);
  const std::string bytes = mci::WavPcm16(rate, channels, samples);
  if (!in.open(QIODevice::WriteOnly) || in.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
                                            static_cast<qint64>(bytes.size()))
    return {};
  // Closing flushes what QFile still buffers, so that lame finds the whole WAV when it starts.
  in.close();
  QProcess lame;
  lame.start(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, mp3});
  // The wait, at most a minute, also fails when lame could not be started. The exit code means
  // something only after a normal exit, hence both checks.
  if (!lame.waitForFinished(60000) || lame.exitStatus() != QProcess::NormalExit ||
      lame.exitCode() != 0)
    return {};
  QFile out(mp3);
  if (!out.open(QIODevice::ReadOnly)) return {};
  return out.readAll().toStdString();
}

}  // namespace

const char* ExtensionOf(Codec codec) {
  switch (codec) {
    case Codec::Vorbis:
      return "OGG";
    case Codec::Opus:
      return "OPUS";
    case Codec::Flac:
      return "FLAC";
    case Codec::Mp3:
      break;
  }
  return "MP3";
}

std::string Encoded(Codec codec, int rate, int channels, const std::vector<std::int16_t>& samples) {
  if (codec == Codec::Mp3) return Lame(rate, channels, samples);
  // The program calls only libsndfile's readers; the writer comes from the same library.
  const auto write = mci::AudioLibraryFunction<decltype(&sf_writef_short)>(
      mci::AudioLibrary::kSndfile, "sf_writef_short");
  if (!write) return {};
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> scratch(std::tmpfile(), &std::fclose);
  if (!scratch) return {};
  SF_INFO info{.frames = 0,
               .samplerate = rate,
               .channels = channels,
               .format = FormatOf(codec),
               .sections = 0,
               .seekable = 0};
  // SF_FALSE keeps sf_close from closing the descriptor: it belongs to scratch and is still needed
  // to read the file back.
  SNDFILE* file = sf_open_fd(fileno(scratch.get()), SFM_WRITE, &info, SF_FALSE);
  if (!file) return {};
  // A frame is one sample for each channel, so 6 stereo samples make 3 frames; channels must not
  // be 0.
  const auto frames = static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(channels));
  const bool written = write(file, samples.data(), frames) == frames;
  // Must come before the reading below, because libsndfile completes the file only on closing.
  sf_close(file);
  if (!written) return {};
  std::string bytes;
  char buffer[65536];
  // pread takes its own offset, so the position the writer left behind does not matter. After a
  // first full buffer, bytes holds 65536 and the next read starts there.
  for (ssize_t n; (n = ::pread(fileno(scratch.get()), buffer, sizeof buffer,
                               static_cast<off_t>(bytes.size()))) > 0;)
    bytes.append(buffer, static_cast<std::size_t>(n));
  return bytes;
}

}  // namespace velok::test
