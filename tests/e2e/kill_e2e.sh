#!/usr/bin/env bash
# The real binary under Xvfb killed with SIGKILL at 50 random moments of its close, while it
# saves its lists and settings: every file is then its old content or its new one, never a mix or
# a cut file, and the next start removes the temporary files the kill left beside them.
set -euo pipefail
velok=$(readlink -f "$1")
source "$(dirname "$0")/e2e_lib.sh"
run_under_xvfb "$0" "$velok"
e2e_setup

win="$E2E_ROOT/c/WINDOWS"
files=(VELOK.INI VELOKM0.LIS VELOKMH.LIS)
title="ヴェロク B-G-M 1"
# The old files end their lines with LF alone. The settings are written anew at the close, and M0
# once change_list has deleted its first entry; HIS, not changed, keeps its file as it is.
old_files() {
  printf '[system]\nVersion=16\nTEMPLZH=C:\\WINDOWS\\\nMEMORY=0,-1,1,0,0,0,0\nFILEHIS=10\n' >"$win/VELOK.INI"
  for i in $(seq 1 3000); do printf 'C:\\MUSIC\\SONG%04d.MID\n' "$i"; done >"$win/VELOKM0.LIS"
  printf 'C:\\MUSIC\\PLAYED.WAV\n' >"$win/VELOKMH.LIS"
}
# The first entry of M0 (at 60,262 in the window) chosen and deleted with "削除" (ButtonMCUT).
change_list() {
  click_in_window "$title" 60 262
  sleep 0.2
  click_in_window "$title" 127 244
  sleep 0.2
}
snapshot() { for f in "${files[@]}"; do cp "$win/$f" "$E2E_ROOT/$1.$f"; done; }
leftovers() { find "$win" -maxdepth 1 -name '.*.tmp*' -printf '%f\n' | sort; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The files a close writes, and how long the close and the end take.
old_files
snapshot first
start_velok
wait_title "$title"
change_list
t0=$(now_ms)
kill -TERM "$E2E_PID"
wait_exit "$E2E_PID"
span=$(($(now_ms) - t0))
snapshot new
for f in VELOK.INI VELOKM0.LIS; do
  cmp -s "$E2E_ROOT/new.$f" "$E2E_ROOT/first.$f" && fail "the close did not write $f"
done
[ "$(head -n 1 "$win/VELOKM0.LIS" | tr -d '\r')" = 'C:\MUSIC\SONG0002.MID' ] || fail "M0 did not lose its first entry"
cmp -s "$E2E_ROOT/new.VELOKMH.LIS" "$E2E_ROOT/first.VELOKMH.LIS" || fail "the close rewrote HIS"

declare -A outcome
left=""
killedMidWrite=0
for trial in $(seq 1 50); do
  old_files
  start_velok
  wait_title "$title"
  change_list
  # What an earlier kill left is gone once the window is up.
  for name in $left; do
    [ -e "$win/$name" ] && fail "trial $trial: the start left $name from the killed copy"
  done
  snapshot old
  # A moment between a tenth of a millisecond and the whole end, as likely in each tenfold span:
  # the saves come first.
  delay=$(awk -v r=$RANDOM -v span="$span" 'BEGIN { printf "%.4f", exp(log(span * 10) * r / 32767) / 10000 }')
  kill -TERM "$E2E_PID"
  sleep "$delay"
  kill -KILL "$E2E_PID" 2>/dev/null || true
  wait "$E2E_PID" 2>/dev/null || true
  for f in "${files[@]}"; do
    if cmp -s "$win/$f" "$E2E_ROOT/old.$f"; then
      outcome[$f]+=o
    elif cmp -s "$win/$f" "$E2E_ROOT/new.$f"; then
      outcome[$f]+=n
    else
      fail "trial $trial: $f is neither its old nor its new content: $(cat -A "$win/$f" | head -n 5)"
    fi
  done
  left=$(leftovers)
  [ -n "$left" ] && ((++killedMidWrite))
done
for f in "${files[@]}"; do
  kept=${outcome[$f]//n/} written=${outcome[$f]//o/}
  echo "e2e kill: $f kept its old content ${#kept} times, had its new one ${#written} times"
done
echo "e2e kill: $killedMidWrite kills left a temporary file, which the next start removed"
echo "e2e kill: all checks passed"
