#!/usr/bin/env bash
# The browser figures: listing 20,000 files through the main window against find, just after the
# folder changed and again as it was; building an 8x200 folder tree.
set -euo pipefail
cd "$(dirname "$0")/.."
VELOK_BENCH_BIN=${VELOK_BENCH_BIN:-$(scripts/build-bench velok_bench_browser)}
QT_QPA_PLATFORM=offscreen "$VELOK_BENCH_BIN/velok_bench_browser"
