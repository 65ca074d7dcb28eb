#!/usr/bin/env bash
# Installs what is missing, checks the folders' dependency graph, builds VELOK and its tests with
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test (the end-to-end ones under
# Xvfb).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps
./scripts/check-layers --quiet
jobs=$(nproc)
cmake --preset asan -DVELOK_BENCH=OFF >/dev/null
cmake --build --preset asan -j "$jobs"
# Twice as many tests as cores: most of the end-to-end runs and the play tests wait on real time
# (a window's start, music playing), so a core waiting on one runs another.
ctest --preset asan -j "$((jobs * 2))" --timeout 600 "$@"
