#!/usr/bin/env bash
# The audio figures (audio_bench.cpp says what each measures): MIDI rendering and an RMI's first
# sound against the bare FluidSynth floor (fluidfloor.cpp), playing CPU share, play latency.
set -euo pipefail
cd "$(dirname "$0")/.."
VELOK_BENCH_BIN=${VELOK_BENCH_BIN:-$(scripts/build-bench velok_bench_audio)}
# SDL's disk driver stands in for a sound card; it announces itself on stderr.
SDL_AUDIODRIVER=disk OMP_NUM_THREADS=1 "$VELOK_BENCH_BIN/velok_bench_audio" 2> >(grep -v -e 'disk i/o audio driver' -e 'Writing to file' >&2)
