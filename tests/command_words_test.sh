#!/usr/bin/env bash
# Command words typed into the call field of a running contest, as an
# operator types them, with the screen read after each.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
dir="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$dir"' EXIT

write_par "$dir/WORDS.PAR" SP9ABC
printf '%s\r\n' "pkt_za_qso_cw=3" "pkt_za_qso_ssb=1" "pole_mnoznika=wymiana" \
  "mnoznik_index=1" "mnoznik_licznik=2" "numer_odebrany=tak" > "$dir/WORDS.CFG"
start_contest "$dir" words
to_entry_line

word() { tmux_type "$1"; tmux_keys Enter; }
row() { tmux_screen | sed -n "$1p"; }
# expect_at ROW COLUMN TEXT: TEXT on screen row ROW from COLUMN (1-based).
# Columns are characters, so the frame's UTF-8 glyphs count as one each.
export LC_ALL=C.UTF-8
cells() { local line; line="$(row "$1")"; echo "${line:$(( $2 - 1 )):$3}"; }
expect_at() {
  _tmux_poll 5 _shown_at "$@" && return 0
  tmux_fail "row $1 column $2: '$(cells "$1" "$2" "${#3}")', not '$3'"
}
_shown_at() { [ "$(cells "$1" "$2" "${#3}")" = "$3" ]; }

# Status panel values: panel column 46 is screen column 47, 19 is 20.
word SKR;      expect_at 7 47 "WYLACZ."
word DZW1200;  expect_at 5 47 "WYL   "
word DZW;      expect_at 5 47 "120 Hz  "
word QRQ15;    expect_at 8 20 "15 WPM "
word QRQ50;    expect_at 8 20 "28 WPM "
word CQCQ;     expect_at 8 47 "WLACZ/3s"
word CQCQ10;   expect_at 8 47 "WYLACZ      "
word CQCQ10;   expect_at 8 47 "WLACZ/10s"
word CQCQ;     expect_at 8 47 "WYLACZ      "
word COM1;     expect_at 7 20 "COM1"
word COM3;     expect_at 25 3 "  No COM3on this machine..."
expect_at 7 20 "COM1"
word LPT1;     expect_at 7 20 "LPT1"
word PAM;      expect_at 25 3 "  Dostepna pamiec dla 1000 QSO\`s"
word ADIF;     expect_at 20 14 " CONVERSION READY -> WORDS.ADI ! "
[ -f "$dir/WORDS.ADI" ] || tmux_fail "ADIF wrote no file"
word LOG2LVG;  expect_at 20 14 " KONVERSJA GOTOWA -> WORDS.LXT(.RES) "

# The rules listing scrolls within the six rows of the lower area: these
# rules give seven lines, so the first has gone.
word CFG
expect_at 25 1 " STACJE SPECJALNE  =  0"
expect_at 20 1 " POWT_EMISJE       =  dozwolone"
expect_at 21 1 " POLE MNOZNIKA     =  wymiana"
expect_at 22 1 " MNOZN.INDEX/LICZN.=  1/2"

# The call field is empty after every word; RTS is a call without a digit.
[[ "$(row 10)" == *"   1 "*"3.5"* ]] || tmux_fail "no entry line"
[[ "$(cells 10 14 14)" =~ ^\ *$ ]] || tmux_fail "the call field is not empty"
word RTS
tmux_wait_for "znak powinien zawierac cyfre" || tmux_fail "RTS was not taken as a call"
# Back to the call field (Tab) and the line cleared (Alt-W).
tmux_keys Tab M-w
_tmux_poll 5 _shown_at 10 14 "   " || tmux_fail "the line was not cleared"

word FIXSP
_tmux_poll 5 _shown_at 10 14 "SP " || tmux_fail "FIXSP leaves no SP in the call field"
tmux_keys M-w
word FIXSP
_tmux_poll 5 _shown_at 10 14 "   " || tmux_fail "FIXSP off leaves the call field filled"

# KONIEC asks; N goes back to the empty call field, T ends the program.
word KONIEC
tmux_wait_for "Jestes pewien" || tmux_fail "KONIEC asks nothing"
tmux_type n
tmux_wait_gone "Jestes pewien" || tmux_fail "N does not close the exit box"
word KONIEC
tmux_wait_for "Jestes pewien" || tmux_fail "KONIEC asks nothing the second time"
tmux_type T
code="$(tmux_wait_exit)" || tmux_fail "the program did not end"
[ "$code" = 0 ] || tmux_fail "exit code $code"
# The port chosen by the words is kept for the next start.
[ "$(sed -n 8p "$dir/WORDS.PAR" | tr -d '\r')" = 890 ] \
  || tmux_fail "the .PAR keeps port $(sed -n 8p "$dir/WORDS.PAR"), not LPT1 (890)"
echo "command words: ok"
