#!/usr/bin/env bash
# The window's place on a desktop people have: openbox draws frames, a 30-pixel panel named as
# Linux panels are reserves the top edge, the screen is 1280 x 1024, and the program runs at one
# scale (1, 1.5 or 2 through QT_SCALE_FACTOR, or dpi192: Xft.dpi 192 as GNOME sets at 200 %).
# The main window and the about box lie wholly on screen, their frames below the panel; three
# start-and-close rounds give the same FP and the same place; a stored place under the panel
# comes out below it.
#   placement_e2e.sh VELOK PANEL SCALE
set -euo pipefail
velok=$(readlink -f "$1")
panel=$(readlink -f "$2")
scale=$3
source "$(dirname "$0")/e2e_lib.sh"
export E2E_SCREEN=1280x1024x24
run_under_xvfb "$0" "$velok" "$panel" "$scale"
e2e_setup
command -v openbox >/dev/null || fail "openbox is not installed"

readonly screen_w=1280 screen_h=1024 panel_h=30
openbox --sm-disable >"$E2E_ROOT/openbox.log" 2>&1 &
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"

# Set while openbox is connected: the server forgets its properties when its last client leaves.
ratio=$scale
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING
if [ "$scale" = dpi192 ]; then
  ratio=2
  xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t192\n')"
  xprop -root RESOURCE_MANAGER | grep -q 'Xft.dpi' || fail "Xft.dpi was not set"
else
  export QT_SCALE_FACTOR=$scale
fi
"$panel" "$panel_h" >"$E2E_ROOT/panel.log" &
for _ in $(seq 1 100); do
  xprop -root _NET_WORKAREA 2>/dev/null | grep -q "= 0, $panel_h, $screen_w, $((screen_h - panel_h))" &&
    break
  sleep 0.1
done
xprop -root _NET_WORKAREA | grep -q "= 0, $panel_h, " || fail "the panel reserves no strut"

mkdir -p "$E2E_ROOT/c/TMP"
ini="$E2E_ROOT/c/WINDOWS/VELOK.INI"
key() { grep -a "^$1=" "$ini" | tr -d '\r' | cut -d= -f2- || true; }
write_ini() { printf '[system]\r\nVersion=16\r\nTEMPLZH=C:\\TMP\r\n%s' "$1" >"$ini"; }

# The outer rectangle of a window as the screen shows it, in the screen's pixels: "x y w h",
# frame included once openbox has told its extents.
frame_of() {
  local info l r t b
  info=$(xwininfo -id "$1")
  for _ in $(seq 1 50); do
    xprop -id "$1" _NET_FRAME_EXTENTS | grep -q '= ' && break
    sleep 0.1
  done
  read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  local x y w h
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  w=$(sed -n 's/.*Width: *//p' <<<"$info")
  h=$(sed -n 's/.*Height: *//p' <<<"$info")
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# Fails unless the window's frame lies on screen, below the panel.
check_on_screen() {
  local x y w h
  read -r x y w h < <(frame_of "$1")
  [ "$x" -ge 0 ] && [ "$y" -ge "$panel_h" ] && [ $((x + w)) -le "$screen_w" ] &&
    [ $((y + h)) -le "$screen_h" ] ||
    fail "$2 at scale $scale: frame $x,$y ${w}x$h is not wholly on the screen below the panel"
}

# Waits until the window has settled where it was put (the frame stops moving).
settled_frame() {
  local last="" now
  for _ in $(seq 1 30); do
    now=$(frame_of "$1")
    [ "$now" = "$last" ] && { echo "$now"; return; }
    last=$now
    sleep 0.2
  done
  echo "$now"
}

title="ヴェロク B-G-M 1"
# One start and close: prints the frame the window had; the close writes FP.
round() {
  local w frame
  start_velok
  wait_title "$title"
  w=$(window_of "$title")
  frame=$(settled_frame "$w")
  shot "placement-$scale-main"
  # The window is drawn at the scale: 401 logical pixels wide without its frame.
  awk -v w="${frame#* * }" -v r="$ratio" 'BEGIN { exit !(w + 0 >= 401 * r) }' ||
    fail "the main window is not drawn at scale $scale: frame $frame"
  check_on_screen "$w" "the main window"
  if [ "${1:-}" = about ]; then
    # "バージョン情報..." from the help menu, opened from "スタート" on the menu bar.
    xdotool mousemove --window "$w" "$(awk -v r="$ratio" 'BEGIN { print int(30 * r) }')" \
      "$(awk -v r="$ratio" 'BEGIN { print int(10 * r) }')" click 1
    sleep 0.5
    for k in Right Right Down Return; do
      xdotool key "$k"
      sleep 0.4
    done
    local about=""
    for _ in $(seq 1 50); do
      about=$(xdotool search --onlyvisible --name "^ヴェロク バージョン情報" 2>/dev/null | head -n1 || true)
      [ -n "$about" ] && break
      sleep 0.1
    done
    [ -n "$about" ] || fail "the about box did not open"
    settled_frame "$about" >/dev/null
    shot "placement-$scale-about"
    check_on_screen "$about" "the about box"
    xdotool key Return
    sleep 0.5
  fi
  kill -TERM "$E2E_PID"
  wait_exit "$E2E_PID"
  echo "$frame"
}

write_ini ""
first=$(round about)
fp=$(key FP)
[ -n "$fp" ] || fail "the close wrote no FP"
for n in 2 3 4; do
  frame=$(round)
  [ "$frame" = "$first" ] || fail "round $n at scale $scale: frame $frame, the first was $first"
  [ "$(key FP)" = "$fp" ] || fail "round $n at scale $scale: FP $(key FP), the first was $fp"
done

# A place stored under the panel: the window comes out below it.
write_ini "FP=0,0"$'\r\n'
round >/dev/null
check_sanitizers
echo "e2e placement at scale $scale: all checks passed"
