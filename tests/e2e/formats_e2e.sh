#!/usr/bin/env bash
# The real binary under Xvfb lists a folder through the file-name pattern a user types for the
# formats without an extension box, and plays it in order: a WAV, Ogg Vorbis, Opus, FLAC and MP3,
# each with " (再生中)" in the caption, the WAV and the FLAC file sample for sample in the sound
# output; a text named .OGG is passed over without a message (its name is in the caption while the
# device tries it, as an unplayable WAV's is).
set -euo pipefail
velok=$(readlink -f "$1")
files=$(readlink -f "$2")
archive=$(readlink -f "$3")
captions=$(readlink -f "$4")
source "$(dirname "$0")/e2e_lib.sh"
run_under_xvfb "$0" "$velok" "$files" "$archive" "$captions"
e2e_setup

mkdir -p "$E2E_ROOT/c/MUSIC" "$E2E_ROOT/pcm"
"$files" make "$E2E_ROOT/pcm" || fail "the files"
mv "$E2E_ROOT"/pcm/{A.WAV,B.OGG,C.OPUS,D.FLAC,E.MP3,NOTE.OGG} "$E2E_ROOT/c/MUSIC/"

# Every song's sound, through one reader of a FIFO that sees no end between songs.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_ROOT/audio.fifo"
mkfifo "$SDL_DISKAUDIOFILE"
cat 0<>"$SDL_DISKAUDIOFILE" >"$E2E_ROOT/audio.raw" &

# The wildcard field with the pattern; sequential, once.
ini="$E2E_ROOT/c/WINDOWS/VELOK.INI"
printf '[system]\r\nVersion=16\r\nTEMPLZH=C:\\WINDOWS\r\nCPATH=C:\\MUSIC\r\nLower=0\r\n' >"$ini"
printf 'FILESHITEI=0\r\nFILENAME=*.WAV;*.OGG;*.OPUS;*.FLAC;*.MP3\r\n' >>"$ini"
printf 'SAISEIM=0,0,0,0,0,1,1,0\r\n' >>"$ini"

idle="ヴェロク B-G-M 1"
start_velok
wait_title "$idle"
w=$(window_of "$idle")
record_captions "$captions" "$w"

# "再生" (Button2 at 311,88, 50 × 25, below the menu bar).
click_in_window "$idle" 336 124
wait_caption 'D.FLAC (再生中)' 50 || true
shot formats-flac
wait_caption 'E.MP3 (再生中)' 300 || true
wait_title "$idle"
sleep 0.5

shown=$(grep -v -e "^$idle\$" -e '^recording$' "$E2E_ROOT/captions.log" | tr '\n' '|')
expected="ヴェロク1 A.WAV (再生中)|ヴェロク1 B.OGG (再生中)|ヴェロク1 C.OPUS (再生中)|ヴェロク1 D.FLAC (再生中)|ヴェロク1 E.MP3 (再生中)|ヴェロク1 NOTE.OGG (再生中)|"
[ "$shown" = "$expected" ] || fail "captions: $shown"
# The WAV and the FLAC file came out sample for sample, in order, and the MP3 file after them.
"$archive" check "$E2E_ROOT/audio.raw" "$E2E_ROOT"/pcm/{A.WAV,D.FLAC}.pcm || fail "the sound output"
[ "$(visible_windows)" -eq 1 ] || fail "a message came up"

kill -TERM "$E2E_PID"
wait_exit "$E2E_PID"
check_sanitizers
echo "e2e formats: all checks passed"
