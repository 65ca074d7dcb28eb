#!/usr/bin/env bash
# The archive figures: extracting every entry of a 20 MB -lh5- archive one by one through LHA.so
# against "lha e", listing a 2,000-entry archive against "lha l".
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z "${VELOK_BENCH_BIN:-}" ]]; then
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELOK_TESTS=OFF -DVELOK_BENCH=ON >/dev/null
  cmake --build build-bench --target velok_bench_lzh >/dev/null
  VELOK_BENCH_BIN="$PWD/build-bench/bench"
fi
"$VELOK_BENCH_BIN/velok_bench_lzh"
