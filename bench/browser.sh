#!/usr/bin/env bash
# The browser figures: listing 20,000 files through the main window against find, just after the
# folder changed and again as it was; building an 8x200 folder tree.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z "${VELOK_BENCH_BIN:-}" ]]; then
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELOK_TESTS=OFF -DVELOK_BENCH=ON >/dev/null
  cmake --build build-bench --target velok_bench_browser >/dev/null
  VELOK_BENCH_BIN="$PWD/build-bench/bench"
fi
QT_QPA_PLATFORM=offscreen "$VELOK_BENCH_BIN/velok_bench_browser"
