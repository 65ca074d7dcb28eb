/*
 * Holds the one DosState, built on the first State() call.
 */
#include "platform/dos/dosstate.h"

namespace velok::dos::detail {

DosState& State() {
  static DosState state;
  return state;
}

}  // namespace velok::dos::detail
