#!/usr/bin/env bash
# What the operator changed is on disk as soon as it shows, each time
# followed by SIGKILL: a logged QSO's time corrected with Alt-F (the .LOG
# holds the new time and the next start shows it), and message 2 edited with
# Shift-F2 (the .PAR holds the new text and the next start has it).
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
tmux_keys S-F2
tmux_wait_for "Nowy tekst F2" || tmux_fail "no editor of message 2"
tmux_type "5nn tu"; tmux_keys Enter
tmux_wait_gone "Nowy tekst F2" || tmux_fail "the editor of message 2 stays"
kill_run
[ "$(sed -n 11p "$dir/KEPT.PAR")" = $'5NN TU\r' ] ||
  tmux_fail "the .PAR holds '$(sed -n 11p "$dir/KEPT.PAR")' as message 2"
[ "$(wc -l < "$dir/KEPT.PAR")" = 23 ] || tmux_fail "the .PAR is not 23 lines"
[ -z "$(find "$dir" -name '*.tmp')" ] || tmux_fail "a temporary file is left"

tmux_run_again
to_entry_line
tmux_keys S-F2
tmux_wait_for "Obecny tekst F2 - 5NN TU" || tmux_fail "the restart lost message 2"
tmux_keys Escape
kill_run
echo "kept after kill: ok"
