#!/usr/bin/env bash
# A contest logged in a real terminal, then the exports started by their
# command words: the printing dialogue answered, the files checked line by
# line and the Cabrillo and ADIF files read back by independent readers.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
dir="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$dir"' EXIT

write_par "$dir/EXP.PAR" SP9ABC
printf '%s\r\n' "pkt_za_qso_cw=3" "pkt_za_qso_ssb=1" "pole_mnoznika=wymiana" \
  "mnoznik_index=1" "mnoznik_licznik=2" "numer_odebrany=tak" > "$dir/EXP.CFG"
start_contest "$dir" exp
to_entry_line

qso() {  # qso CALL NUMBER EXCHANGE: the reports as offered
  tmux_type "$1"; tmux_keys Enter Enter Enter
  tmux_type "$2"; tmux_keys Enter
  tmux_type "$3"; tmux_keys Enter
}
word() { tmux_type "$1"; tmux_keys Enter; }
day="$(date -u +%d%m%y)"
qso sp5aaa 1 kra
qso sq9bb 23 waw
tmux_wait_for "   3 " || tmux_fail "no third line"
qso sp3ccc 100 krk
# The same station again: a dupe, no points and no multiplier.
qso sp5aaa 5 kra
tmux_wait_for "   5 " || tmux_fail "no fifth line"

word DRUKUJLOG
tmux_wait_for "W Y D R U K" || tmux_fail "no printing dialogue"
tmux_type "FT-817"; tmux_keys Enter
tmux_type 5; tmux_keys Enter
tmux_type "DIPOL"; tmux_keys Enter
tmux_wait_for "zakres 30 - 70" || tmux_fail "no page length question"
tmux_type 20; tmux_keys Enter   # refused, asked again
tmux_type 30; tmux_keys Enter
tmux_wait_for "LOG ZAWODOW OK" || tmux_fail "no notice after DRUKUJLOG"
word ADIF
tmux_wait_for "CONVERSION READY" || tmux_fail "no notice after ADIF"
word LOG2LVG
tmux_wait_for "KONVERSJA GOTOWA" || tmux_fail "no notice after LOG2LVG"
word KONIEC
tmux_wait_for "Jestes pewien" || tmux_fail "KONIEC asks nothing"
tmux_type T
code="$(tmux_wait_exit)" || tmux_fail "the program did not end"
[ "$code" = 0 ] || tmux_fail "exit code $code"

has() {  # has FILE LINE: the file holds the line (CR LF ended)
  grep -qxF -- "$2"$'\r' "$dir/$1" || tmux_fail "$1 lacks '$2'"
}
[ ! -e "$dir/EXP.LXT" ] || tmux_fail "an HF log left a .LXT file"
for f in FIL CBR ADI RES; do
  [ -s "$dir/EXP.$f" ] || tmux_fail "no EXP.$f"
  [ "$(grep -c $'\r$' "$dir/EXP.$f")" = "$(wc -l < "$dir/EXP.$f")" ] \
    || tmux_fail "EXP.$f has lines without CR LF"
done
dd="${day:0:2}-${day:2:2}-${day:4:2}"
has EXP.FIL "       TX/RX    : FT-817 - 5 W"
has EXP.FIL "       SSB :          4           3"
has EXP.FIL "       CW  :          0           0"
has EXP.FIL "       RAZEM          4           3"
has EXP.FIL "       3.5 MHz  -    2"
has EXP.FIL "       KR      WA      "
has EXP.FIL "       WYNIK KONCOWY :     6"
grep -q "^    3 $dd [0-9]\{4\} SP3CCC         3.5 S  59  59  100  KRK     1  "$'\r$' \
  "$dir/EXP.FIL" || tmux_fail "EXP.FIL lacks the line of QSO 3"
has EXP.CBR "SOAPBOX: PWR:5"
has EXP.CBR "END-OF-LOG:"
[ "$(grep -c '^QSO: ' "$dir/EXP.CBR")" = 4 ] || tmux_fail "EXP.CBR lacks QSOs"
[ "$(wc -l < "$dir/EXP.RES")" = 4 ] || tmux_fail "EXP.RES is not 4 lines"

# The independent readers (exit code 3: its Debian package is missing).
readers="$here/../testing/readers"
read_back() {  # read_back READER FILE [ARG]: 0 when read, 1 when missing
  [ -x /usr/bin/python3 ] || return 1
  /usr/bin/python3 "$readers/$1" "$dir/$2" $3 > "$dir/$2.txt"
  local rc=$?
  [ "$rc" = 3 ] && { echo "no reader for $2: skipped"; return 1; }
  [ "$rc" = 0 ] || tmux_fail "$1 refused $2: $(tail -1 "$dir/$2.txt")"
}
if read_back adif_reader.py EXP.ADI; then
  cut -d'|' -f1,4,5,6,7 "$dir/EXP.ADI.txt" > "$dir/adi.cut"
  printf '%s\n' "SP5AAA|80m|SSB|59|59" "SQ9BB|80m|SSB|59|59" \
    "SP3CCC|80m|SSB|59|59" "SP5AAA|80m|SSB|59|59" | diff - "$dir/adi.cut" \
    || tmux_fail "the ADIF reader read other QSOs"
  [ "$(cut -d'|' -f2 "$dir/EXP.ADI.txt" | sort -u)" = "20${day:4:2}${day:2:2}${day:0:2}" ] \
    || tmux_fail "the ADIF reader read other dates"
fi
if read_back cabrillo_reader.py EXP.CBR HF; then
  cut -d'|' -f1,2,3,7 "$dir/EXP.CBR.txt" > "$dir/cbr.cut"
  printf '%s\n' "SP5AAA|80M|SSB|SP9ABC" "SQ9BB|80M|SSB|SP9ABC" \
    "SP3CCC|80M|SSB|SP9ABC" "SP5AAA|80M|SSB|SP9ABC" | diff - "$dir/cbr.cut" \
    || tmux_fail "the Cabrillo reader read other QSOs"
fi
echo "exports from the command words: ok"
