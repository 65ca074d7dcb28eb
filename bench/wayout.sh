#!/usr/bin/env bash
# The time from SIGTERM to the end of the program in each state of the end-to-end run of the way
# out (tests/e2e/wayout_e2e.sh), with the optimised build, against the 2 s a session manager is
# given.
set -euo pipefail
cd "$(dirname "$0")/.."
VELOK_BENCH_BIN=${VELOK_BENCH_BIN:-$(scripts/build-bench velok velok_bench_session)}
OMP_NUM_THREADS=1 VELOK_BENCH_LINES=1 bash tests/e2e/wayout_e2e.sh "$VELOK_BENCH_BIN/../velok" \
  "$VELOK_BENCH_BIN/velok_bench_session" |
  grep '^BENCH '
