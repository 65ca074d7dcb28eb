#!/usr/bin/env bash
# The time from SIGTERM to the end of the program in each state of the end-to-end run of the way
# out (tests/e2e/wayout_e2e.sh), with the optimised build, against the 2 s a session manager is
# given.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z "${VELOK_BENCH_BIN:-}" ]]; then
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELOK_TESTS=OFF -DVELOK_BENCH=ON >/dev/null
  cmake --build build-bench --target velok velok_bench_session >/dev/null
  VELOK_BENCH_BIN="$PWD/build-bench/bench"
fi
OMP_NUM_THREADS=1 VELOK_BENCH_LINES=1 bash tests/e2e/wayout_e2e.sh "$VELOK_BENCH_BIN/../velok" \
  "$VELOK_BENCH_BIN/velok_bench_session" |
  grep '^BENCH '
