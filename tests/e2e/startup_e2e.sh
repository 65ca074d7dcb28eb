#!/usr/bin/env bash
# The real binary under Xvfb: routing by the stored version, instance numbers of several copies
# (also two started at the same moment), the settings written back at close, through the
# window's exit button and through SIGTERM, and what a killed save left removed at start.
set -euo pipefail
velok=$(readlink -f "$1")
source "$(dirname "$0")/e2e_lib.sh"
run_under_xvfb "$0" "$velok"
e2e_setup

ini="$E2E_ROOT/c/WINDOWS/VELOK.INI"
wn() { grep -a '^WN=' "$ini" | tr -d '\r' | cut -d= -f2 || true; }
printf '[system]\r\nVersion=16\r\nTEMPLZH=C:\\WINDOWS\r\n' >"$ini"

# What a killed save left beside the settings and the lists goes at the next start.
true & ended=$!
wait "$ended"
left=("$E2E_ROOT/c/WINDOWS/.VELOK.INI.tmp$ended-0" "$E2E_ROOT/c/WINDOWS/.VELOKM0.LIS.tmp$ended-3")
printf 'half' | tee "${left[@]}" >/dev/null

# Three copies number themselves 1, 2, 3.
start_velok; p1=$E2E_PID; wait_title "ヴェロク B-G-M 1"
for f in "${left[@]}"; do [ ! -e "$f" ] || fail "left at start: $f"; done
# The window has the program's icon, in every size it offers, once it has painted.
icon_sizes() {
  xprop -len 1000000 -id "$(window_of "ヴェロク B-G-M 1")" _NET_WM_ICON 2>/dev/null |
    grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ' || true
}
# The connections process $1 holds to this X server: Qt's own and no other, the work area and the
# frames are asked over it.
x_connections() {
  local n=${DISPLAY#:}
  n=${n%%.*}
  ss -xpn 2>/dev/null | awk -v me="pid=$1," -v sock="X11-unix/X$n" '
    $5 ~ sock "$" { server[$6] = 1 }
    index($0, me) { peer[$8] = 1 }
    END { c = 0; for (i in peer) if (i in server) c++; print c }'
}
[ "$(x_connections "$p1")" = 1 ] || fail "connections to the X server: $(x_connections "$p1")"
for _ in $(seq 1 100); do [[ "$(icon_sizes)" == *"(256 x 256)"* ]] && break; sleep 0.1; done
[ "$(icon_sizes)" = "Icon (16 x 16) Icon (22 x 22) Icon (24 x 24) Icon (32 x 32) Icon (48 x 48) \
Icon (64 x 64) Icon (128 x 128) Icon (256 x 256) " ] || fail "window icon sizes: $(icon_sizes)"
start_velok; p2=$E2E_PID; wait_title "ヴェロク B-G-M 2"
start_velok; p3=$E2E_PID; wait_title "ヴェロク B-G-M 3"
[ "$(wn)" = "1,2,3" ] || fail "WN after three starts: $(wn)"
shot startup-three

# Copy 1 leaves through its exit button; the next copy takes its number.
click_in_window "ヴェロク B-G-M 1" 352 232
wait_exit "$p1"
[ "$(wn)" = "2,3" ] || fail "WN after closing copy 1: $(wn)"
grep -aq '^ZOKUSEI=1,0,0,1,1' "$ini" || fail "settings not written at close"
start_velok; p4=$E2E_PID; wait_title "ヴェロク B-G-M 1"
[ "$(wn)" = "2,3,1" ] || fail "WN after the fourth start: $(wn)"

# SIGTERM runs the close sequence: the numbers are released and the settings saved.
for p in "$p2" "$p3" "$p4"; do kill -TERM "$p"; wait_exit "$p"; done
[ -z "$(wn)" ] || fail "WN after all closed: $(wn)"

# Two copies started at the same moment take different numbers; WN is empty after both close.
start_velok; a=$E2E_PID
start_velok; b=$E2E_PID
wait_title "ヴェロク B-G-M 1"
wait_title "ヴェロク B-G-M 2"
[ "$(wn)" = "1,2" ] || fail "WN after a simultaneous start: $(wn)"
kill -TERM "$a" "$b"; wait_exit "$a"; wait_exit "$b"
[ -z "$(wn)" ] || fail "WN after the simultaneous pair closed: $(wn)"

# Without version 16 the set-up window opens; a second start while it is open ends at once.
printf '[system]\r\n' >"$ini"
start_velok; s=$E2E_PID
wait_title "ヴェロク V1．6 インスツール"
shot setup
timeout 20 "$velok" || fail "second start beside the set-up window did not end at once with 0"
kill -TERM "$s"; wait_exit "$s" || true
check_sanitizers
echo "e2e startup: all checks passed"
