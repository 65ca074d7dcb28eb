#!/usr/bin/env bash
# The real binary under Xvfb plays the demo pieces of a fresh install (written by its first start): "再生" puts the file in
# the caption with " (再生中)" and real sound into SDL's disk output; Esc stops the run and Enter
# (the default button) starts it again; SIGTERM while a file plays stops it and saves.
set -euo pipefail
velok=$(readlink -f "$1")
source "$(dirname "$0")/e2e_lib.sh"
run_under_xvfb "$0" "$velok"
e2e_setup

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_ROOT/audio.raw"
ini="$E2E_ROOT/c/WINDOWS/VELOK.INI"

install_demo_pieces
printf '[system]\r\nVersion=16\r\nTEMPLZH=C:\\WINDOWS\r\n' >"$ini"

playing_window() { xdotool search --name ' \(再生中\)$' 2>/dev/null | head -n1; }
wait_playing() {
  for _ in $(seq 1 200); do
    [ -n "$(playing_window)" ] && return 0
    sleep 0.1
  done
  cat "$E2E_ROOT/velok.log" >&2 || true
  fail "no caption ending in ' (再生中)'"
}

start_velok
wait_title "ヴェロク B-G-M 1"

# "再生" (Button2 at 311,88, 50 × 25, below the menu bar).
click_in_window "ヴェロク B-G-M 1" 336 124
wait_playing
title=$(xdotool getwindowname "$(playing_window)")
case "$title" in
  "ヴェロク1 "*".MID (再生中)" | "ヴェロク1 "*".WAV (再生中)" | "ヴェロク1 "*".RMI (再生中)") ;;
  *) fail "caption while playing: $title" ;;
esac
shot play-demo

wait_sound

# Esc is the cancel button: the run stops and the caption goes back.
w=$(playing_window)
xdotool windowfocus --sync "$w"
xdotool key Escape
wait_title "ヴェロク B-G-M 1"
# Enter is the default button: playing starts again.
xdotool key Return
wait_playing

# SIGTERM while a file plays: the close sequence stops the run and saves.
kill -TERM "$E2E_PID"
wait_exit "$E2E_PID"
grep -aq '^SAISEIM=' "$ini" || fail "settings not written at close"
check_sanitizers
echo "e2e play: all checks passed"
