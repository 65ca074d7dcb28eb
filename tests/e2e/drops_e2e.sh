#!/usr/bin/env bash
# The real binary under Xvfb and a second program that drags as a file manager does: two files
# and a folder dragged onto the second entry of the memory list. The files land before that
# entry, the folder's music is registered after the last one as "一括登録" registers a folder
# (its text file left out), and the list file written at close holds all of it, in CP932.
set -euo pipefail
velok=$(readlink -f "$1")
urldrag=$(readlink -f "$2")
source "$(dirname "$0")/e2e_lib.sh"
run_under_xvfb "$0" "$velok" "$urldrag"
e2e_setup

mkdir -p "$E2E_ROOT/c/IN" "$E2E_ROOT/c/MUSIC/SUB"
for f in IN/one.mid IN/曲.wav MUSIC/a.mid MUSIC/notes.txt MUSIC/SUB/c.rmi; do
  printf 'x' >"$E2E_ROOT/c/$f"
done
ini="$E2E_ROOT/c/WINDOWS/VELOK.INI"
printf '[system]\r\nVersion=16\r\nTEMPLZH=C:\\WINDOWS\r\nCPATH=C:\\IN\r\n' >"$ini"
list="$E2E_ROOT/c/WINDOWS/VELOKM0.LIS"
printf 'c:\\x.mid\r\nc:\\y.mid\r\n' >"$list"

title="ヴェロク B-G-M 1"
start_velok
wait_title "$title"
w=$(window_of "$title")
# "メモリーon" (Button9 at 312,168, below the 24-pixel menu bar).
click_in_window "$title" 352 203
sleep 1

# The file manager's window, beside the main window.
"$urldrag" "$E2E_ROOT/c/IN/one.mid" "$E2E_ROOT/c/IN/曲.wav" "$E2E_ROOT/c/MUSIC" \
  >"$E2E_ROOT/urldrag.log" 2>&1 &
drag_pid=$!
wait_title urldrag
d=$(window_of urldrag)
xdotool windowmove "$d" 760 300
sleep 0.5

# Pressed in it, then moved in small steps onto the memory list's second entry and let go.
eval "$(xdotool getwindowgeometry --shell "$d")"
from_x=$((X + 80)) from_y=$((Y + 60))
eval "$(xdotool getwindowgeometry --shell "$w")"
to_x=$((X + 60)) to_y=$((Y + 278))
xdotool mousemove "$from_x" "$from_y"
sleep 0.2
xdotool mousedown 1
for i in $(seq 1 12); do
  xdotool mousemove $((from_x + (to_x - from_x) * i / 12)) $((from_y + (to_y - from_y) * i / 12))
  sleep 0.05
done
sleep 0.3
shot drops-over
xdotool mouseup 1
for _ in $(seq 1 100); do
  grep -q "urldrag: " "$E2E_ROOT/urldrag.log" && break
  sleep 0.1
done
grep -q "urldrag: copied" "$E2E_ROOT/urldrag.log" || fail "the drop was not taken: $(cat "$E2E_ROOT/urldrag.log")"
# The source stays until the target has asked for the dropped data.
sleep 1
kill "$drag_pid"
wait_exit "$drag_pid"
shot drops-dropped

# "終了" (Button6 at 312,192) writes the list.
click_in_window "$title" 352 232
wait_exit "$E2E_PID"
expected=$(printf 'c:\\x.mid\r\nc:\\in\\one.mid\r\nc:\\in\\曲.wav\r\nc:\\y.mid\r\nc:\\music\\a.mid\r\nc:\\music\\sub\\c.rmi\r\n' |
  iconv -f UTF-8 -t CP932 | od -An -tx1)
actual=$(od -An -tx1 "$list")
[ "$actual" = "$expected" ] || fail "list file: $(iconv -f CP932 -t UTF-8 "$list" | cat -A)"
check_sanitizers
echo "e2e drops: all checks passed"
