#!/usr/bin/env bash
# The audio figures: MIDI rendering against fluidsynth, playing CPU share, play latency.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z "${VELOK_BENCH_BIN:-}" ]]; then
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELOK_TESTS=OFF -DVELOK_BENCH=ON >/dev/null
  cmake --build build-bench --target velok_bench_audio >/dev/null
  VELOK_BENCH_BIN="$PWD/build-bench/bench"
fi
# SDL's disk driver stands in for a sound card; it announces itself on stderr.
SDL_AUDIODRIVER=disk OMP_NUM_THREADS=1 "$VELOK_BENCH_BIN/velok_bench_audio" 2> >(grep -v -e 'disk i/o audio driver' -e 'Writing to file' >&2)
