#!/usr/bin/env bash
# wayout_STATE: the time from the signal (SIGTERM, SIGHUP, or the session manager's end of the
# session) to the end of the program in each state of the end-to-end run of the way out
# (tests/e2e/wayout_e2e.sh), with the optimised build, against the 2 s a session manager gives a
# program: the run waits on the program's exit itself, so each time is the program's own.
set -euo pipefail
cd "$(dirname "$0")/.."
VELOK_BENCH_BIN=${VELOK_BENCH_BIN:-$(scripts/build-bench velok velok_bench_session)}
OMP_NUM_THREADS=1 VELOK_BENCH_LINES=1 bash tests/e2e/wayout_e2e.sh "$VELOK_BENCH_BIN/../velok" \
  "$VELOK_BENCH_BIN/velok_bench_session" |
  grep '^BENCH '
