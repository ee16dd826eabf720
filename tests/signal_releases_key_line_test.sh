#!/usr/bin/env bash
# SIGTERM and SIGHUP with PTT held (SSB, Caps Lock on) leave the key and
# PTT lines idle as the last entries of the key trace. Where the terminal
# has no Caps Lock source, F12 stands for Caps Lock; a machine with a real
# source (console, keyboard LED, X display) skips the test.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
dir="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$dir"' EXIT

for sig in TERM HUP; do
  rm -f "$dir/trace.txt"
  write_par "$dir/SIG$sig.PAR" SP9ABC  # key port 764: COM2
  tmux_start "$dir" "env -u DISPLAY '$bin' sig$sig --sim-ports --no-sound \
--key-trace trace.txt; echo ENDED; sleep 30"
  tmux_wait_for "P O M O C" || tmux_fail "the logger did not start"
  tmux_keys Escape
  tmux_wait_for "CZAS OK?" || tmux_fail "no clock dialog"
  tmux_keys Escape
  tmux_wait_gone "CZAS OK?" || tmux_fail "clock dialog stays"
  tmux_keys F12
  if ! tmux_wait_for "CAPS" 3; then
    echo "this terminal has a Caps Lock source: skipped"
    exit 0
  fi
  for _ in $(seq 50); do
    grep -q "COM2 1 1" "$dir/trace.txt" 2>/dev/null && break
    sleep 0.1
  done
  grep -q "COM2 1 1" "$dir/trace.txt" || tmux_fail "Caps Lock gave no PTT"
  pkill "-$sig" -f "^$bin sig$sig --sim-ports" || tmux_fail "no process"
  tmux_wait_for "ENDED" || tmux_fail "the logger did not end on SIG$sig"
  last="$(tail -1 "$dir/trace.txt" | cut -d' ' -f2-)"
  [[ "$last" == "COM2 1 0" ]] \
    || tmux_fail "SIG$sig: last trace line '$last', not PTT off"
  grep -q "COM2 0 1" "$dir/trace.txt" && tmux_fail "SIG$sig: keyed"
  tmux_kill
done
echo "signals release the key line: ok"
