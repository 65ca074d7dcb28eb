#!/usr/bin/env bash
# The figures of the real program under its own Xvfb: start-up to the window, resident memory
# idle with a 32,700-entry list and while playing the demo MIDI piece, against their targets.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z "${VELOK_BENCH_BIN:-}" ]]; then
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELOK_TESTS=OFF -DVELOK_BENCH=ON >/dev/null
  cmake --build build-bench --target velok_bench_window >/dev/null
  VELOK_BENCH_BIN="$PWD/build-bench/bench"
fi
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$VELOK_BENCH_BIN/velok_bench_window"
