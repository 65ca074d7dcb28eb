#!/usr/bin/env bash
# The archive figures: extracting every entry of a 20 MB -lh5- archive one by one through LHA.so
# against "lha e", listing a 2,000-entry archive against "lha l".
set -euo pipefail
cd "$(dirname "$0")/.."
VELOK_BENCH_BIN=${VELOK_BENCH_BIN:-$(scripts/build-bench velok_bench_lzh)}
"$VELOK_BENCH_BIN/velok_bench_lzh"
