#!/usr/bin/env bash
# The real binary under Xvfb with the mouse as a user moves it: memory mode on, a drag from the
# file list into the memory list opens the pop-up menu ("すべてコピー" copies the three files),
# a drag onto the trash icon moves the chosen entry into the trash, the trash panel opens on a
# right click and a drag out of it opens the menu again ("中止" changes nothing), "一括登録"
# appends the folder tree, and the list file written at close holds all of it, in CP932.
set -euo pipefail
velok=$(readlink -f "$1")
source "$(dirname "$0")/e2e_lib.sh"
run_under_xvfb "$0" "$velok"
e2e_setup

music="$E2E_ROOT/c/MUSIC"
mkdir -p "$music/SUB"
for f in a.mid b.wav 曲.mid SUB/c.rmi; do printf 'x' >"$music/$f"; done
ini="$E2E_ROOT/c/WINDOWS/VELOK.INI"
printf '[system]\r\nVersion=16\r\nTEMPLZH=C:\\WINDOWS\r\nCPATH=C:\\MUSIC\r\n' >"$ini"

title="ヴェロク B-G-M 1"
start_velok
wait_title "$title"
w=$(window_of "$title")

drag() { drag_in_window "$w" "$@"; }
# Chooses a pop-up item by keys: Down moves over the enabled items only.
choose() {
  xdotool key --window "$w" "$@"
  wait_windows 1 "the pop-up menu did not close"
}

# "メモリーon" (Button9 at 312,168, 81 × 22, below the 24-pixel menu bar).
click_in_window "$title" 352 203
sleep 1

# File list (ListBox4) -> memory list (ListBox2): copy and copy all are enabled, move is not.
drag 200 60 100 290
wait_windows 2 "no pop-up menu after the drop on the memory list"
choose Down Down Return  # すべてコピー

# The first memory entry -> the trash icon (Image1 at 210,208): move the chosen entry.
drag 60 262 222 244
wait_windows 2 "no pop-up menu after the drop on the trash icon"
choose Down Return  # 移動（選択のみ）

# A right click on the icon opens the trash panel; its entry dragged back opens the menu.
xdotool mousemove --window "$w" 222 244 click 3
sleep 0.5
drag 60 62 100 300
wait_windows 2 "no pop-up menu after the drop from the trash"
shot memory-trash-popup
choose Escape

# "閉じる" closes the trash panel; "一括登録" (Button7 at 144,208) registers the folder tree.
click_in_window "$title" 282 160
sleep 0.3
click_in_window "$title" 175 244
sleep 1
shot memory-registered

# "終了" (Button6 at 312,192) writes the list.
click_in_window "$title" 352 232
wait_exit "$E2E_PID"
list="$E2E_ROOT/c/WINDOWS/VELOKM0.LIS"
[ -f "$list" ] || fail "no list file at close"
expected=$(printf 'c:\\music\\b.wav\r\nc:\\music\\曲.mid\r\nc:\\music\\a.mid\r\nc:\\music\\b.wav\r\nc:\\music\\曲.mid\r\nc:\\music\\sub\\c.rmi\r\n' |
  iconv -f UTF-8 -t CP932 | od -An -tx1)
actual=$(od -An -tx1 "$list")
[ "$actual" = "$expected" ] || fail "list file: $(iconv -f CP932 -t UTF-8 "$list" | cat -A)"
check_sanitizers
echo "e2e memory: all checks passed"
