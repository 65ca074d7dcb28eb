#!/usr/bin/env bash
# VELOK on Wayland, under weston's headless back end with a runtime folder of the run's own: the
# window opens with the app id of its menu entry, a drop opens the move/copy menu where it
# landed (weston headless has no input devices: dropinput.cpp delivers the drop), and the close
# keeps the FP the file held, as Wayland tells no window's place. Then, on X11, the class of the
# window is the entry's StartupWMClass, and QT_QPA_PLATFORM=wayland without a compositor starts
# the program on X11 and says why.
set -euo pipefail
velok=$(readlink -f "$1")
dropinput=$(readlink -f "$2")
source "$(dirname "$0")/e2e_lib.sh"
run_under_xvfb "$0" "$velok" "$dropinput"
e2e_setup
export LC_ALL=C.UTF-8
entry="$(dirname "$0")/../../share/velok.desktop"

ini="$E2E_ROOT/c/WINDOWS/VELOK.INI"
mkdir -p "$E2E_ROOT/c/MUSIC"
printf 'x' >"$E2E_ROOT/c/MUSIC/a.mid"
# Memory mode, so that the memory list is on show for the drop.
printf '[system]\r\nVersion=16\r\nTEMPLZH=C:\\WINDOWS\r\nCPATH=C:\\MUSIC\r\n' >"$ini"
printf 'MEMORY=0,-1,0,0,0,0,0\r\nFP=123,45\r\n' >>"$ini"

# The compositor. Only a machine where weston cannot start at all skips the run.
weston --backend=headless-backend.so --socket=velok-wayland --idle-time=0 --width=1280 \
  --height=1024 >"$E2E_ROOT/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 1 100); do
  [ -S "$XDG_RUNTIME_DIR/velok-wayland" ] && break
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.05
done
if [ ! -S "$XDG_RUNTIME_DIR/velok-wayland" ]; then
  cat "$E2E_ROOT/weston.log" >&2
  echo "SKIP: weston cannot start here"
  exit 77
fi

# The sanitizers' run time comes first among the preloaded libraries, as it must.
asan=$(ldd "$velok" | awk '/libasan/ {print $3}')
# The client's protocol log tells the app id; shared-memory buffers, as the widgets draw them,
# for there is no GPU driver in a headless compositor.
env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=velok-wayland WAYLAND_DEBUG=client \
  QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none LD_PRELOAD="${asan:+$asan:}$dropinput" \
  "$velok" >>"$E2E_ROOT/velok.log" 2>&1 &
E2E_PID=$!
for _ in $(seq 1 300); do
  grep -aq '^dropinput: drop' "$E2E_ROOT/velok.log" && break
  kill -0 "$E2E_PID" 2>/dev/null || break
  sleep 0.1
done
report=$(grep -a '^dropinput: drop' "$E2E_ROOT/velok.log") || {
  grep -av '^\[\|^ ' "$E2E_ROOT/velok.log" | tail -n 30 >&2 || true
  fail "the drop on Wayland opened no menu"
}
grep -aq 'xdg_toplevel@[0-9]*\.set_app_id("org\.velok\.Velok")' "$E2E_ROOT/velok.log" ||
  fail "the app id is not org.velok.Velok: $(grep -ao 'set_app_id([^)]*)' "$E2E_ROOT/velok.log")"

# The menu opens up and to the left of the drop by 9.
read -r x y mx my < <(echo "$report" | sed -E 's/.*drop ([0-9-]+),([0-9-]+) menu ([0-9-]+),([0-9-]+)/\1 \2 \3 \4/')
[ "$mx,$my" = "$((x - 9)),$((y - 9))" ] ||
  fail "the menu of a drop at $x,$y opened at $mx,$my, not at $((x - 9)),$((y - 9))"

kill -TERM "$E2E_PID"
wait_exit "$E2E_PID"
grep -aq $'^FP=123,45\r$' "$ini" || fail "the close on Wayland changed FP: $(grep -a '^FP=' "$ini")"
check_sanitizers

# X11: the window's class is the menu entry's StartupWMClass, whatever name started it.
class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$class" ] || fail "the menu entry names no StartupWMClass"
ln -s "$velok" "$E2E_ROOT/VELOK.EXE"
velok="$E2E_ROOT/VELOK.EXE"
: >"$E2E_ROOT/velok.log"
QT_QPA_PLATFORM=xcb start_velok
wait_title "ヴェロク B-G-M 1"
wm_class=$(xprop -id "$(window_of "ヴェロク B-G-M 1")" WM_CLASS)
[[ $wm_class == *", \"$class\"" ]] || fail "WM_CLASS is not the entry's $class: $wm_class"
kill -TERM "$E2E_PID"
wait_exit "$E2E_PID"

# Wayland asked for where there is none: the program starts on X11 and says why.
QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=no-such-compositor start_velok
wait_title "ヴェロク B-G-M 1"
grep -aq 'Wayland could not be used' "$E2E_ROOT/velok.log" ||
  fail "the fall-back to X11 was not told: $(cat "$E2E_ROOT/velok.log")"
kill -TERM "$E2E_PID"
wait_exit "$E2E_PID"
check_sanitizers
echo "wayland e2e: ok"
