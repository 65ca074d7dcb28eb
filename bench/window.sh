#!/usr/bin/env bash
# The figures of the real program under its own Xvfb, each against a bare Qt window of the same
# fonts started in turns with it: start-up to the window, empty and with a 32,700-entry list, and
# resident memory idle with that list and while playing the demo MIDI piece.
set -euo pipefail
cd "$(dirname "$0")/.."
VELOK_BENCH_BIN=${VELOK_BENCH_BIN:-$(scripts/build-bench velok_bench_window)}
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$VELOK_BENCH_BIN/velok_bench_window"
