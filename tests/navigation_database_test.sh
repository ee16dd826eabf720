#!/usr/bin/env bash
# The call database and the navigation keys in a real terminal: a known call
# fills its exchange, a new one is appended to HF.DAT, Alt-F5 and Alt-F2 set
# the band and mode of the next QSO, Alt-D lists the database, Alt-1 jumps to
# a QSO and Alt-F4 moves a logged QSO to another band, which reaches the
# .LOG at once.

bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
dir="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$dir"' EXIT

write_par "$dir/TEST.PAR" SP9ABC
database_on "$dir/TEST.PAR"
printf 'SP9ABD  KR\r\nSP7XYZ  LO\r\n' > "$dir/HF.DAT"
field() {  # field RECORD OFFSET LENGTH: a text of the .LOG file
  dd if="$dir/TEST.LOG" bs=1 skip=$(( $1 * 72 + $2 + 1 )) count="$3" \
    2>/dev/null
}
expect() {  # expect RECORD OFFSET LENGTH TEXT
  local got; got="$(field "$1" "$2" "$3")"
  [ "$got" = "$4" ] || tmux_fail "record $(( $1 + 1 )) at $2: '$got', not '$4'"
}

start_contest "$dir" test
to_entry_line

# SP9ABD is known: its exchange fills itself and Enter logs it.
tmux_type sp9abd; tmux_keys Enter Enter Enter; tmux_type 1; tmux_keys Enter
tmux_wait_for " KR " || tmux_fail "the lookup shows no value"
tmux_keys Enter
tmux_wait_for "   2 " || tmux_fail "the known station is not logged"
# A new station is appended with the first two characters of its exchange.
tmux_type sp1new; tmux_keys Enter Enter Enter; tmux_type 2; tmux_keys Enter
tmux_type waw; tmux_keys Enter
tmux_wait_for "   3 " || tmux_fail "the new station is not logged"
# The next QSO on 7 MHz in CW.
tmux_keys M-F5 M-F2
tmux_type sp2cw; tmux_keys Enter Enter Enter; tmux_type 3; tmux_keys Enter
tmux_type kr; tmux_keys Enter
tmux_wait_for "   4 " || tmux_fail "the CW QSO is not logged"

tmux_keys M-d
tmux_wait_for "SZUKAJ w DB" || tmux_fail "no database search box"
tmux_type kr; tmux_keys Enter
tmux_wait_for "ZNALAZLEM w DB" || tmux_fail "no database list"
screen="$(tmux_screen)"
[[ "$screen" == *"    1 SP9ABD  KR"* ]] || tmux_fail "the list lacks SP9ABD"
[[ "$screen" == *"    2 SP2CW   KR"* ]] || tmux_fail "the list lacks SP2CW"
tmux_keys Enter
tmux_wait_gone "ZNALAZLEM w DB" || tmux_fail "the list stays"

# QSO 1 by number, then one band down (3.5 -> 1.8): written at once, and
# completed again it stays so.
tmux_keys M-1
tmux_wait_for "QSO Nr" || tmux_fail "no jump box"
tmux_type 1; tmux_keys Enter
tmux_wait_gone "QSO Nr" || tmux_fail "the jump box stays"
tmux_keys M-F4
tmux_wait_for "SP9ABD         1.8" || tmux_fail "the band of QSO 1 is not 1.8"
band_of_first() { [ "$(field 0 17 3)" = "$1" ]; }
_tmux_poll 15 band_of_first 1.8 || tmux_fail "the corrected band is not written"
tmux_keys Enter Enter Enter Enter Enter

confirmed_exit

expect 0 21 6 SP9ABD; expect 0 54 2 KR; expect 0 17 3 1.8
expect 1 21 6 SP1NEW; expect 1 54 3 WAW; expect 1 17 3 3.5
expect 2 21 5 SP2CW;  expect 2 17 3 7.0; expect 2 61 1 C
want="$(printf 'SP9ABD  KR\r\nSP7XYZ  LO\r\nSP1NEW  WA\r\nSP2CW   KR\r\n')"
[ "$(cat "$dir/HF.DAT")" = "$want" ] || tmux_fail "HF.DAT: $(od -c "$dir/HF.DAT")"
echo "navigation and call database: ok"
