#!/usr/bin/env bash
# The memory-list figures: bulk registration of 50,000 and of 200,000 files against find; copy
# all, switching, saving, selecting scattered entries and the keyboard at the 32,700-entry limit
# against their targets.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z "${VELOK_BENCH_BIN:-}" ]]; then
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELOK_TESTS=OFF -DVELOK_BENCH=ON >/dev/null
  cmake --build build-bench --target velok_bench_memory >/dev/null
  VELOK_BENCH_BIN="$PWD/build-bench/bench"
fi
QT_QPA_PLATFORM=offscreen "$VELOK_BENCH_BIN/velok_bench_memory"
