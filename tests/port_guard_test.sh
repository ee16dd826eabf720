#!/usr/bin/env bash
# SIGKILL while the key is down: the key-line guard, a process of its own
# beside the program, releases the lines within 100 ms. On the simulated
# ports the release is read from the key trace; on a real serial port
# (/dev/ttyS0 where it has a UART, skipped otherwise) from a second program
# that holds the device open all along, as a rig-control program sharing the
# cable would, so the kernel's hang-up on the last close never comes.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
[ -x /usr/bin/python3 ] || { echo "python3 is needed: skipped"; exit 77; }
dir="$(mktemp -d)"
holder=""
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; tmux_kill; rm -rf "$dir"' EXIT

# kill_run NAME PORT_REGISTER OPTIONS HOLDER_ARGS...: the logger started with
# OPTIONS, F1 sent, and the holder's verdict; 3 from the holder: again.
kill_run() {
  local name="$1" port="$2" options="$3"; shift 3
  local run="$dir/$name"
  rm -rf "$run"; mkdir -p "$run"
  write_par "$run/$name.PAR" SP9ABC
  sed -i "8s/^764/$port/" "$run/$name.PAR"
  /usr/bin/python3 "$here/kill_at_key_down.py" "$@" "$run/pid" > "$run/out" &
  holder=$!
  for _ in $(seq 100); do grep -q ready "$run/out" && break; sleep 0.05; done
  grep -q ready "$run/out" || tmux_fail "$name: the holder did not start"
  tmux_start "$run" "'$bin' $name $options --no-sound; echo ENDED; sleep 30"
  to_entry_line
  local pid; pid="$(pgrep -f "^$bin $name ")"
  [ -n "$pid" ] || tmux_fail "$name: no logger running"
  pgrep -P "$pid" -f "^zelmont-guard " >/dev/null || tmux_fail "$name: no guard"
  echo "$pid" > "$run/pid"
  tmux_keys F1
  wait "$holder"; local verdict=$?
  holder=""
  cat "$run/out"
  tmux_wait_for "ENDED" || tmux_fail "$name: the logger was not killed"
  # The guard is gone too.
  for _ in $(seq 40); do
    pgrep -f "^zelmont-guard " >/dev/null || break; sleep 0.05
  done
  tmux_kill
  return "$verdict"
}

# key_down_kill NAME ...: up to three tries, for a kill that fell on a gap.
key_down_kill() {
  local verdict
  for _ in 1 2 3; do
    kill_run "$@"; verdict=$?
    [ "$verdict" = 3 ] || break
  done
  [ "$verdict" = 0 ] || tmux_fail "$1: the lines were not released in time"
}

key_down_kill simguard 764 "--sim-ports --key-trace trace.txt" \
  trace "$dir/simguard/trace.txt" COM2

serial=/dev/ttyS0
if [ -c "$serial" ] && [ "$(cat /sys/class/tty/ttyS0/type 2>/dev/null)" != 0 ] &&
   [ -r "$serial" ] && [ -w "$serial" ] &&
   /usr/bin/python3 -c "import os; os.close(os.open('$serial', os.O_RDWR | os.O_NONBLOCK | os.O_NOCTTY))" 2>/dev/null; then
  # One run at a time on the machine's port: another copy of this test
  # keying it would look like this one's lines.
  exec 8> "${TMPDIR:-/tmp}/zelmont-ttyS0-test.lock"
  if command -v flock >/dev/null; then
    flock -w 120 8 || tmux_fail "$serial stays taken by another test run"
  fi
  key_down_kill serguard 1020 "--com 1=$serial" serial "$serial"
  exec 8>&-
else
  echo "no serial port with a UART at $serial: the real port skipped"
fi
echo "key-line guard: ok"
