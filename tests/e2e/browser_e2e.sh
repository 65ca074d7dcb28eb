#!/usr/bin/env bash
# The real binary under Xvfb as a new user first meets it: "ALL(*.*)" ticked at start is drawn
# white on black, a click on the drive combo opens its list of drives, and a window made smaller
# than its controls gets scroll bars that reach every one of them.
set -euo pipefail
velok=$(readlink -f "$1")
source "$(dirname "$0")/e2e_lib.sh"
run_under_xvfb "$0" "$velok"
e2e_setup

mkdir -p "$E2E_ROOT/c/MUSIC" "$E2E_ROOT/d/Songs"
for f in a.mid b.wav 曲.mid notes.txt; do printf 'x' >"$E2E_ROOT/c/MUSIC/$f"; done
export VELOK_DRIVES="C=$E2E_ROOT/c;D=$E2E_ROOT/d"
ini="$E2E_ROOT/c/WINDOWS/VELOK.INI"
printf '[system]\r\nVersion=16\r\nTEMPLZH=C:\\WINDOWS\r\nCPATH=C:\\MUSIC\r\nALL=1\r\n' >"$ini"

title="ヴェロク B-G-M 1"
start_velok
wait_title "$title"
w=$(window_of "$title")
sleep 0.5
wait_windows 1 "the main window alone at start"
shot browser-all-checked

# The drive combo (ComboBox2 at 5,4, 156 × 24, below the 24-pixel menu bar), clicked in its
# middle: its list opens over the archive labels that share its place.
click_in_window "$title" 80 40
wait_windows 2 "no drive list after a click on the drive combo"
shot browser-drive-list
xdotool key --window "$w" Escape
wait_windows 1 "the drive list did not close"

# At 300 × 250 the client area scrolls: both scroll bars show.
xdotool windowsize "$w" 300 250
sleep 0.5
shot browser-small
geometry=$(xdotool getwindowgeometry "$w" | grep Geometry)
[ "${geometry##* }" = "300x250" ] || fail "window not resized: $geometry"

kill -TERM "$E2E_PID"
wait_exit "$E2E_PID"
check_sanitizers
echo "e2e browser: all checks passed"
