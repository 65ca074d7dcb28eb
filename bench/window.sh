#!/usr/bin/env bash
# The figures of the real program under its own Xvfb: start-up to the window, resident memory
# idle with a 32,700-entry list and while playing the demo MIDI piece, against their targets.
set -euo pipefail
cd "$(dirname "$0")/.."
VELOK_BENCH_BIN=${VELOK_BENCH_BIN:-$(scripts/build-bench velok_bench_window)}
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$VELOK_BENCH_BIN/velok_bench_window"
