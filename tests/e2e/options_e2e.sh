#!/usr/bin/env bash
# The real binary under Xvfb with the keyboard and mouse as a user has them: a start without a
# work folder asks for one and registers the default folder; each check mark of "スタート" is
# toggled through the real menu and the marks are in SAISEIM after the close; "使い方..." opens
# the UTF-8 text of VELOK.TXT beside the program with the text handler registered for this run; "バージョン情報..."
# shows the about box. With VELOK_E2E_SHOTS set, screenshots of the dialogs and the three menus.
set -euo pipefail
velok=$(readlink -f "$1")
source "$(dirname "$0")/e2e_lib.sh"
run_under_xvfb "$0" "$velok"
e2e_setup

# The program runs from a folder of drive C:, with the usage text the build put beside it.
[ -f "$(dirname "$velok")/VELOK.TXT" ] || fail "no VELOK.TXT beside $velok"
program="$E2E_ROOT/c/VELOK"
mkdir -p "$program"
ln "$velok" "$program/velok" 2>/dev/null || cp "$velok" "$program/velok"
cp "$(dirname "$velok")/VELOK.TXT" "$program/VELOK.TXT"
velok="$program/velok"

# A text handler of the desktop's own kind, known only to this run: it writes down its arguments.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID BROWSER
mkdir -p "$XDG_DATA_HOME/applications"
cat >"$E2E_ROOT/viewer" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >"$E2E_ROOT/viewer.args.part" && mv "$E2E_ROOT/viewer.args.part" "$E2E_ROOT/viewer.args"
EOF
chmod +x "$E2E_ROOT/viewer"
cat >"$XDG_DATA_HOME/applications/velok-e2e-viewer.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=VELOK e2e viewer
Exec=$E2E_ROOT/viewer %f
MimeType=text/plain;
EOF
printf '[Default Applications]\ntext/plain=velok-e2e-viewer.desktop\n' \
  >"$XDG_DATA_HOME/applications/mimeapps.list"

ini="$E2E_ROOT/c/WINDOWS/VELOK.INI"
key() { grep -a "^$1=" "$ini" | tr -d '\r' | cut -d= -f2- || true; }
printf '[system]\r\nVersion=16\r\nSAISEIM=3,1,0,0,0,1,1,0\r\n' >"$ini"

title="ヴェロク B-G-M 1"
start_velok
wait_title "$title"
w=$(window_of "$title")

# Waits until a window whose caption begins with the text is open, or with "gone" closed. An open
# one must be captioned exactly so in both of its names (the desktop shows the UTF-8 one).
wait_window_titled() {
  local found
  for _ in $(seq 1 100); do
    found=$(xdotool search --onlyvisible --name "^$1" 2>/dev/null | head -n1 || true)
    if [ "${2:-}" = gone ]; then
      [ -z "$found" ] && return 0
    elif [ -n "$found" ]; then
      [ "$(xdotool getwindowname "$found")" = "$1" ] ||
        fail "the window '$1' is captioned '$(xdotool getwindowname "$found")'"
      return 0
    fi
    sleep 0.1
  done
  fail "the window '$1' did not ${2:-open}"
}
# Keys one after another, each once the window it opens is up.
press() {
  for k in "$@"; do
    sleep 0.4
    xdotool key "$k"
  done
}

# No work folder: the dialog asks; Enter registers the default folder shown, Enter answers the
# creation question with "はい" and Enter closes the notice.
wait_window_titled "解凍先フォルダーの設定変更"
sleep 0.5
shot workfolder-dialog
press Return
press Return
press Return
wait_window_titled "解凍先フォルダーの設定変更" gone
[ -d "$E2E_ROOT/c/ZORPATMP/TEMPLZH" ] || fail "the default work folder was not created"

# The menus, opened from "スタート" on the menu bar; Right moves on to the next menu, with its
# first item chosen.
open_start_menu() {
  xdotool mousemove --window "$w" 30 10 click 1
  sleep 0.5
}
open_start_menu
shot menu-start
press Right
sleep 0.3
shot menu-option
press Right
sleep 0.3
shot menu-help
press Escape Escape

# Each of the six check marks of "スタート", by its place in the menu: once the menu has the first
# key, the others, which open nothing, follow at once.
for place in 1 2 3 4 5 6; do
  open_start_menu
  keys=()
  for _ in $(seq 2 "$place"); do keys+=(Down); done
  press Down
  xdotool key "${keys[@]}" Return
done

# "使い方...": the handler gets the usage text as UTF-8 with LF lines, in the runtime folder.
open_start_menu
press Right Right Return
for _ in $(seq 1 100); do
  [ -f "$E2E_ROOT/viewer.args" ] && break
  sleep 0.1
done
[ -f "$E2E_ROOT/viewer.args" ] || fail "the text handler was not started"
handed=$(cat "$E2E_ROOT/viewer.args")
[ "$handed" = "$XDG_RUNTIME_DIR/velok/VELOK.TXT" ] || fail "the text handler got: $handed"
iconv -f UTF-8 -t UTF-8 "$handed" >/dev/null || fail "the text handed over is not UTF-8"
cmp -s "$handed" <(iconv -f CP932 -t UTF-8 "$program/VELOK.TXT" | sed 's/\r$//') ||
  fail "the text handed over is not VELOK.TXT's"
cmp -s "$program/VELOK.TXT" "$(dirname "$1")/VELOK.TXT" || fail "VELOK.TXT was changed"

# "バージョン情報...": the about box, closed with Enter.
open_start_menu
press Right Right Down Return
wait_window_titled "ヴェロク バージョン情報"
sleep 0.5
shot about-box
press Return
wait_window_titled "ヴェロク バージョン情報" gone

# "終了" (Button6 at 312,192 below the 24-pixel menu bar) writes the settings.
click_in_window "$title" 352 232
wait_exit "$E2E_PID"
[ "$(key SAISEIM)" = "3,1,1,1,1,0,0,1" ] || fail "SAISEIM after toggling every mark: $(key SAISEIM)"
[ "$(key TEMPLZH)" = 'C:\ZORPATMP\TEMPLZH\' ] || fail "TEMPLZH: $(key TEMPLZH)"
check_sanitizers
echo "e2e options: all checks passed"
