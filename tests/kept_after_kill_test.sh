#!/usr/bin/env bash
# What the operator changed is on disk as soon as it shows: a logged QSO's
# time corrected with Alt-F, then SIGKILL: the .LOG holds the new time and
# the next start shows it.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
dir="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$dir"' EXIT

write_par "$dir/KEPT.PAR" SP9ABC
for n in 1 2 3; do write_qso "$n" "SP${n}AA"; done > "$dir/KEPT.LOG"
time_of() {  # time_of RECORD: the time field of the .LOG's record (from 1)
  dd if="$dir/KEPT.LOG" bs=1 skip=$(( ($1 - 1) * 72 + 13 )) count=4 2>/dev/null
}
kill_run() {
  kill -KILL "$TMUX_RUN_PID"
  _tmux_poll 15 test ! -d "/proc/$TMUX_RUN_PID" || tmux_fail "no end"
}

tmux_start_again "$dir" "$bin" kept --sim-ports --no-sound
tmux_run_again
to_entry_line
tmux_keys Up
tmux_keys M-f
tmux_wait_for "CZAS : 1000" || tmux_fail "no time box on QSO 3"
tmux_keys BSpace BSpace; tmux_type 42; tmux_keys Enter Escape
tmux_wait_for "   3 1042 SP3AA" || tmux_fail "the new time is not shown"
kill_run
[ "$(time_of 3)" = 1042 ] || tmux_fail "the .LOG holds '$(time_of 3)' for QSO 3"
[ "$(time_of 2)" = 1000 ] || tmux_fail "QSO 2 changed"
[ "$(stat -c %s "$dir/KEPT.LOG")" = 216 ] || tmux_fail "the .LOG is not 3 records"

tmux_run_again
to_entry_line
tmux_wait_for "   3 1042 SP3AA" || tmux_fail "the restart does not show the new time"
kill_run
echo "kept after kill: ok"
