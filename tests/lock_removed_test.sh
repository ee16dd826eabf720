#!/usr/bin/env bash
# The lock holds for the whole run: with NAME.LCK deleted under a running
# copy, a second copy can start, but the first writes nothing more and ends
# with runtime error 5 at its next write, leaving the second copy's lock
# alone; every QSO either copy showed as logged is in the .LOG at the end.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
dir="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
qso() {  # qso CALL: a QSO on the entry line of the current copy
  tmux_type "$1"; tmux_keys Enter Enter Enter
  tmux_type 1; tmux_keys Enter
  tmux_type kr; tmux_keys Enter
}
first() { TMUX_TEST_TARGET="test:0.0"; }
second() { TMUX_TEST_TARGET="second:0.0"; }

write_par "$dir/LCK.PAR" SP9ABC
first
start_contest "$dir" lck
to_entry_line
qso sp1aaa
for _ in $(seq 100); do [ "$(log_calls "$dir/LCK.LOG")" = SP1AAA ] && break; sleep 0.05; done
[ "$(log_calls "$dir/LCK.LOG")" = SP1AAA ] || tmux_fail "the first QSO is not logged"
rm "$dir/LCK.LCK"

# The second copy finds no lock and starts, with the first QSO.
second
_tmux new-session -d -s second -x 80 -y 25 -c "$dir" \
  "( '$bin' lck --sim-ports --no-sound ); printf '\\n[exit status %s]\\n' \"\$?\""
to_entry_line
tmux_screen | grep -q "SP1AAA" || tmux_fail "the second copy lacks the first QSO"
[ -e "$dir/LCK.LCK" ] || tmux_fail "the second copy holds no lock file"
lock="$(stat -c %i "$dir/LCK.LCK")"

# The first copy's next QSO ends it, unwritten and not shown as logged.
first
qso sp2bbb
code="$(tmux_wait_exit)" || tmux_fail "the first copy goes on writing"
[ "$code" = 5 ] || tmux_fail "the first copy ended with $code, not 5"
_tmux capture-pane -p -J -S -50 -t "$TMUX_TEST_TARGET" |
  grep -qF "Runtime error 5 LCK.LOG: the lock file LCK.LCK was removed or replaced while the program ran" ||
  tmux_fail "the first copy does not say why it ends"
[ "$(stat -c %i "$dir/LCK.LCK" 2>/dev/null)" = "$lock" ] ||
  fail "the first copy's exit took the second copy's lock file"

# The second copy logs on and ends as usual.
second
qso sp3ccc
tmux_wait_for "SP3CCC" || tmux_fail "no QSO in the second copy"
confirmed_exit
[ "$(log_calls "$dir/LCK.LOG" | tr '\n' ' ')" = "SP1AAA SP3CCC " ] ||
  fail "the .LOG holds: $(log_calls "$dir/LCK.LOG" | tr '\n' ' ')"
[ -e "$dir/LCK.LCK" ] && fail "the lock file stays after the exit"
echo "lock removed: ok"
