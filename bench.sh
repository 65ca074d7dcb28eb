#!/usr/bin/env bash
# Installs what is missing, builds VELOK's benchmarks optimised and prints their figures, one
# "BENCH <name> ours=... ref=... ratio=... ref_cmd=..." line each, then a summary that names every
# line not measured on this run: skipped (its input is missing here) or failed (ours=-1).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps
VELOK_BENCH_BIN=$(scripts/build-bench)
export VELOK_BENCH_BIN
lines=$(mktemp)
trap 'rm -f "$lines"' EXIT
for script in bench/*.sh; do
  bash "$script" | tee -a "$lines"
done
skipped=$(sed -n 's/^BENCH \([^ ]*\) skipped.*/\1/p' "$lines" | tr '\n' ' ')
failed=$(sed -n 's/^BENCH \([^ ]*\) ours=-1\..*/\1/p' "$lines" | tr '\n' ' ')
measured=$(grep '^BENCH [^ ]* ours=' "$lines" | grep -vc ' ours=-1\.' || true)
echo "BENCH SUMMARY: $measured lines measured"
if [ -n "$skipped$failed" ]; then
  echo "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!"
  [ -z "$skipped" ] || echo "!!! NOT MEASURED, SKIPPED: ${skipped% }"
  [ -z "$failed" ] || echo "!!! NOT MEASURED, FAILED: ${failed% }"
  grep '^BENCH [^ ]* skipped' "$lines" | sed 's/^/!!!   /' || true
  echo "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!"
fi
