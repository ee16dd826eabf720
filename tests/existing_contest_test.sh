#!/usr/bin/env bash
# An existing contest opened in a real terminal shows its last QSOs above
# the entry line, and Alt-X with T writes the log back, re-scored by the
# contest's rules: no rules file yet, so the template that start-up writes
# with the .PAR's 2 SSB points, whose exchange multiplier the first KR
# earns.

bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
dir="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$dir"' EXIT

write_par "$dir/TEST.PAR" SP9ABC
for n in $(seq 1 12); do write_qso "$n" "SP${n}AA"; done > "$dir/TEST.LOG"
{
  write_qso 1 SP1AA 2 3.5 KR
  for n in $(seq 2 12); do write_qso "$n" "SP${n}AA" 2; done
} > "$dir/rescored.log"

start_contest "$dir" test
to_entry_line
screen="$(tmux_screen)"
for n in $(seq 6 12); do
  line="$(sed -n "$(( n + 4 ))p" <<<"$screen")"
  [[ "$line" == *"$(printf '%4d' "$n") 1000 SP${n}AA"* ]] \
    || tmux_fail "row $(( n + 4 )) does not show QSO $n"
done
[[ "$(sed -n 17p <<<"$screen")" == *"  13"* ]] || tmux_fail "no entry line on row 17"

confirmed_exit
cmp "$dir/rescored.log" "$dir/TEST.LOG" || tmux_fail "the log is not the re-scored one"
[ "$(wc -l < "$dir/TEST.PAR")" = 23 ] || tmux_fail "the .PAR is not 23 lines"
echo "existing contest: ok"
