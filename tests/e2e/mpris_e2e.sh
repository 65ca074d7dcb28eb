#!/usr/bin/env bash
# The desktop drives the real binary over a private D-Bus session bus, as media keys and
# playerctl do: PlayPause starts the demo music (caption and sound), PlaybackStatus and Metadata
# tell what plays, Next moves on, Pause and Play hold and resume it, Stop ends the run; a second
# copy owns a name of its own, and Quit closes a copy as its close command does.
set -euo pipefail
velok=$(readlink -f "$1")
source "$(dirname "$0")/e2e_lib.sh"
# A private session bus around the whole run (once: the inner run goes on).
if [ -z "${VELOK_E2E_BUS:-}" ]; then
  export VELOK_E2E_BUS=1
  exec dbus-run-session -- bash "$0" "$velok"
fi
run_under_xvfb "$0" "$velok"
e2e_setup

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_ROOT/audio.raw"
ini="$E2E_ROOT/c/WINDOWS/VELOK.INI"
install_demo_pieces
# In order (連続), so that Next plays another file.
printf '[system]\r\nVersion=16\r\nTEMPLZH=C:\\WINDOWS\r\nSAISEIM=0,1,0,0,0,1,1,0\r\n' >"$ini"

first=org.mpris.MediaPlayer2.velok
call() {  # call NAME METHOD ARGS...: a method of the MPRIS object
  local name=$1 method=$2
  shift 2
  gdbus call --session --dest "$name" --object-path /org/mpris/MediaPlayer2 --method "$method" "$@"
}
property() { call "$1" org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2.Player "$2"; }
wait_for() {  # wait_for WHAT COMMAND...: until the command succeeds
  local what=$1
  shift
  for _ in $(seq 1 200); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  cat "$E2E_ROOT/velok.log" >&2 || true
  fail "$what"
}
status_is() { property "$1" PlaybackStatus | grep -q "'$2'"; }
playing_title() { xdotool search --name ' \(再生中\)$' 2>/dev/null | head -n1 | xargs -r xdotool getwindowname; }
is_playing() { [ -n "$(playing_title)" ]; }
plays_other_than() { t=$(playing_title); [ -n "$t" ] && [ "${t#*"$1"}" = "$t" ]; }
names() { gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
  --method org.freedesktop.DBus.ListNames; }

start_velok; p1=$E2E_PID
wait_title "ヴェロク B-G-M 1"
wait_for "copy 1 owns $first" status_is "$first" Stopped
# The signals the desktop's widgets follow.
gdbus monitor --session --dest "$first" --object-path /org/mpris/MediaPlayer2 >"$E2E_ROOT/monitor.log" 2>&1 &
monitor=$!
monitoring() { grep -q "owned by" "$E2E_ROOT/monitor.log"; }
wait_for "gdbus monitor did not start" monitoring

# PlayPause starts the run: the caption names the file, and the output sounds.
call "$first" org.mpris.MediaPlayer2.Player.PlayPause >/dev/null
wait_for "no caption ending in ' (再生中)'" is_playing
wait_for "PlaybackStatus is not Playing" status_is "$first" Playing
wait_sound
shot mpris-playing

# Metadata: the file as the caption names it, its host file and its length.
title=$(playing_title)
file=${title#ヴェロク1 }
file=${file% (再生中)}
has_length() { property "$first" Metadata | grep -q "'mpris:length': <int64 [1-9]"; }
wait_for "no length in the metadata" has_length
meta=$(property "$first" Metadata)
echo "Metadata: $meta"
echo "$meta" | grep -q "'xesam:title': <'$file'>" || fail "title not '$file' in: $meta"
echo "$meta" | grep -qi "'xesam:url': <'file://$E2E_ROOT/c/WINDOWS/$file'>" ||
  fail "url of $file not in: $meta"
property "$first" Position | grep -q '<int64 [0-9]' || fail "no position"

# Seek moves the play bar, which says so with Seeked; Position follows.
call "$first" org.mpris.MediaPlayer2.Player.Seek 1500000 >/dev/null
# At least 1.5 s in: 1,500,000 to 9,999,999 or more digits.
seeked() { grep -qE 'Player.Seeked \(int64 (1[5-9][0-9]{5}|[2-9][0-9]{6}|[0-9]{8,}),' "$E2E_ROOT/monitor.log"; }
wait_for "no Seeked signal at 1.5 s or more after Seek" seeked
property "$first" Position | grep -qE '<int64 (1[5-9][0-9]{5}|[2-9][0-9]{6}|[0-9]{8,})>' ||
  fail "Position did not follow the seek: $(property "$first" Position)"

# Pause holds the device where it is, Play goes on from there.
call "$first" org.mpris.MediaPlayer2.Player.Pause >/dev/null
wait_for "PlaybackStatus is not Paused" status_is "$first" Paused
call "$first" org.mpris.MediaPlayer2.Player.Play >/dev/null
wait_for "PlaybackStatus is not Playing after Play" status_is "$first" Playing

# Next moves to the next file.
call "$first" org.mpris.MediaPlayer2.Player.Next >/dev/null
wait_for "Next did not move on from $file" plays_other_than "$file"

# A second copy owns a name of its own.
start_velok; p2=$E2E_PID
wait_title "ヴェロク B-G-M 2"
wait_for "copy 2 owns no name" status_is "$first.instance2" Stopped
names | grep -q "'$first'" || fail "copy 1 lost its name"

# Stop ends the run: the caption goes back and the status says so.
call "$first" org.mpris.MediaPlayer2.Player.Stop >/dev/null
wait_title "ヴェロク B-G-M 1"
wait_for "PlaybackStatus is not Stopped" status_is "$first" Stopped
announced() { grep -q "PropertiesChanged.*'PlaybackStatus': <'$1'>" "$E2E_ROOT/monitor.log"; }
for state in Playing Paused Stopped; do
  wait_for "no PropertiesChanged to $state for the desktop's widgets" announced "$state"
done
grep -q "PropertiesChanged.*'Metadata'.*'xesam:title'" "$E2E_ROOT/monitor.log" ||
  fail "no PropertiesChanged of the metadata"
kill "$monitor"

# Quit runs the close sequence: the settings are written, the name released.
call "$first.instance2" org.mpris.MediaPlayer2.Quit >/dev/null
wait_exit "$p2"
call "$first" org.mpris.MediaPlayer2.Quit >/dev/null
wait_exit "$p1"
grep -aq '^SAISEIM=' "$ini" || fail "settings not written at close"
names | grep -q "'$first" && fail "a name outlived its copy"
check_sanitizers
echo "e2e mpris: all checks passed"
