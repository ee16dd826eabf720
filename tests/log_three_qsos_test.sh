#!/usr/bin/env bash
# A new contest in a real terminal: the form filled in, three QSOs logged
# with real key sequences, the first one corrected, and a clean exit.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
dir="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$dir"' EXIT

# Types each argument; "Enter" and tmux key names in <> are keys.
send() {
  for k in "$@"; do
    case "$k" in
      Enter) tmux_keys Enter ;;
      \<*\>) k="${k#<}"; tmux_keys "${k%>}" ;;
      *) tmux_type "$k" ;;
    esac
  done
}
field() {  # field RECORD OFFSET LENGTH: a text of the .LOG file
  dd if="$dir/NEW.LOG" bs=1 skip=$(( $1 * 72 + $2 + 1 )) count="$3" 2>/dev/null
}

tmux_start "$dir" "'$bin' new --sim-ports --no-sound"
tmux_wait_for "Z  N  A  K" || tmux_fail "no parameters form"
send sp9abc Enter "Jan Kowalski" Enter "Krakow" Enter "Krakow" Enter \
  1 Enter 1 Enter Enter
tmux_wait_for "CW PORT" || tmux_fail "no port menu"
send Enter "ZAWODY TESTOWE" Enter
tmux_wait_for "akceptuj" || tmux_fail "no final question"
send Enter
tmux_wait_for "P O M O C" || tmux_fail "no help pages at start-up"
send "<Escape>"
tmux_wait_for "CZAS OK?" || tmux_fail "no clock dialog"
send "<Escape>"
tmux_wait_gone "CZAS OK?" || tmux_fail "clock dialog stays"

day="$(date -u +%d%m%y)"
before="$(date -u +%H%M)"
send sp5aaa Enter Enter Enter 1 Enter kr Enter
tmux_wait_for "SP5AAA" || tmux_fail "first QSO not shown"
send sq9bb Enter Enter 5 Enter 23 Enter wa Enter
send sp3ccc Enter Enter Enter 100 Enter po Enter
tmux_wait_for "   4" || tmux_fail "no fourth line"
after="$(date -u +%H%M)"
[ "$(stat -c %s "$dir/NEW.LOG")" = 216 ] || tmux_fail "the log is not 3 records"
first_time="$(field 0 12 4)"

# Up three times to the first QSO, change its last letter, and complete it.
send "<Up>" "<Up>" "<Up>" "<BSpace>" b Enter Enter Enter Enter Enter
tmux_wait_for "SP5AAB" || tmux_fail "the correction is not shown"
send "<M-x>"
tmux_wait_for "Jestes pewien" || tmux_fail "no exit box"
send t
code="$(tmux_wait_exit)" || tmux_fail "the program did not end"
[ "$code" = 0 ] || tmux_fail "exit code $code"

[ "$(stat -c %s "$dir/NEW.LOG")" = 216 ] || tmux_fail "the log is not 3 records"
[ "$(wc -l < "$dir/NEW.PAR")" = 23 ] || tmux_fail "the .PAR is not 23 lines"
[ "$(head -1 "$dir/NEW.PAR" | tr -d '\r')" = SP9ABC ] || tmux_fail "own call"
expect() {  # expect RECORD OFFSET LENGTH TEXT
  local got; got="$(field "$1" "$2" "$3")"
  [ "$got" = "$4" ] || tmux_fail "record $(( $1 + 1 )) at $2: '$got', not '$4'"
}
expect 0 21 6 SP5AAB;  expect 0 0 4 "   1"; expect 0 44 3 001; expect 0 54 2 KR
expect 1 21 5 SQ9BB;   expect 1 0 4 "   2"; expect 1 40 3 "55 "; expect 1 44 3 023
expect 2 21 6 SP3CCC;  expect 2 0 4 "   3"; expect 2 44 3 100; expect 2 54 2 PO
for r in 0 1 2; do
  expect "$r" 5 6 "$day"; expect "$r" 17 3 3.5; expect "$r" 61 1 S
  t="$(field "$r" 12 4)"
  [[ ! "$t" < "$before" && ! "$t" > "$after" ]] || tmux_fail "time $t of record $r"
done
expect 0 12 4 "$first_time"
echo "three QSOs and a correction: ok"
