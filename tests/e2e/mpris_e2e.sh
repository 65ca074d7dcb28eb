#!/usr/bin/env bash
# The desktop drives the real binary over a private D-Bus session bus, as media keys and
# playerctl do: PlayPause starts the demo music (caption and sound), PlaybackStatus and Metadata
# tell what plays, Next moves on, Pause and Play hold and resume it, Stop ends the run; the player
# is named by its menu entry (a file the install has) and its own name, an RMI's INFO list titles
# it, seeks on a ten-hour song land on the millisecond with no pause between, LoopStatus and
# Shuffle set the order and endless play the close stores; a second copy owns a name of its own,
# and Quit closes a copy as its close command does.
set -euo pipefail
velok=$(readlink -f "$1")
build=$(readlink -f "$2")
source "$(dirname "$0")/e2e_lib.sh"
# A private session bus around the whole run (once: the inner run goes on).
if [ -z "${VELOK_E2E_BUS:-}" ]; then
  export VELOK_E2E_BUS=1
  exec dbus-run-session -- bash "$0" "$velok" "$build"
fi
run_under_xvfb "$0" "$velok" "$build"
e2e_setup

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_ROOT/audio.raw"
ini="$E2E_ROOT/c/WINDOWS/VELOK.INI"
install_demo_pieces
# In order (連続), so that Next plays another file.
printf '[system]\r\nVersion=16\r\nTEMPLZH=C:\\WINDOWS\r\nSAISEIM=0,1,0,0,0,1,1,0\r\n' >"$ini"

# An RMI of ten hours (a note, then the end 34,560,000 ticks of 1/960 s later) whose INFO list
# gives its title and artist in Shift-JIS.
le32() { for s in 0 8 16 24; do printf '\\x%02x' $(($1 >> s & 255)); done; }
chunk() {  # chunk ID FILE: the RIFF chunk of the file's bytes, padded to an even length
  local n
  n=$(stat -c %s "$2")
  printf '%s' "$1"
  printf "$(le32 "$n")"
  cat "$2"
  if [ $((n % 2)) -eq 1 ]; then printf '\0'; fi
}
long=$E2E_ROOT/long
mkdir "$long"
# The end's delta, 34,559,904 ticks after the note's, as a variable-length number: 90 BD AF 20.
printf '\x00\xff\x51\x03\x07\xa1\x20\x00\x90\x3c\x64\x60\x80\x3c\x00\x90\xbd\xaf\x20\xff\x2f\x00' >"$long/track"
{ printf 'MThd\0\0\0\x06\0\0\0\x01\x01\xe0'; chunk MTrk "$long/track"; } >"$long/smf"
{ printf '夜の曲\0' | iconv -f UTF-8 -t CP932; } >"$long/inam"
{ printf '作曲者\0' | iconv -f UTF-8 -t CP932; } >"$long/iart"
{ printf INFO; chunk INAM "$long/inam"; chunk IART "$long/iart"; } >"$long/info"
{ printf RMID; chunk data "$long/smf"; chunk LIST "$long/info"; } >"$long/rmid"
chunk RIFF "$long/rmid" >"$E2E_ROOT/c/WINDOWS/NIGHT.RMI"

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
root_property() { call "$1" org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2 "$2"; }
set_property() { call "$1" org.freedesktop.DBus.Properties.Set org.mpris.MediaPlayer2.Player "$2" "$3"; }
position_is() { property "$1" Position | grep -q "<int64 $2>"; }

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

# The player's names: the menu entry the install has, and the program's own, not the caption.
entry=$(root_property "$first" DesktopEntry | sed -n "s/.*<'\(.*\)'>.*/\1/p")
[ "$entry" = org.velok.Velok ] || fail "DesktopEntry is '$entry'"
cmake --install "$build" --prefix "$E2E_ROOT/prefix" >/dev/null
[ -f "$E2E_ROOT/prefix/share/applications/$entry.desktop" ] ||
  fail "the install has no share/applications/$entry.desktop"
root_property "$first" Identity | grep -q "<'ヴェロク'>" ||
  fail "Identity is not the program's name: $(root_property "$first" Identity) (caption $(playing_title))"

# On to the ten-hour RMI: its INFO list titles it, its folder is the album.
for _ in 1 2 3 4 5 6; do
  [ "$(playing_title)" = "ヴェロク1 NIGHT.RMI (再生中)" ] && break
  before=$(playing_title)
  call "$first" org.mpris.MediaPlayer2.Player.Next >/dev/null
  wait_for "Next did not move on from $before" plays_other_than "$before"
done
[ "$(playing_title)" = "ヴェロク1 NIGHT.RMI (再生中)" ] || fail "NIGHT.RMI never played"
night_meta() { property "$first" Metadata | grep -q "'xesam:title': <'夜の曲'>"; }
wait_for "the RMI's INAM is not the title" night_meta
meta=$(property "$first" Metadata)
echo "Metadata: $meta"
echo "$meta" | grep -q "'xesam:artist': <\['作曲者'\]>" || fail "no IART artist in: $meta"
echo "$meta" | grep -q "'xesam:album': <'WINDOWS'>" || fail "the folder is not the album in: $meta"
echo "$meta" | grep -q "'mpris:length': <int64 36000000000>" || fail "not ten hours long: $meta"
track=$(echo "$meta" | sed -n "s/.*'mpris:trackid': <objectpath '\([^']*\)'>.*/\1/p")

# Playing, a SetPosition plays on from there: Seeked tells it, and no Paused comes between.
paused_before=$(grep -c "'PlaybackStatus': <'Paused'>" "$E2E_ROOT/monitor.log" || true)
call "$first" org.mpris.MediaPlayer2.Player.SetPosition "$track" 7200000000 >/dev/null
seeked_to() { grep -q "Player.Seeked (int64 $1," "$E2E_ROOT/monitor.log"; }
wait_for "no Seeked to 2 h" seeked_to 7200000000
status_is "$first" Playing || fail "not Playing after SetPosition"
[ "$(grep -c "'PlaybackStatus': <'Paused'>" "$E2E_ROOT/monitor.log" || true)" = "$paused_before" ] ||
  fail "PlaybackStatus went Paused on a seek while playing"
# Held, the position is where the seeks put it, to the millisecond.
call "$first" org.mpris.MediaPlayer2.Player.Pause >/dev/null
wait_for "PlaybackStatus is not Paused" status_is "$first" Paused
call "$first" org.mpris.MediaPlayer2.Player.SetPosition "$track" 12345678000 >/dev/null
wait_for "SetPosition did not land on 12345678000 µs: $(property "$first" Position)" \
  position_is "$first" 12345678000
call "$first" org.mpris.MediaPlayer2.Player.Seek 30000000 >/dev/null
wait_for "Seek +30 s did not land on 12375678000 µs: $(property "$first" Position)" \
  position_is "$first" 12375678000
shot mpris-ten-hours-held

# LoopStatus and Shuffle are 無限@ and ﾗﾝﾀﾞﾑ, which the close stores; Volume is the output's.
set_property "$first" LoopStatus "<'None'>" >/dev/null
property "$first" LoopStatus | grep -q "<'None'>" || fail "LoopStatus did not become None"
set_property "$first" Shuffle "<true>" >/dev/null
property "$first" Shuffle | grep -q "<true>" || fail "Shuffle did not become true"
set_property "$first" Volume "<0.5>" >/dev/null
property "$first" Volume | grep -q "<0.5>" || fail "Volume is not 0.5: $(property "$first" Volume)"
grep -q "PropertiesChanged.*'Shuffle': <true>" "$E2E_ROOT/monitor.log" ||
  fail "no PropertiesChanged of Shuffle"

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
grep -aq '^SAISEIM=3,0,' "$ini" ||
  fail "the close did not store ﾗﾝﾀﾞﾑ and endless play off: $(grep -a SAISEIM "$ini")"
names | grep -q "'$first" && fail "a name outlived its copy"
check_sanitizers
echo "e2e mpris: all checks passed"
