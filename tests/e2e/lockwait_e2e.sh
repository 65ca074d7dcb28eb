#!/usr/bin/env bash
# The real binary ended with SIGTERM while another process holds the settings' lock and never lets
# go (a stopped copy, a stale network lock): the end still finishes within two seconds, says on
# standard error that it went on without the lock, and leaves every file old or new.
set -euo pipefail
velok=$(readlink -f "$1")
source "$(dirname "$0")/e2e_lib.sh"
run_under_xvfb "$0" "$velok"
e2e_setup

win="$E2E_ROOT/c/WINDOWS"
title="ヴェロク B-G-M 1"
printf '[system]\nVersion=16\nTEMPLZH=C:\\WINDOWS\\\nMEMORY=0,-1,1,0,0,0,0\nFILEHIS=10\n' >"$win/VELOK.INI"
printf 'C:\\MUSIC\\ONE.MID\nC:\\MUSIC\\TWO.MID\n' >"$win/VELOKM0.LIS"
for f in VELOK.INI VELOKM0.LIS; do cp "$win/$f" "$E2E_ROOT/old.$f"; done

start_velok
wait_title "$title"
# The first entry of M0 chosen and deleted with "削除", so that the end saves the list too.
click_in_window "$title" 60 262
sleep 0.2
click_in_window "$title" 127 244
sleep 0.2

# This script is the other process: it holds the lock on a descriptor of its own.
exec 9>"$win/.VELOK.INI.lock"
flock -n 9 || fail "the lock could not be taken for the test"

kill -TERM "$E2E_PID"
ended=""
for _ in $(seq 1 20); do
  kill -0 "$E2E_PID" 2>/dev/null || { ended=1; break; }
  sleep 0.1
done
if [ -z "$ended" ]; then
  kill -KILL "$E2E_PID" 2>/dev/null || true
  fail "VELOK was still running 2 s after SIGTERM with the lock held elsewhere"
fi
wait "$E2E_PID" 2>/dev/null || true
exec 9>&-

grep -q 'held by another process; going on without the lock' "$E2E_ROOT/velok.log" ||
  fail "the wait for the lock was not reported: $(cat "$E2E_ROOT/velok.log")"
grep -q '^Version=16' <(tr -d '\r' <"$win/VELOK.INI") || fail "VELOK.INI lost its version"
[ "$(head -n 1 "$win/VELOKM0.LIS" | tr -d '\r')" = 'C:\MUSIC\TWO.MID' ] ||
  cmp -s "$win/VELOKM0.LIS" "$E2E_ROOT/old.VELOKM0.LIS" ||
  fail "VELOKM0.LIS is neither old nor new: $(cat -A "$win/VELOKM0.LIS")"
cmp -s "$win/VELOK.INI" "$E2E_ROOT/old.VELOK.INI" && fail "the end saved no settings"
[ -z "$(find "$win" -maxdepth 1 -name '.*.tmp*')" ] || fail "the end left a temporary file"
check_sanitizers
echo "e2e lockwait: all checks passed"
