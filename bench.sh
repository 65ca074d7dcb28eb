#!/usr/bin/env bash
# Installs what is missing, builds VELOK's benchmarks optimised and prints their figures, one
# "BENCH <name> ours=... ref=... ratio=... ref_cmd=..." line each.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELOK_TESTS=OFF -DVELOK_BENCH=ON >/dev/null
cmake --build build-bench -j "$(nproc)"
export VELOK_BENCH_BIN="$PWD/build-bench/bench"
for script in bench/*.sh; do
  bash "$script"
done
