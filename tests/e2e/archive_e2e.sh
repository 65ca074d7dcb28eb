#!/usr/bin/env bash
# The real binary under Xvfb plays a folder holding a WAV, an LZH archive of two WAVs and a MIDI
# file: all four in order, the WAVs sample for sample in the sound output, each archive entry
# with " (解凍中)" and then " (再生中)" in the caption; LHA.so comes from the program's folder.
# With "解凍ﾌｧｲﾙを削除する" on, the work folder keeps only the last extracted file, and nothing
# after the close.
set -euo pipefail
velok=$(readlink -f "$1")
files=$(readlink -f "$2")
captions=$(readlink -f "$3")
source "$(dirname "$0")/e2e_lib.sh"
run_under_xvfb "$0" "$velok" "$files" "$captions"
e2e_setup

# The program's folder is D:\, where the build put LHA.so beside the program.
export VELOK_DRIVES="C=$E2E_ROOT/c;D=$(dirname "$velok")"
[ -f "$(dirname "$velok")/LHA.so" ] || fail "no LHA.so beside $velok"
mkdir -p "$E2E_ROOT/c/MUSIC" "$E2E_ROOT/c/WORK" "$E2E_ROOT/pcm"
"$files" make "$E2E_ROOT/pcm"
mv "$E2E_ROOT"/pcm/{A.WAV,B.LZH,C.MID} "$E2E_ROOT/c/MUSIC/"

# Every song's sound, through one reader of a FIFO that sees no end between songs.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_ROOT/audio.fifo"
mkfifo "$SDL_DISKAUDIOFILE"
cat 0<>"$SDL_DISKAUDIOFILE" >"$E2E_ROOT/audio.raw" &

# WAV, MID, RMI and LZH listed; sequential, once, only music extracted, extracted files deleted.
printf '[system]\r\nVersion=16\r\nTEMPLZH=C:\\WORK\r\nCPATH=C:\\MUSIC\r\nLower=0\r\n' >"$E2E_ROOT/c/WINDOWS/VELOK.INI"
printf 'KAKUCHOSHI=0,0,0,0,0,0,0,1,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,0\r\n' >>"$E2E_ROOT/c/WINDOWS/VELOK.INI"
printf 'SAISEIM=0,0,0,0,0,1,1,0\r\n' >>"$E2E_ROOT/c/WINDOWS/VELOK.INI"

idle="ヴェロク B-G-M 1"
start_velok
wait_title "$idle"
w=$(window_of "$idle")
record_captions "$captions" "$w"

# "再生" (Button2 at 311,88, 50 × 25, below the menu bar).
click_in_window "$idle" 336 124
wait_caption 'B1.WAV (再生中)' 50 || true
shot archive-view
wait_caption 'C.MID (再生中)' 300 || { cat "$E2E_ROOT/captions.log" >&2; fail "C.MID never played"; }
shot archive-midi
wait_title "$idle"
sleep 0.5

# The captions in order: each archive entry is extracted, then played.
shown=$(grep -v -e "^$idle\$" -e '^recording$' "$E2E_ROOT/captions.log" | tr '\n' '|')
expected="ヴェロク1 A.WAV (再生中)|ヴェロク1 B1.WAV (解凍中)|ヴェロク1 B1.WAV (再生中)|ヴェロク1 B2.WAV (解凍中)|ヴェロク1 B2.WAV (再生中)|ヴェロク1 C.MID (再生中)|"
[ "$shown" = "$expected" ] || fail "captions: $shown"

# The WAVs came out sample for sample, in order, and the MIDI file after them.
"$files" check "$E2E_ROOT/audio.raw" "$E2E_ROOT"/pcm/{A.WAV,B1.WAV,B2.WAV}.pcm || fail "the sound output"

[ "$(ls "$E2E_ROOT/c/WORK")" = "B2.WAV" ] || fail "the work folder before the close: $(ls "$E2E_ROOT/c/WORK")"
# "終了" (Button6 at 312,192).
click_in_window "$idle" 352 232
wait_exit "$E2E_PID"
[ -z "$(ls -A "$E2E_ROOT/c/WORK")" ] || fail "the work folder after the close: $(ls -A "$E2E_ROOT/c/WORK")"
check_sanitizers
echo "e2e archive: all checks passed"
