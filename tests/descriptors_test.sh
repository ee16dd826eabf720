#!/usr/bin/env bash
# Standard descriptors closed at start are taken by /dev/null, so that no
# contest file becomes descriptor 2 and gets the error messages; a low
# descriptor limit is named as such, not blamed on terminfo; a planted lock
# file's text never reaches the terminal.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
dir="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$dir"' EXIT
cd "$dir" || exit 1
fail() { echo "FAIL: $*" >&2; exit 1; }

# 2>&-: the program runs, its descriptor 2 is /dev/null, not the lock file.
write_par FD.PAR SP9ABC
tmux_start "$dir" "'$bin' fd --sim-ports --no-sound 2>&-"
to_entry_line
pid="$(pgrep -f "^$bin fd --sim-ports")" || tmux_fail "no process"
[ "$(readlink "/proc/$pid/fd/2")" = /dev/null ] ||
  tmux_fail "descriptor 2 is $(readlink "/proc/$pid/fd/2")"
tmux_type "sp1abc"
tmux_keys Enter Enter Enter
tmux_type "1"
tmux_keys Enter
tmux_type "kr"
tmux_keys Enter
tmux_wait_for "SP1ABC" || tmux_fail "no QSO"
for _ in $(seq 100); do [ "$(stat -c %s FD.LOG 2>/dev/null)" = 72 ] && break; sleep 0.05; done
[ "$(stat -c %s FD.LOG 2>/dev/null)" = 72 ] || tmux_fail "the QSO is not logged whole"
grep -qx "$pid" FD.LCK || tmux_fail "the lock file holds more than the pid: $(od -c FD.LCK | head)"
confirmed_exit
[ "$(log_calls FD.LOG)" = SP1ABC ] || fail "the .LOG holds $(log_calls FD.LOG)"
tmux_kill

# Standard input closed: refused as no terminal, in words on standard
# error, with no lock left behind.
out="$(timeout 5 "$bin" fd --sim-ports --no-sound <&- 2>&1)"; code=$?
[ "$code" = 1 ] || fail "<&-: exit $code: $out"
grep -q "musza byc terminalem" <<<"$out" || fail "<&-: $out"
[ -e FD.LCK ] && fail "<&-: the lock file stays"

# ulimit -n 4 to 8: the descriptors are named, not terminfo. (Not under
# the sanitizers: their runtime probes memory through a pipe of its own,
# and reports a false error when no descriptor is left for it.)
limits="4 5 6 7 8"
grep -qa "__asan_init\|__ubsan_handle\|__tsan_init" "$bin" && limits=""
for n in $limits; do
  tmux_start "$dir" "ulimit -n $n; '$bin' fd --sim-ports"
  code="$(tmux_wait_exit)" || tmux_fail "ulimit -n $n: the program did not end"
  [ "$code" = 1 ] || tmux_fail "ulimit -n $n: exit code $code"
  # (joined, and with what scrolled into the history)
  said="$(_tmux capture-pane -p -J -S -50 -t "$TMUX_TEST_TARGET")"
  grep -q "zabraklo deskryptorow plikow (limit ulimit -n wynosi $n)" <<<"$said" ||
    tmux_fail "ulimit -n $n: the limit is not named: $said"
  grep -qi "terminfo\|typ terminala" <<<"$said" && tmux_fail "ulimit -n $n: blames the terminal"
  [ -e FD.LCK ] && tmux_fail "ulimit -n $n: the lock file stays"
  tmux_kill
done

# A lock file held by another process, with escape sequences after its
# digits: only the digits are shown.
printf '4321\033]0;planted\007\033[2J' > FD.LCK
exec 9<FD.LCK
flock 9
out="$(timeout 5 "$bin" fd --sim-ports --no-sound </dev/null 9<&- 2>&1)"; code=$?
exec 9<&-
[ "$code" = 5 ] || fail "second copy: exit $code: $out"
grep -qF "(FD.LCK: proces 4321); najpierw zamknij tamta" <<<"$out" || fail "second copy: $out"
grep -q $'\033' <<<"$out" && fail "the lock file's escape sequences reach the terminal"
echo "descriptors: ok"
