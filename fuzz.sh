#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang's libFuzzer, AddressSanitizer (leaks too) and
# UndefinedBehaviorSanitizer, and runs each for SECONDS (default 60), VELOK_FUZZ_JOBS of them at
# once (default: as many as there are cores; the build uses as many jobs). Each starts from the corpus it grew before (build-fuzz/corpus/NAME), the project's
# seeds (tests/fuzz/seeds/NAME) and, where they fit, the real files of ../shared/fixtures.
# Prints one line per target with its executions; a crash, leak, hang or broken invariant fails
# the run and leaves its reproducer in build-fuzz/findings.
set -euo pipefail
cd "$(dirname "$0")"
seconds=${1:-60}
parallel=${VELOK_FUZZ_JOBS:-$(nproc)}
[[ $parallel =~ ^[1-9][0-9]*$ ]] || { echo "fuzz.sh: VELOK_FUZZ_JOBS must be a count of jobs, not '$parallel'" >&2; exit 2; }
./scripts/install-deps --fuzz

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -gline-tables-only"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Release -DVELOK_FUZZ=ON -DVELOK_TESTS=OFF -DVELOK_BENCH=OFF \
  -DVELOK_WERROR=ON -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build build-fuzz --target velok_fuzz -j "$parallel"

# The shared real-world files each target starts from besides its own seeds.
declare -A fixtures=([smf]=mid [soundfont]=mid [synthfont]=crash [wave]=wav [archive]=lzh)
shared=${VELOK_SHARED_FIXTURES:-../shared/fixtures}
rm -rf build-fuzz/logs
mkdir -p build-fuzz/findings build-fuzz/logs
# FluidSynth's thread pool is sized from the environment when the library loads.
export OMP_NUM_THREADS=1
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_target() {
  local name=$1 corpus=build-fuzz/corpus/$1 log=build-fuzz/logs/$1.log
  local dirs=("$corpus")
  mkdir -p "$corpus"
  [ -d "tests/fuzz/seeds/$name" ] && dirs+=("tests/fuzz/seeds/$name")
  [ -n "${fixtures[$name]:-}" ] && [ -d "$shared/${fixtures[$name]}" ] && dirs+=("$shared/${fixtures[$name]}")
  local dict=()
  [ -f "tests/fuzz/$name.dict" ] && dict=("-dict=tests/fuzz/$name.dict")
  local result=ok
  "build-fuzz/fuzz/${name}_fuzz" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$name-" \
    "${dict[@]}" "${dirs[@]}" >"$log" 2>&1 || result=failed
  local runs
  runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log" | tail -n1)
  echo "FUZZ $name runs=${runs:-0} seconds=$seconds result=$result"
  [ "$result" = ok ] || grep -E 'ERROR|broken invariant|Test unit written' "$log" | head -n 20 >&2 || true
  echo "$result" >"build-fuzz/logs/$name.result"
}

for bin in build-fuzz/fuzz/*_fuzz; do
  name=$(basename "$bin" _fuzz)
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  run_target "$name" &
done
wait
status=0
for bin in build-fuzz/fuzz/*_fuzz; do
  [ "$(cat "build-fuzz/logs/$(basename "$bin" _fuzz).result" 2>/dev/null)" = ok ] || status=1
done
exit "$status"
