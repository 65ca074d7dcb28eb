#!/usr/bin/env bash
# The real binary under Xvfb with FIFOs for the list file of HIS and of M7: the window comes up,
# the list selector opens with its counts, and SIGTERM ends the program with the list on show
# saved (its first entry deleted, so that it has changed) and the FIFOs left as FIFOs.
set -euo pipefail
velok=$(readlink -f "$1")
source "$(dirname "$0")/e2e_lib.sh"
run_under_xvfb "$0" "$velok"
e2e_setup

win="$E2E_ROOT/c/WINDOWS"
printf '[system]\r\nVersion=16\r\nTEMPLZH=C:\\WINDOWS\\\r\nMEMORY=0,-1,1,0,0,0,0\r\n' >"$win/VELOK.INI"
printf 'C:\\MUSIC\\A.MID\nC:\\MUSIC\\B.MID\n' >"$win/VELOKM0.LIS"
mkfifo "$win/VELOKMH.LIS" "$win/VELOKM7.LIS"

title="ヴェロク B-G-M 1"
start_velok
wait_title "$title"

# The selector (ComboBox1 at 8,208, 96 × 24, below the 24-pixel menu bar) opens its list.
click_in_window "$title" 56 244
wait_windows 2 "the list selector did not open"
shot speciallists-selector
xdotool key Escape
wait_windows 1 "the list selector did not close"

# The first entry of M0 (at 60,262 in the window) chosen and deleted with "削除" (ButtonMCUT).
click_in_window "$title" 60 262
sleep 0.2
click_in_window "$title" 127 244
sleep 0.2

t0=$(date +%s%N)
kill -TERM "$E2E_PID"
wait_exit "$E2E_PID"
echo "e2e special lists: SIGTERM ended the program in $((($(date +%s%N) - t0) / 1000000)) ms"
[ -p "$win/VELOKMH.LIS" ] || fail "VELOKMH.LIS is no longer a FIFO"
[ -p "$win/VELOKM7.LIS" ] || fail "VELOKM7.LIS is no longer a FIFO"
[ "$(cat "$win/VELOKM0.LIS")" = $'C:\\MUSIC\\B.MID\r' ] || fail "the list on show was not saved: $(cat -A "$win/VELOKM0.LIS")"
check_sanitizers
echo "e2e special lists: all checks passed"
