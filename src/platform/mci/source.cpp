/*
 * Gives sources that leave idle output alone silence: one zero per channel per frame.
 */
#include "platform/mci/source.h"

#include <algorithm>

namespace velok::mci {

void Source::RenderIdle(std::int16_t* out, std::size_t frames) {
  std::fill(out, out + frames * static_cast<std::size_t>(Channels()), std::int16_t{0});
}

}  // namespace velok::mci
