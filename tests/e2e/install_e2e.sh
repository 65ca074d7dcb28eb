#!/usr/bin/env bash
# VELOK installed as desktop software and set up as a person meets it, under Xvfb with a
# temporary HOME: `cmake --install` into a temporary prefix puts every file where the desktop
# looks for it (the entry and the metadata pass desktop-file-validate and appstreamcli); the
# installed program's first start shows the set-up window; Enter through it links VELOK.EXE, the
# usage text and the archive module to the install's files (so that they follow its upgrades),
# records the version and registers a menu entry whose TryExec is the link; the entry starts the
# installed program through the link to its main window, with its lists beside the link, and it
# plays the demo music; once the install's program is gone the entry's TryExec names no file.
set -euo pipefail
velok=$(readlink -f "$1")
build=$(readlink -f "$2")
source "$(dirname "$0")/e2e_lib.sh"
run_under_xvfb "$0" "$velok" "$build"
e2e_setup
# The prefix lies on Z:, as the whole file system does in the default drive map.
export VELOK_DRIVES="C=$E2E_ROOT/c;Z=/"

prefix="$E2E_ROOT/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/velok share/velok/VELOK.TXT share/applications/org.velok.Velok.desktop \
  share/metainfo/org.velok.Velok.metainfo.xml share/icons/hicolor/{16x16,48x48,256x256}/apps/velok.png; do
  [ -f "$prefix/$f" ] || fail "cmake --install did not install $f"
done
desktop-file-validate "$prefix/share/applications/org.velok.Velok.desktop" ||
  fail "desktop-file-validate refused the installed entry"
appstreamcli validate --no-net "$prefix/share/metainfo/org.velok.Velok.metainfo.xml" >/dev/null ||
  fail "appstreamcli refused the installed metadata"

# The first start: the set-up window. A click on "設定" (Button3 at 312,80, 89 × 28); Enter
# answers the folder question and closes the closing message, each box as soon as it shows.
velok="$prefix/bin/velok"
start_velok
wait_title "ヴェロク V1．6 インスツール"
setup=$(window_of "ヴェロク V1．6 インスツール")
sleep 0.5
shot setup-window
click_in_window "ヴェロク V1．6 インスツール" 356 94
boxes=0
for _ in $(seq 1 300); do
  kill -0 "$E2E_PID" 2>/dev/null || break
  box=$(xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null | grep -vx "$setup" | head -n1 || true)
  if [ -n "$box" ]; then
    sleep 0.3
    boxes=$((boxes + 1))
    shot "setup-box-$boxes"
    xdotool windowfocus --sync "$box" key Return
    sleep 0.3
  fi
  sleep 0.1
done
wait_exit "$E2E_PID"
[ "$boxes" -eq 2 ] || fail "the set-up showed $boxes boxes, not the question and the closing message"

installed="$E2E_ROOT/c/ZORPAPRG/VELOK"
for pair in "VELOK.EXE:$velok" "VELOK.TXT:$prefix/share/velok/VELOK.TXT" \
  "../../WINDOWS/SYSTEM/LHA.so:$(ls "$prefix"/lib*/velok/LHA.so "$prefix"/lib/*/velok/LHA.so 2>/dev/null | head -n1)"; do
  link="$installed/${pair%%:*}"
  [ -L "$link" ] && [ "$(readlink "$link")" = "${pair#*:}" ] ||
    fail "${pair%%:*} is not a link to ${pair#*:}: $(ls -l "$link" 2>&1)"
done
ini="$E2E_ROOT/c/WINDOWS/VELOK.INI"
grep -aq '^Version=16' "$ini" || fail "the version was not recorded"
entry=$(ls "$XDG_DATA_HOME"/applications/velok-*.desktop 2>/dev/null | head -n1)
[ -n "$entry" ] || fail "no menu entry was registered"
desktop-file-validate "$entry" || fail "desktop-file-validate refused the registered entry"
grep -qx "TryExec=$installed/VELOK.EXE" "$entry" || fail "the entry's TryExec is not the link"
ls "$XDG_CONFIG_HOME"/menus/applications-merged/velok-*.menu >/dev/null || fail "no merged menu"

# The menu entry starts the installed program through the link to its main window (its Exec
# quoted as the Desktop Entry standard quotes it, which the shell reads alike for these paths),
# and "再生" (Button2 at 311,88, below the menu) plays the demo music.
printf 'TEMPLZH=C:\\WINDOWS\r\n' >>"$ini"
eval "set -- $(sed -n 's/^Exec=//p' "$entry")"
[ "$1" = "$installed/VELOK.EXE" ] || fail "the entry runs $1"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_ROOT/audio.raw" SDL_DISKAUDIODELAY=0
"$@" >>"$E2E_ROOT/velok.log" 2>&1 &
E2E_PID=$!
wait_title "ヴェロク B-G-M 1"
click_in_window "ヴェロク B-G-M 1" 336 124
for _ in $(seq 1 200); do
  [ -n "$(xdotool search --name ' \(再生中\)$' 2>/dev/null)" ] && break
  sleep 0.1
done
[ -n "$(xdotool search --name ' \(再生中\)$' 2>/dev/null)" ] || fail "the installed program did not play"
# A byte other than zero in the output is sound; it is waited for up to 10 s.
sounding() { [ "$(tr -d '\0' <"$SDL_DISKAUDIOFILE" 2>/dev/null | head -c 1 | wc -c)" -eq 1 ]; }
for _ in $(seq 1 100); do
  sounding && break
  sleep 0.1
done
sounding || fail "no sound came out"
kill -TERM "$E2E_PID"
wait_exit "$E2E_PID"
# The program started through the link keeps its lists beside it, as a copy there did.
[ -f "$installed/VELOKMH.LIS" ] || fail "the history list is not beside VELOK.EXE: $(ls "$installed" "$prefix/bin")"
[ ! -e "$prefix/bin/VELOKMH.LIS" ] || fail "the history list went beside the install's program"

# The install's program removed, the entry's TryExec names no file: the menu leaves it out.
rm "$velok"
[ ! -e "$installed/VELOK.EXE" ] || fail "VELOK.EXE still runs a program after its removal"
check_sanitizers
echo "e2e install: all checks passed"
