#!/usr/bin/env bash
# The real binary under Xvfb: a right click on the memory list opens its context menu,
# "プレイリストの読み込み…" reads an M3U8 as qmmp writes it through Qt's file dialog (the line
# outside every drive is counted in one message), "プレイリストの書き出し…" writes the list back as
# M3U8, and the list file written at close holds the read entries in CP932, in the letter case
# the lists show.
set -euo pipefail
velok=$(readlink -f "$1")
source "$(dirname "$0")/e2e_lib.sh"
run_under_xvfb "$0" "$velok"
e2e_setup

music="$E2E_ROOT/c/MUSIC"
mkdir -p "$music"
for f in a.mid b.wav 曲.mid; do printf 'x' >"$music/$f"; done
printf '#EXTM3U\n#EXTINF:3,a\n%s\n#EXTINF:3,b\nMUSIC/b.wav\n%s\n/nowhere/x.wav\n' \
  "$music/a.mid" "$music/曲.mid" >"$E2E_ROOT/c/in.m3u8"
ini="$E2E_ROOT/c/WINDOWS/VELOK.INI"
printf '[system]\r\nVersion=16\r\nTEMPLZH=C:\\WINDOWS\r\nCPATH=C:\\MUSIC\r\n' >"$ini"

title="ヴェロク B-G-M 1"
start_velok
wait_title "$title"
# The window on show, once it stays the same for half a second: a window of the same name comes
# and goes while the program starts, and a search fails whole when a window it looks at goes.
w="" seen=""
for _ in $(seq 1 50); do
  w=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1 || true)
  [ -n "$w" ] && [ "$w" = "$seen" ] && break
  seen=$w
  sleep 0.5
done
[ -n "$w" ] && [ "$w" = "$seen" ] || fail "the main window is not on show"
# "メモリーon" (Button9 at 312,168, below the 24-pixel menu bar).
xdotool mousemove --window "$w" 352 203 click 1
sleep 1

# A right click on the memory list opens the menu at the pointer; a click chooses the item
# $1 rows below its top (25 pixels a row), which opens the file dialog titled $2. A click on a
# menu that does not take input yet is lost: it is clicked again, and opened again if it closed.
menu_item() {
  for _ in 1 2 3 4; do
    if [ "$(visible_windows)" -eq 1 ]; then
      xdotool mousemove --window "$w" 100 290 click 3
      wait_windows 2 "no context menu on the memory list"
      sleep 0.5
      shot "playlists-menu"
      xdotool mousemove_relative 60 $((12 + 25 * $1))
    fi
    xdotool click 1
    for _ in $(seq 1 50); do
      [ -n "$(xdotool search --onlyvisible --name "^$2\$" 2>/dev/null || true)" ] && return 0
      sleep 0.1
    done
  done
  fail "no window titled '$2'"
}
# Types a host path into the file dialog titled $1 and accepts it.
answer_dialog() {
  sleep 0.8
  xdotool type "$2"
  xdotool key Return
  for _ in $(seq 1 100); do
    [ -z "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true)" ] && return 0
    sleep 0.1
  done
  fail "the file dialog '$1' did not close"
}

menu_item 0 "プレイリストの読み込み"
answer_dialog "プレイリストの読み込み" "$E2E_ROOT/c/in.m3u8"
wait_windows 2 "no message about the line outside every drive"
shot "playlists-read-message"
# Its default button "ＯＫ" takes Return once the box has the focus, tried until the box is gone
# (a key before the box takes input is lost).
for _ in $(seq 1 40); do
  box=$(xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null | grep -vx "$w" | head -n1 || true)
  [ -n "$box" ] || break
  xdotool windowfocus --sync "$box" key Return 2>/dev/null || true
  sleep 0.25
done
wait_windows 1 "the message did not close"
shot "playlists-read"

menu_item 1 "プレイリストの書き出し"
answer_dialog "プレイリストの書き出し" "$E2E_ROOT/c/out"
for _ in $(seq 1 50); do [ -s "$E2E_ROOT/c/out.m3u8" ] && break; sleep 0.1; done
expected=$(printf '#EXTM3U\n%s\n%s\n%s\n' "$music/a.mid" "$music/b.wav" "$music/曲.mid")
[ "$(cat "$E2E_ROOT/c/out.m3u8")" = "$expected" ] ||
  fail "exported playlist: $(cat -A "$E2E_ROOT/c/out.m3u8" 2>&1)"

# "終了" (Button6 at 312,192) writes the list.
xdotool mousemove --window "$w" 352 232 click 1
wait_exit "$E2E_PID"
list="$E2E_ROOT/c/WINDOWS/VELOKM0.LIS"
expected=$(printf 'c:\\music\\a.mid\r\nc:\\music\\b.wav\r\nc:\\music\\曲.mid\r\n' |
  iconv -f UTF-8 -t CP932 | od -An -tx1)
[ "$(od -An -tx1 "$list")" = "$expected" ] || fail "list file: $(iconv -f CP932 -t UTF-8 "$list" | cat -A)"
check_sanitizers
echo "e2e playlists: all checks passed"
