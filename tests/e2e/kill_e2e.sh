#!/usr/bin/env bash
# The real binary under Xvfb killed with SIGKILL at random moments of what it writes: every file
# is then its old content or its new one, never a mix or a cut file.
#   kill_e2e.sh VELOK lists    33 moments of the close, which saves the settings and the list on
#                              show (each of M0 to M9 and HIS in turn); the next start removes the
#                              temporary files the kill left beside them.
#   kill_e2e.sh VELOK copies   moments of the set-up's copy of the program, its usage text and the
#                              archive module, and of the extraction of an archive entry into the
#                              work folder.
set -euo pipefail
velok=$(readlink -f "$1")
kind=${2:-lists}
source "$(dirname "$0")/e2e_lib.sh"
run_under_xvfb "$0" "$velok" "$kind"
e2e_setup

win="$E2E_ROOT/c/WINDOWS"
title="ヴェロク B-G-M 1"
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# A moment between a tenth of a millisecond and ten times span (ms), as likely in each tenfold
# span: the first writes come first.
moment() { awk -v r=$RANDOM -v span="$1" 'BEGIN { printf "%.4f", exp(log(span * 10) * r / 32767) / 10000 }'; }
# Each of the files is its old content (a missing file stays missing) or its new one: the files
# <name> of the folder against old.<name> and new.<name> in $E2E_ROOT; o or n for each, in order.
old_or_new() {
  local folder=$1 what=$2 f result=""
  shift 2
  for f in "$@"; do
    if [ ! -e "$folder/$f" ] && [ ! -e "$E2E_ROOT/old.$f" ]; then
      result+=o
    elif [ -e "$E2E_ROOT/old.$f" ] && cmp -s "$folder/$f" "$E2E_ROOT/old.$f"; then
      result+=o
    elif cmp -s "$folder/$f" "$E2E_ROOT/new.$f"; then
      result+=n
    else
      fail "$what: $f is neither its old nor its new content ($(stat -c %s "$folder/$f") bytes)"
    fi
  done
  echo "$result"
}
# How often each file kept its old content and had its new one, from the outcomes of old_or_new.
report() {
  local i=0 f kept written
  for f in "$@"; do
    kept=$(printf '%s' "${outcomes[@]}" | fold -w $# | cut -c $((i + 1)) | tr -cd o | wc -c)
    written=$(printf '%s' "${outcomes[@]}" | fold -w $# | cut -c $((i + 1)) | tr -cd n | wc -c)
    echo "e2e kill: $f kept its old content $kept times, had its new one $written times"
    i=$((i + 1))
  done
}
temporaries() { find "$@" -maxdepth 1 -name '.*.tmp*' -printf '%f\n' 2>/dev/null | sort; }

if [ "$kind" = lists ]; then
  lists=(VELOKM0.LIS VELOKM1.LIS VELOKM2.LIS VELOKM3.LIS VELOKM4.LIS VELOKM5.LIS VELOKM6.LIS
    VELOKM7.LIS VELOKM8.LIS VELOKM9.LIS VELOKMH.LIS)
  files=(VELOK.INI "${lists[@]}")
  for i in $(seq 1 3000); do printf 'C:\\MUSIC\\SONG%04d.MID\n' "$i"; done >"$E2E_ROOT/songs"
  # The old files end their lines with LF alone; list n (10 for HIS) is the one on show. The
  # settings are written anew at the close, and that list once change_list has deleted its first
  # entry; the other lists, not changed, keep their files as they are.
  old_files() {
    printf '[system]\nVersion=16\nTEMPLZH=C:\\WINDOWS\\\nMEMORY=0,-1,1,0,%d,0,0\nFILEHIS=10\n' "$1" >"$win/VELOK.INI"
    for f in "${lists[@]}"; do cp "$E2E_ROOT/songs" "$win/$f"; done
  }
  # The first entry of the list on show (at 60,262 in the window) chosen and deleted with "削除"
  # (ButtonMCUT). The window takes the clicks in the order they come, so that the second follows
  # the first at once; the pause after it lets the deletion happen before what comes next.
  change_list() {
    click_in_window "$title" 60 262
    xdotool mousemove --window "$(window_of "$title")" 127 244 click 1
    sleep 0.2
  }
  snapshot() { for f in "${files[@]}"; do cp "$win/$f" "$E2E_ROOT/$1.$f"; done; }

  # The files each list's close writes, taken from a close of its own the first time the list is
  # on show, and how long the first close and its end take.
  span=""
  reference() {
    local n=$1 t0 f
    old_files "$n"
    cp "$win/VELOK.INI" "$E2E_ROOT/first.VELOK.INI"
    start_velok
    wait_title "$title"
    change_list
    t0=$(now_ms)
    kill -TERM "$E2E_PID"
    wait_exit "$E2E_PID"
    [ -n "$span" ] || span=$(($(now_ms) - t0))
    for f in "${files[@]}"; do cp "$win/$f" "$E2E_ROOT/new$n.$f"; done
    cmp -s "$win/VELOK.INI" "$E2E_ROOT/first.VELOK.INI" && fail "list $n: the close did not write VELOK.INI"
    [ "$(head -n 1 "$win/${lists[n]}" | tr -d '\r')" = 'C:\MUSIC\SONG0002.MID' ] ||
      fail "list $n: ${lists[n]} did not lose its first entry"
    for f in "${lists[@]}"; do
      [ "$f" = "${lists[n]}" ] || cmp -s "$win/$f" "$E2E_ROOT/songs" || fail "list $n: the close rewrote $f"
    done
  }

  outcomes=()
  left=""
  killedMidWrite=0
  for trial in $(seq 0 32); do
    n=$((trial % 11))
    [ -e "$E2E_ROOT/new$n.VELOK.INI" ] || reference "$n"
    for f in "${files[@]}"; do cp "$E2E_ROOT/new$n.$f" "$E2E_ROOT/new.$f"; done
    old_files "$n"
    start_velok
    wait_title "$title"
    change_list
    # What an earlier kill left is gone once the window is up.
    for name in $left; do
      [ -e "$win/$name" ] && fail "trial $trial: the start left $name from the killed copy"
    done
    snapshot old
    delay=$(moment "$span")
    kill -TERM "$E2E_PID"
    sleep "$delay"
    kill -KILL "$E2E_PID" 2>/dev/null || true
    wait "$E2E_PID" 2>/dev/null || true
    outcomes+=("$(old_or_new "$win" "trial $trial (list $n)" "${files[@]}")")
    left=$(temporaries "$win")
    [ -n "$left" ] && ((++killedMidWrite))
  done
  report "${files[@]}"
  echo "e2e kill: $killedMidWrite kills left a temporary file, which the next start removed"
  echo "e2e kill: all checks passed"
  exit 0
fi

# The set-up, started from a program folder of its own (D:\) that holds the program, its usage
# text and the archive module, copies them into C:\ZORPAPRG\VELOK and C:\WINDOWS\SYSTEM once "設定"
# (Button3 at 312,80) is clicked and its question answered with Enter; it then records the
# version and says so in a closing message.
prog="$E2E_ROOT/prog"
mkdir -p "$prog"
cp "$velok" "$prog/velok"
cp "$(dirname "$velok")/VELOK.TXT" "$(dirname "$velok")/LHA.so" "$prog/"
export VELOK_DRIVES="C=$E2E_ROOT/c;D=$prog"
velok="$prog/velok"
installed="$E2E_ROOT/c/ZORPAPRG/VELOK"
system="$win/SYSTEM"
setup_title="ヴェロク V1．6 インスツール"
cp "$velok" "$E2E_ROOT/new.VELOK.EXE"
cp "$prog/VELOK.TXT" "$E2E_ROOT/new.VELOK.TXT"
cp "$prog/LHA.so" "$E2E_ROOT/new.LHA.so"
setup_files=(VELOK.EXE VELOK.TXT LHA.so VELOK.INI)
# What the set-up found: no install, no settings; then the set-up window with its question
# answered, the copy under way.
fresh_setup() {
  rm -rf "$installed" "$system" "$win/VELOK.INI" "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME/menus"
  start_velok
  wait_title "$setup_title"
  sleep 0.3
  click_in_window "$setup_title" 356 94
  wait_windows 2 "no question after 設定"
  sleep 0.3
  local box
  box=$(xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null | grep -vx "$(window_of "$setup_title")" | head -n1)
  xdotool windowfocus --sync "$box" key Return
}
# The set-up's files where they went, under the names old_or_new compares.
gather_setup() {
  rm -rf "$E2E_ROOT/setup"
  mkdir -p "$E2E_ROOT/setup"
  for f in VELOK.EXE VELOK.TXT; do [ -e "$installed/$f" ] && cp "$installed/$f" "$E2E_ROOT/setup/"; done
  [ -e "$system/LHA.so" ] && cp "$system/LHA.so" "$E2E_ROOT/setup/"
  [ -e "$win/VELOK.INI" ] && cp "$win/VELOK.INI" "$E2E_ROOT/setup/"
  return 0
}
# A start after a kill removes what the killed copy left in the folders given; the window it
# comes to (the set-up's or the main one) is then ended.
start_removes_leftovers() {
  start_velok
  for _ in $(seq 1 300); do
    [ -n "$(window_of "$title")$(window_of "$setup_title")" ] && break
    sleep 0.1
  done
  kill -TERM "$E2E_PID"
  wait_exit "$E2E_PID"
  local left
  left=$(temporaries "$@" || true)
  [ -z "$left" ] || fail "the start after a kill left $left"
}
# The whole set-up once: the files it writes, and how long it takes from the answer to the
# closing message.
fresh_setup
t0=$(now_ms)
for _ in $(seq 1 200); do
  grep -aq '^Version=16' "$win/VELOK.INI" 2>/dev/null && break
  sleep 0.05
done
setup_span=$(($(now_ms) - t0))
kill -KILL "$E2E_PID"
wait "$E2E_PID" 2>/dev/null || true
gather_setup
cp "$E2E_ROOT/setup/VELOK.INI" "$E2E_ROOT/new.VELOK.INI" || fail "the set-up recorded no version"
[ "$(old_or_new "$E2E_ROOT/setup" "the whole set-up" "${setup_files[@]}")" = nnnn ] ||
  fail "the whole set-up did not write every file"

outcomes=()
setupLeft=0
for trial in $(seq 1 8); do
  fresh_setup
  sleep "$(moment "$setup_span")"
  kill -KILL "$E2E_PID" 2>/dev/null || true
  wait "$E2E_PID" 2>/dev/null || true
  gather_setup
  outcomes+=("$(old_or_new "$E2E_ROOT/setup" "set-up trial $trial" "${setup_files[@]}")")
  if [ -n "$(temporaries "$installed" "$system")" ]; then
    ((++setupLeft))
    start_removes_leftovers "$installed" "$system"
  fi
done
report "${setup_files[@]}"
echo "e2e kill: $setupLeft kills of the set-up left a temporary file in the folders it copies to, which the next start removed"

# The extraction of a 64 MiB entry into a work folder that holds an older file of its name:
# "再生" (Button2 at 311,88 below the menu bar) over M0, which holds only the archive; music only
# is extracted, and extracted files are kept.
work="$E2E_ROOT/c/WORK"
music="$E2E_ROOT/c/MUSIC"
mkdir -p "$work" "$music"
zero_lzh "$music/BIG.LZH" BIG.WAV $((64 << 20))
printf 'old' >"$E2E_ROOT/old.BIG.WAV"
head -c $((64 << 20)) /dev/zero >"$E2E_ROOT/new.BIG.WAV"
start_extraction() {
  rm -f "$work"/.BIG.WAV.tmp*
  cp "$E2E_ROOT/old.BIG.WAV" "$work/BIG.WAV"
  printf '[system]\r\nVersion=16\r\nTEMPLZH=C:\\WORK\\\r\nMEMORY=0,-1,0,0,0,0,0\r\nSAISEIM=0,0,0,0,0,1,0,0\r\n' >"$win/VELOK.INI"
  printf 'C:\\MUSIC\\BIG.LZH\r\n' >"$prog/VELOKM0.LIS"
  start_velok
  wait_title "$title"
  click_in_window "$title" 336 124
  for _ in $(seq 1 500); do
    [ -n "$(temporaries "$work")" ] && return 0
    sleep 0.02
  done
  fail "the extraction did not start"
}
# The whole extraction once, and how long it takes from its temporary file to its file.
start_extraction
t0=$(now_ms)
for _ in $(seq 1 600); do
  cmp -s "$work/BIG.WAV" "$E2E_ROOT/new.BIG.WAV" && break
  sleep 0.05
done
extraction_span=$(($(now_ms) - t0))
kill -KILL "$E2E_PID"
wait "$E2E_PID" 2>/dev/null || true
[ "$(old_or_new "$work" "the whole extraction" BIG.WAV)" = n ] || fail "the whole extraction did not write BIG.WAV"

outcomes=()
workLeft=0
for trial in $(seq 1 6); do
  start_extraction
  sleep "$(moment "$extraction_span")"
  kill -KILL "$E2E_PID" 2>/dev/null || true
  wait "$E2E_PID" 2>/dev/null || true
  outcomes+=("$(old_or_new "$work" "extraction trial $trial" BIG.WAV)")
  if [ -n "$(temporaries "$work")" ]; then
    ((++workLeft))
    start_removes_leftovers "$work"
  fi
done
report BIG.WAV
echo "e2e kill: $workLeft kills of the extraction left a temporary file in the work folder, which the next start removed"
echo "e2e kill: all checks passed"
