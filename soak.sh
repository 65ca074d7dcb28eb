#!/usr/bin/env bash
# Plays a 1,000-entry memory list of short WAV and MIDI files in random order for MINUTES (default
# 10) with the optimised build under Xvfb and SDL's disk audio driver, pressing skip, back, stop
# and play and seeking on the play bar at random moments, as a person might all day. Prints how
# much the program's resident memory grew from the 5th minute to the end (the first minutes fill
# the caches: fonts, the SoundFont, the folder cache) and how many open descriptors it gained:
#   BENCH soak_rss_growth ours=<MB> ref=2.000 ...     BENCH soak_fd_growth ours=<count> ref=0 ...
set -euo pipefail
cd "$(dirname "$0")"
minutes=${1:-10}
if [ -z "${VELOK_E2E_INNER:-}" ]; then
  ./scripts/install-deps
  cmake --preset release >/dev/null
  cmake --build --preset release --target velok -j "$(nproc)" >/dev/null
fi
velok=$(readlink -f build-release/velok)
source tests/e2e/e2e_lib.sh
run_under_xvfb "$0" "$minutes"
e2e_setup
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null OMP_NUM_THREADS=1
RANDOM=14

# The songs: noise of 1 to 3 seconds at 11025 Hz, and MIDI files of 2 to 6 half-second notes.
le() { # value bytes: little-endian
  local v=$1 n=$2 out=""
  for ((i = 0; i < n; i++)); do out+=$(printf '\\x%02x' $((v >> (8 * i) & 255))); done
  printf '%s' "$out"
}
be() { # value bytes: big-endian
  local v=$1 n=$2 out=""
  for ((i = n - 1; i >= 0; i--)); do out+=$(printf '\\x%02x' $((v >> (8 * i) & 255))); done
  printf '%s' "$out"
}
wav() {
  local bytes=$(($2 * 22050))
  { printf "RIFF$(le $((36 + bytes)) 4)WAVEfmt $(le 16 4)$(le 1 2)$(le 1 2)$(le 11025 4)$(le 22050 4)$(le 2 2)$(le 16 2)data$(le "$bytes" 4)"
    head -c "$bytes" /dev/urandom; } >"$1"
}
mid() {
  local track="" key
  for ((i = 0; i < $2; i++)); do
    key=$((48 + RANDOM % 36))
    track+="\\x00\\x90$(printf '\\x%02x' $key)\\x64\\x83\\x60\\x80$(printf '\\x%02x' $key)\\x00"
  done
  track+='\x00\xff\x2f\x00'
  local length
  length=$(printf "$track" | wc -c)
  printf "MThd$(be 6 4)$(be 0 2)$(be 1 2)$(be 480 2)MTrk$(be "$length" 4)$track" >"$1"
}
soak="$E2E_ROOT/c/SOAK"
mkdir -p "$soak"
list=""
for n in $(seq -w 1 1000); do
  if ((10#$n % 2)); then wav "$soak/S$n.WAV" $((1 + RANDOM % 3)); list+="C:\\SOAK\\S$n.WAV"$'\r\n'
  else mid "$soak/S$n.MID" $((2 + RANDOM % 5)); list+="C:\\SOAK\\S$n.MID"$'\r\n'; fi
done
printf '%s' "$list" >"$E2E_ROOT/c/WINDOWS/VELOKM0.LIS"
# Memory mode with M0, random order, endless, the play bar on, a history of 100.
printf '[system]\r\nVersion=16\r\nTEMPLZH=C:\\WINDOWS\\\r\nMEMORY=0,-1,0,0,0,0,0\r\nSAISEIM=3,1,0,0,0,1,1,0\r\nSAISEIBAR=1\r\nFILEHIS=100\r\n' \
  >"$E2E_ROOT/c/WINDOWS/VELOK.INI"

title="ヴェロク B-G-M 1"
start_velok
wait_title "$title"
w=$(window_of "$title")
press() { xdotool mousemove --window "$w" "$1" "$2" click 1; }
rss_mb() { awk '/^VmRSS:/ { printf "%.2f", $2 / 1024 }' "/proc/$E2E_PID/status"; }
fds() { ls "/proc/$E2E_PID/fd" | wc -l; }

press 336 124  # 再生
start=$(date +%s)
end=$((start + minutes * 60))
mark=$((start + (minutes > 5 ? 300 : minutes * 30)))
rss0="" fd0="" actions=0
while [ "$(date +%s)" -lt "$end" ]; do
  kill -0 "$E2E_PID" 2>/dev/null || fail "the program ended during the soak"
  if [ -z "$rss0" ] && [ "$(date +%s)" -ge "$mark" ]; then rss0=$(rss_mb) fd0=$(fds); fi
  sleep "$((1 + RANDOM % 4)).$((RANDOM % 10))"
  case $((RANDOM % 10)) in
    0 | 1) press 376 148 ;;                # Skip
    2) press 376 124 ;;                    # BS
    3 | 4) press $((190 + RANDOM % 100)) 219 ;;  # the play bar's trough: a seek
    5) press 336 148; sleep 0.5; press 336 124 ;;  # 中断, then 再生
    *) continue ;;                         # the song plays on
  esac
  actions=$((actions + 1))
done
rss1=$(rss_mb) fd1=$(fds)
kill -TERM "$E2E_PID"
wait_exit "$E2E_PID"
played=$(grep -c . "$E2E_ROOT/c/WINDOWS/VELOKMH.LIS" || true)
echo "soak: $minutes minutes, $actions presses, RSS ${rss0} MB at the mark and ${rss1} MB at the end, $fd0 then $fd1 descriptors, the last $played songs in HIS" >&2
awk -v a="$rss0" -v b="$rss1" 'BEGIN { d = b - a; printf "BENCH soak_rss_growth ours=%.3f ref=2.000 ratio=%.3f ref_cmd=\"target\"\n", d, d / 2 }'
echo "BENCH soak_fd_growth ours=$((fd1 - fd0)) ref=0 ratio=0.000 ref_cmd=\"target\""
