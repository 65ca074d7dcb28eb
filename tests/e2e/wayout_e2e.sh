#!/usr/bin/env bash
# The real binary under Xvfb ended from outside in every state a user can leave it in: SIGTERM
# (SIGHUP once, and once twice in a row) while a file plays, during the extraction of a 1 GiB
# archive entry, during a bulk registration, in the middle of a drag, over a timed message box,
# over the number dialog and over its question, over the work-folder dialog, over the notice it
# shows and over its folder chooser, and over the set-up window; and told by a session manager
# that the session ends, while a file plays. Each time the program ends within the 2 s a session
# manager gives it, the list files hold what the lists held (for the bulk registration: the
# entries registered so far, for the play run: the file it played in HIS), VELOK.INI holds the
# settings, WN is released, and the work folder holds no part of an entry being extracted. With
# VELOK_BENCH_LINES set, each end's time is printed as a BENCH line.
#   wayout_e2e.sh VELOK SESSION [STATE...]   the states named (each a state_NAME function below,
#                                            one CTest entry each), or all of them in turn
set -euo pipefail
velok=$(readlink -f "$1")
session=$(readlink -f "$2")
shift 2
source "$(dirname "$0")/e2e_lib.sh"
run_under_xvfb "$0" "$velok" "$session" "$@"
e2e_setup
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_ROOT/audio.raw"

win="$E2E_ROOT/c/WINDOWS"
ini="$win/VELOK.INI"
music="$E2E_ROOT/c/MUSIC"
title="ヴェロク B-G-M 1"
key() { grep -a "^$1=" "$ini" | tr -d '\r' | cut -d= -f2- || true; }

# A WAV of silence, 8 kHz 16-bit mono, of the given seconds.
silent_wav() {
  local bytes=$(($2 * 16000))
  le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
  {
    printf 'RIFF'; printf "$(le32 $((36 + bytes)))"
    printf 'WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0data'
    printf "$(le32 "$bytes")"
    head -c "$bytes" /dev/zero
  } >"$1"
}
mkdir -p "$music"
silent_wav "$music/LONG.WAV" 60
silent_wav "$music/B.WAV" 1
m0=$'C:\\MUSIC\\LONG.WAV\r\nC:\\MUSIC\\B.WAV\r\n'
his=$'C:\\MUSIC\\OLD.WAV\r\n'

# A start from fresh settings (the lines given, one a line) and list files, M0 holding $M0_HOLDS
# when it is set.
start_with() {
  rm -f "$win"/VELOKM*.LIS "$win"/.VELOK*
  { printf '[system]\r\n'; printf '%s\n' "$@" | sed 's/$/\r/'; } >"$ini"
  printf '%s' "${M0_HOLDS-$m0}" >"$win/VELOKM0.LIS"
  printf '%s' "$his" >"$win/VELOKMH.LIS"
  start_velok
}
main_start() {
  start_with Version=16 'TEMPLZH=C:\WINDOWS\' 'MEMORY=0,-1,0,0,0,0,0' 'SAISEIM=0,1,0,0,0,1,1,0' \
    FILEHIS=10 "$@"
  wait_title "$title"
}

# Waits for the end after the signal: the program must be gone within the 2 s a session manager
# gives it (and long before a timed box would have counted down, 10 s). The wait is on its exit
# itself, which a timer's signal cuts short at 2 s: the time taken is the program's, not a poll's.
wait_end() {
  trap : USR2
  (sleep 2 && kill -USR2 $$) 2>/dev/null &
  local timer=$!
  wait "$E2E_PID" 2>/dev/null || true
  kill "$timer" 2>/dev/null || true
  kill -0 "$E2E_PID" 2>/dev/null && fail "$1: still running 2 s after the signal"
  wait "$E2E_PID" 2>/dev/null || true
}
# The end from outside, now, with the settings written and the copy's number released: a signal
# (TERM unless named; TERM,TERM for one more while the first is being handled), or SESSION for
# the session manager's end of the session.
end_from_outside() {
  local state=$1 t0 ms
  t0=$(date +%s%N)
  case "${2:-TERM}" in
    SESSION) kill -USR1 "$sm" ;;
    TERM,TERM) kill -TERM "$E2E_PID"; sleep 0.02; kill -TERM "$E2E_PID" 2>/dev/null || true ;;
    *) kill -"${2:-TERM}" "$E2E_PID" ;;
  esac
  wait_end "$state"
  ms=$((($(date +%s%N) - t0) / 1000000))
  if [ -n "${VELOK_BENCH_LINES:-}" ]; then
    awk -v s="$state" -v ms="$ms" \
      'BEGIN { printf "BENCH wayout_%s ours=%.3f ref=2.000 ratio=%.3f ref_cmd=\"target\"\n", s, ms / 1000, ms / 2000 }'
  fi
  [ -z "$(key WN)" ] || fail "$state: WN still holds '$(key WN)'"
  for k in $closing_keys; do
    [ -n "$(key "$k")" ] || fail "$state: $k was not written"
  done
}
# The list file holds exactly these bytes.
list_is() {
  [ "$(cat "$win/$1"; echo .)" = "$2." ] || fail "$3: $1 holds: $(cat -A "$win/$1")"
}

# The keys a close writes, as "終了" (Button6 at 312,192 below the 24-pixel menu bar) writes them:
# every end from outside must write each of them.
main_start
click_in_window "$title" 352 232
wait_exit "$E2E_PID"
closing_keys=$(grep -ao '^[^=]*=' "$ini" | tr -d =)
[ -z "$(key WN)" ] && [ -n "$(key INDEX)" ] || fail "the close by 終了 did not write the settings"

# While a file plays; SIGHUP this time. HIS holds the file it played.
state_play() {
  main_start
  click_in_window "$title" 336 124  # 再生 (Button2 at 311,88 below the 24-pixel menu bar)
  for _ in $(seq 1 100); do
    xdotool search --name ' \(再生中\)$' >/dev/null 2>&1 && break
    sleep 0.1
  done
  xdotool search --name ' \(再生中\)$' >/dev/null 2>&1 || fail "play: no caption ending in ' (再生中)'"
  end_from_outside play HUP
  list_is VELOKM0.LIS "$m0" play
  list_is VELOKMH.LIS "$his"$'C:\\MUSIC\\LONG.WAV\r\n' play
}

# During the extraction of a 1 GiB entry, which takes longer than the end may: the extraction
# stops, and leaves nothing of the entry in the work folder. The build's archive module is found
# in C:\WINDOWS.
state_extraction() {
  cp "$(dirname "$velok")/LHA.so" "$win/"
  work="$E2E_ROOT/c/WORK"
  mkdir -p "$work"
  zero_lzh "$music/BIG.LZH" BIG.WAV $((1 << 30))
  big=$'C:\\MUSIC\\BIG.LZH\r\n'
  M0_HOLDS=$big start_with Version=16 'TEMPLZH=C:\WORK\' 'MEMORY=0,-1,0,0,0,0,0' \
    'SAISEIM=0,1,0,0,0,1,1,0' FILEHIS=10
  wait_title "$title"
  click_in_window "$title" 336 124
  # The entry's temporary file shows that the extraction is under way.
  for _ in $(seq 1 100); do
    [ -n "$(ls -A "$work")" ] && break
    sleep 0.05
  done
  [ -n "$(ls -A "$work")" ] || fail "extraction: no file in the work folder"
  xdotool search --name ' \(解凍中\)$' >/dev/null 2>&1 ||
    fail "extraction: the caption does not end in ' (解凍中)' while the entry is extracted"
  end_from_outside extraction
  [ -z "$(ls -A "$work")" ] || fail "extraction: the work folder holds $(ls -A "$work")"
  list_is VELOKM0.LIS "$big" extraction
  list_is VELOKMH.LIS "$his" extraction
  rm -rf "$music/BIG.LZH" "$work" "$win/LHA.so"
}

# At the end of the session, as the session manager tells it while a file plays.
state_session_end() {
  "$session" "$E2E_ROOT/sm.address" >"$E2E_ROOT/sm.log" 2>&1 &
  sm=$!
  for _ in $(seq 1 50); do [ -s "$E2E_ROOT/sm.address" ] && break; sleep 0.1; done
  SESSION_MANAGER=$(cat "$E2E_ROOT/sm.address") main_start
  for _ in $(seq 1 50); do grep -q '^registered$' "$E2E_ROOT/sm.log" && break; sleep 0.1; done
  grep -q '^registered$' "$E2E_ROOT/sm.log" || fail "session: the program did not register with the session manager"
  click_in_window "$title" 336 124
  for _ in $(seq 1 100); do
    xdotool search --name ' \(再生中\)$' >/dev/null 2>&1 && break
    sleep 0.1
  done
  end_from_outside session_end SESSION
  wait "$sm" 2>/dev/null || true
  grep -q '^saved$' "$E2E_ROOT/sm.log" || fail "session: no save reported to the session manager: $(cat "$E2E_ROOT/sm.log")"
  list_is VELOKM0.LIS "$m0" session_end
  list_is VELOKMH.LIS "$his"$'C:\\MUSIC\\LONG.WAV\r\n' session_end
}

# During a bulk registration of a tree of 30 folders of 1,000 folders with a file each: M0 holds
# what it held and what was registered so far, which is less than the tree has. Three empty
# folders in each of the 30,000 make the walk outlast the second before the signal on a fast
# machine too.
state_bulk_registration() {
  for s in $(seq -w 1 30); do
    mkdir -p "$music/TREE/S$s"
    (cd "$music/TREE/S$s" &&
      seq -w 1 1000 | sed 's|^\(.*\)$|D\1/E1 D\1/E2 D\1/E3|' | xargs mkdir -p &&
      seq -w 1 1000 | sed 's|^\(.*\)$|D\1/F.WAV|' | xargs touch)
  done
  main_start 'CPATH=C:\MUSIC\TREE'
  click_in_window "$title" 175 244  # 一括登録 (Button7 at 144,208)
  sleep 1
  end_from_outside bulk_registration
  registered=$(($(wc -l <"$win/VELOKM0.LIS") - 2))
  [ "$(head -c ${#m0} "$win/VELOKM0.LIS"; echo .)" = "$m0." ] || fail "bulk registration: M0 lost its entries"
  [ "$registered" -gt 0 ] && [ "$registered" -lt 30000 ] ||
    fail "bulk registration: $registered entries registered of 30000"
  tail -n +3 "$win/VELOKM0.LIS" | tr -d '\r' | grep -qvE '^c:\\music\\tree\\s[0-9]{2}\\d[0-9]{4}\\f\.wav$' &&
    fail "bulk registration: an entry is not a file of the tree"
  list_is VELOKMH.LIS "$his" bulk_registration
  echo "e2e way out: the bulk registration had registered $registered of 30000 entries"
  rm -rf "$music/TREE"
}

# In the middle of a drag from the file list to the memory list, the button still held.
state_drag() {
  main_start 'CPATH=C:\MUSIC'
  w=$(window_of "$title")
  xdotool mousemove --window "$w" 200 60 mousedown 1
  for i in 1 2 3 4 5 6; do
    xdotool mousemove --window "$w" $((200 - 15 * i)) $((60 + 35 * i))
    sleep 0.1
  done
  end_from_outside drag
  xdotool mouseup 1
  list_is VELOKM0.LIS "$m0" drag
  list_is VELOKMH.LIS "$his" drag
}

# Over a timed message box counting down: "再生" over a memory list with nothing to play; a
# second SIGTERM while the first is handled is the same end.
state_timed_box() {
  nothing=$'C:\\MUSIC\\NONE.WAV\r\n'
  M0_HOLDS=$nothing main_start
  click_in_window "$title" 336 124
  wait_windows 2 "no box after 再生 over a list with nothing to play"
  end_from_outside timed_box TERM,TERM
  list_is VELOKM0.LIS "$nothing" timed_box
  list_is VELOKMH.LIS "$his" timed_box
}

# Over the number dialog of "フォルダーヒストリーの設定", and over the question its "設定" asks.
open_folder_history() {
  xdotool mousemove --window "$(window_of "$title")" 30 10 click 1
  for k in Right Down Down Down Return; do
    sleep 0.3
    xdotool key "$k"
  done
  wait_windows 2 "no number dialog"
}
state_number_dialog() {
  main_start
  open_folder_history
  end_from_outside number_dialog
  list_is VELOKM0.LIS "$m0" number_dialog
}
state_question_box() {
  main_start
  open_folder_history
  sleep 0.3
  xdotool key Return
  wait_windows 3 "no question over the number dialog"
  end_from_outside question_box
  list_is VELOKM0.LIS "$m0" question_box
  [ "$(key FOLDERHIS)" = 0 ] || fail "question box: FOLDERHIS changed to $(key FOLDERHIS)"
}

# Without a work folder the start asks for one: over that dialog, over the notice of its "中止"
# (Esc), and over the folder chooser of its "参照" (Button2 at 344,32).
workfolder_start() {
  start_with Version=16 'MEMORY=0,-1,0,0,0,0,0'
  wait_windows 2 "no work-folder dialog at the start"
  dialog=$(xdotool search --onlyvisible --name '^解凍先' 2>/dev/null | head -n1)
  [ -n "$dialog" ] || fail "the work-folder dialog has no title of its own"
}
state_workfolder_dialog() {
  workfolder_start
  end_from_outside workfolder_dialog
  [ "$(key TEMPLZH)" = '@@@@@\' ] || fail "workfolder dialog: TEMPLZH is '$(key TEMPLZH)'"
  list_is VELOKM0.LIS "$m0" workfolder_dialog
}
state_workfolder_notice() {
  workfolder_start
  xdotool key --window "$dialog" Escape
  wait_windows 3 "no notice over the work-folder dialog"
  end_from_outside workfolder_notice
  list_is VELOKM0.LIS "$m0" workfolder_notice
}
state_folder_chooser() {
  workfolder_start
  xdotool mousemove --window "$dialog" 372 44 click 1
  wait_windows 3 "no folder chooser over the work-folder dialog"
  end_from_outside folder_chooser
  list_is VELOKM0.LIS "$m0" folder_chooser
}

# Over the set-up window: it ends without recording anything, and the next start shows it again.
state_setup_window() {
  for run in first again; do
    start_with
    wait_title "ヴェロク V1．6 インスツール"
    kill -TERM "$E2E_PID"
    wait_end "set-up window ($run)"
    [ -z "$(key Version)" ] || fail "set-up window ($run): Version was recorded"
  done
}

# The states named, or every state_ function of this file in its order.
states=("$@")
[ ${#states[@]} -gt 0 ] || mapfile -t states < <(sed -n 's/^state_\([a-z_]*\)() {$/\1/p' "$0")
for state in "${states[@]}"; do
  declare -F "state_$state" >/dev/null || fail "no state '$state'"
done
for state in "${states[@]}"; do "state_$state"; done

check_sanitizers
echo "e2e way out: ${states[*]}: all checks passed"
