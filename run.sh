#!/usr/bin/env bash
# Installs what is missing, builds VELOK optimised in build/ with everything `cmake --install build`
# puts in place (the program, its archive module, the icons), and starts it. --build-only stops
# after building.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps
cmake --preset release -B build -DVELOK_BENCH=OFF >/dev/null
cmake --build build
[ "${1:-}" = "--build-only" ] && exit 0
exec ./build/velok
