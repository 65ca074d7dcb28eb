# Shared steps of the end-to-end runs: a temporary HOME and drive map, starting the binary,
# waiting for window titles, clicking, screenshots. Sourced by the e2e scripts.

fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs the calling script again inside its own Xvfb server (once: the inner run goes on). The
# server picks a free display itself and writes its number when it is ready (-displayfd), so that
# runs started side by side never race for one display. E2E_SCREEN sets the screen's size. It
# never resets when its last client leaves (-noreset): a program started just after another was
# killed would otherwise find the server in its reset and fail to connect.
run_under_xvfb() {
  [ -n "${VELOK_E2E_INNER:-}" ] && return 0
  export VELOK_E2E_INNER=1
  local number_file display="" xvfb rc=0
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-1024x768x24}" -nolisten tcp -noreset \
    3>"$number_file" 2>/dev/null &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null || true' EXIT
  for _ in $(seq 1 200); do
    display=$(head -n 1 "$number_file")
    [ -n "$display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$number_file"
  [ -n "$display" ] || fail "Xvfb did not start"
  DISPLAY=":$display" bash "$@" || rc=$?
  exit "$rc"
}

e2e_setup() {
  E2E_ROOT=$(mktemp -d)
  trap 'pkill -P $$ 2>/dev/null || true; rm -rf "$E2E_ROOT"' EXIT
  export HOME="$E2E_ROOT/home" XDG_CONFIG_HOME="$E2E_ROOT/home/.config"
  export XDG_DATA_HOME="$E2E_ROOT/home/.local/share" XDG_RUNTIME_DIR="$E2E_ROOT/run"
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$E2E_ROOT/c/WINDOWS"
  chmod 700 "$XDG_RUNTIME_DIR"
  export VELOK_DRIVES="C=$E2E_ROOT/c"
  export QT_QPA_PLATFORM=xcb
  # The tests' SoundFont, named before a larger one the machine may have (testsoundfont.h).
  export VELOK_SOUNDFONT=/usr/share/sounds/sf2/TimGM6mb.sf2
  # xdotool matches window names in the locale's encoding; the titles are Japanese.
  export LC_ALL=C.UTF-8
}

start_velok() {
  "$velok" >>"$E2E_ROOT/velok.log" 2>&1 &
  E2E_PID=$!
}

window_of() { xdotool search --name "^$1\$" 2>/dev/null | head -n1; }

wait_title() {
  for _ in $(seq 1 300); do
    [ -n "$(window_of "$1")" ] && return 0
    sleep 0.1
  done
  cat "$E2E_ROOT/velok.log" >&2 || true
  fail "no window titled '$1'"
}

# A fresh install: the first start finds no settings, opens the set-up window and writes the demo
# pieces into the Windows folder; the window is closed there, before any settings are written.
install_demo_pieces() {
  start_velok
  wait_title "ヴェロク V1．6 インスツール"
  for f in DEMO.MID CHIME.WAV WALTZ.RMI; do
    [ -s "$E2E_ROOT/c/WINDOWS/$f" ] || fail "demo piece $f was not installed"
  done
  kill -TERM "$E2E_PID"
  wait_exit "$E2E_PID"
}

# The sanitizers' reports in the program's output fail the run.
check_sanitizers() {
  if grep -aE 'ERROR: (LeakSanitizer|AddressSanitizer)|runtime error:' "$E2E_ROOT/velok.log" >&2; then
    cat "$E2E_ROOT/velok.log" >&2
    fail "the sanitizers reported errors"
  fi
}

wait_exit() {
  for _ in $(seq 1 300); do
    kill -0 "$1" 2>/dev/null || { wait "$1" 2>/dev/null || true; return 0; }
    sleep 0.1
  done
  fail "process $1 did not end"
}

# The program's visible windows (its pop-up lists and menus are windows of their own).
visible_windows() { xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null | wc -l; }
wait_windows() {
  for _ in $(seq 1 100); do
    [ "$(visible_windows)" -eq "$1" ] && return 0
    sleep 0.1
  done
  fail "expected $1 visible windows, found $(visible_windows) ($2)"
}

# Clicks at a point given in window coordinates.
click_in_window() {
  local w
  w=$(window_of "$1")
  [ -n "$w" ] || fail "no window '$1' to click"
  xdotool windowraise "$w"
  sleep 0.3
  xdotool mousemove --window "$w" "$2" "$3" click 1
}

# A left-button drag in the coordinates of window $1, from $2,$3 to $4,$5, in small steps as a
# hand moves.
drag_in_window() {
  xdotool mousemove --window "$1" "$2" "$3"
  sleep 0.2
  xdotool mousedown 1
  for i in $(seq 1 10); do
    xdotool mousemove --window "$1" $(($2 + ($4 - $2) * i / 10)) $(($3 + ($5 - $3) * i / 10))
    sleep 0.05
  done
  sleep 0.3
  xdotool mouseup 1
}

# Largest sample magnitude of the 16-bit output SDL's disk driver has written so far.
audio_peak() {
  [ -s "$SDL_DISKAUDIOFILE" ] || { echo 0; return; }
  od -An -v -t d2 "$SDL_DISKAUDIOFILE" |
    awk '{for (i = 1; i <= NF; i++) { v = $i < 0 ? -$i : $i; if (v > m) m = v }} END {print m + 0}'
}

# Waits up to 10 s for real sound in the disk output.
wait_sound() {
  local peak=0
  for _ in $(seq 1 100); do
    peak=$(audio_peak)
    [ "$peak" -gt 1000 ] && return 0
    sleep 0.1
  done
  fail "the audio output stayed silent (peak $peak)"
}

# Records every caption the window $2 is given, as the X server receives it, with the recorder
# program $1, into $E2E_ROOT/captions.log; returns once it records.
record_captions() {
  "$1" "$2" >"$E2E_ROOT/captions.log" &
  for _ in $(seq 1 50); do
    grep -q '^recording$' "$E2E_ROOT/captions.log" && return 0
    sleep 0.1
  done
}

# Waits up to $2 tenths of a second for a caption matching $1 among those recorded.
wait_caption() {
  for _ in $(seq 1 "$2"); do
    grep -q "$1" "$E2E_ROOT/captions.log" && return 0
    sleep 0.1
  done
  return 1
}

# A screenshot for people to look at, when VELOK_E2E_SHOTS names a folder.
shot() {
  [ -n "${VELOK_E2E_SHOTS:-}" ] || return 0
  mkdir -p "$VELOK_E2E_SHOTS"
  import -window root "$VELOK_E2E_SHOTS/$1.png" 2>/dev/null || true
}

# A stored (-lh0-) archive at $1 holding one entry named $2 of $3 zero bytes, written sparse: the
# CRC of zeros is 0, so that a gigabyte entry costs no time and no disk until it is extracted.
zero_lzh() {
  local file=$1 name=$2 size=$3 bytes=() sum=0 b i
  le32() { bytes+=($(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255))); }
  bytes=(45 108 104 48 45)  # -lh0-
  le32 "$size"
  le32 "$size"
  le32 $((0x5A210000))  # 2025-01-01 00:00
  bytes+=(32 0 ${#name})
  for ((i = 0; i < ${#name}; i++)); do bytes+=("$(printf '%d' "'${name:i:1}")"); done
  bytes+=(0 0)
  for b in "${bytes[@]}"; do sum=$((sum + b)); done
  bytes=($((${#bytes[@]})) $((sum & 255)) "${bytes[@]}")
  printf "$(printf '\\x%02x' "${bytes[@]}")" >"$file"
  truncate -s $((${#bytes[@]} + size)) "$file"
  printf '\0' >>"$file"
}
