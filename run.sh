#!/usr/bin/env bash
# Installs what is missing, builds VELOK and starts it. --build-only stops after building.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps
cmake --preset dev -DVELOK_TESTS=OFF -DVELOK_BENCH=OFF >/dev/null
cmake --build --preset dev --target velok
[ "${1:-}" = "--build-only" ] && exit 0
exec ./build/velok
