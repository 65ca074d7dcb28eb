#!/usr/bin/env bash
# The real binary under Xvfb: a right click on the memory list opens its menu,
# "見つからないファイルを除く" and "重複を除く" move the missing file and the repeat into the trash,
# "検索…" opens the find line over the list and Enter finds the entry, Esc closes it; a drag out
# of the trash panel puts the two back, and the list file written at close holds all of it.
set -euo pipefail
velok=$(readlink -f "$1")
source "$(dirname "$0")/e2e_lib.sh"
run_under_xvfb "$0" "$velok"
e2e_setup

music="$E2E_ROOT/c/MUSIC"
mkdir -p "$music"
for f in A.MID 曲.WAV; do printf 'x' >"$music/$f"; done
ini="$E2E_ROOT/c/WINDOWS/VELOK.INI"
printf '[system]\r\nVersion=16\r\nTEMPLZH=C:\\WINDOWS\r\nCPATH=C:\\MUSIC\r\n' >"$ini"
printf 'C:\\MUSIC\\A.MID\r\nC:\\MUSIC\\GONE.MID\r\nC:\\MUSIC\\a.mid\r\nC:\\MUSIC\\曲.WAV\r\n' |
  iconv -f UTF-8 -t CP932 >"$E2E_ROOT/c/WINDOWS/VELOKM0.LIS"

title="ヴェロク B-G-M 1"
start_velok
wait_title "$title"
w=$(window_of "$title")

# A right click on the first memory entry opens the list's menu; keys choose its item.
menu_item() {
  sleep 0.3
  xdotool mousemove --window "$w" 60 262 click 3
  wait_windows 2 "no menu after a right click on the memory list"
  [ -z "${1:-}" ] || shot "$1"
  shift
  xdotool key --window "$w" "$@"
  wait_windows 1 "the menu did not close"
}
drag() { drag_in_window "$w" "$@"; }

# "メモリーon" (Button9 at 312,168, below the 24-pixel menu bar).
click_in_window "$title" 352 203
sleep 1

# The two playlist items come first.
menu_item tidyup-menu Down Down Down Return  # 見つからないファイルを除く
menu_item "" Down Down Down Down Return      # 重複を除く
menu_item "" Up Return                       # 検索…
sleep 0.3
xdotool type --window "$w" "曲"
sleep 0.3
shot tidyup-findline
xdotool key --window "$w" Return Escape
sleep 0.3

# The trash panel (a right click on the icon at 222,244): "すべて移動" of its entries, dropped
# below the last memory entry.
xdotool mousemove --window "$w" 222 244 click 3
sleep 0.5
drag 60 62 100 330
wait_windows 2 "no pop-up menu after the drop from the trash"
xdotool key --window "$w" Down Down Down Return  # すべて移動
wait_windows 1 "the pop-up menu did not close"
click_in_window "$title" 282 160  # "閉じる" of the trash panel
sleep 0.3
shot tidyup-back

# "終了" (Button6 at 312,192) writes the list.
click_in_window "$title" 352 232
wait_exit "$E2E_PID"
list="$E2E_ROOT/c/WINDOWS/VELOKM0.LIS"
expected=$(printf 'C:\\MUSIC\\A.MID\r\nC:\\MUSIC\\曲.WAV\r\nC:\\MUSIC\\GONE.MID\r\nC:\\MUSIC\\a.mid\r\n' |
  iconv -f UTF-8 -t CP932 | od -An -tx1)
actual=$(od -An -tx1 "$list")
[ "$actual" = "$expected" ] || fail "list file: $(iconv -f CP932 -t UTF-8 "$list" | cat -A)"
check_sanitizers
