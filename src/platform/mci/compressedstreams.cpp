#include "platform/mci/compressedstreams.h"

#include <vector>

namespace velok::mci {
namespace {

bool IsCompressed(int format) {
  switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_FLAC:
    case SF_FORMAT_OGG:
    case SF_FORMAT_MPEG:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool ReadsThroughFloat(int format) {
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_OPUS:
    case SF_FORMAT_MPEG_LAYER_I:
    case SF_FORMAT_MPEG_LAYER_II:
    case SF_FORMAT_MPEG_LAYER_III:
      return true;
    default:
      return false;
  }
}

bool DecodesFromItsStart(SNDFILE* file, const SF_INFO& info) {
  if (!IsCompressed(info.format) || info.frames == 0) return true;
  if (info.frames == SF_COUNT_MAX) return false;
  std::vector<float> frame(static_cast<std::size_t>(info.channels));
  return sf_readf_float(file, frame.data(), 1) == 1 && sf_seek(file, 0, SEEK_SET) == 0;
}

}  // namespace velok::mci
