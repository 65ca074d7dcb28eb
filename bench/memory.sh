#!/usr/bin/env bash
# The memory-list figures: bulk registration of 50,000 and of 200,000 files against find; copy
# all, switching, saving (with its fsync and without), selecting scattered entries and the
# keyboard at the 32,700-entry limit, counting eleven full lists, and the three tidy-ups of a full
# list against their targets.
set -euo pipefail
cd "$(dirname "$0")/.."
VELOK_BENCH_BIN=${VELOK_BENCH_BIN:-$(scripts/build-bench velok_bench_memory)}
QT_QPA_PLATFORM=offscreen "$VELOK_BENCH_BIN/velok_bench_memory"
