#!/usr/bin/env bash
# Installs what is missing, builds VELOK's benchmarks optimised and prints their figures, one
# "BENCH <name> ours=... ref=... ratio=... ref_cmd=..." line each.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps
VELOK_BENCH_BIN=$(scripts/build-bench)
export VELOK_BENCH_BIN
for script in bench/*.sh; do
  bash "$script"
done
