#!/usr/bin/env bash
# CABRILLO in a real terminal: an HF contest on two bands in CW and SSB
# with an exchange multiplier and a 144 MHz contest with locators, the
# header dialog answered once; the .CB3 checked as a contest robot would and
# read back by an independent Cabrillo reader, the ADIF with its contest
# fields read back by an independent ADIF reader.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
dir="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$dir"' EXIT
readers="$here/../testing/readers"

qso() {  # qso CALL NUMBER EXCHANGE: the reports as offered
  tmux_type "$1"; tmux_keys Enter Enter Enter
  tmux_type "$2"; tmux_keys Enter
  tmux_type "$3"; tmux_keys Enter
}
word() { tmux_type "$1"; tmux_keys Enter; }
quit() {
  word KONIEC
  tmux_wait_for "Jestes pewien" || tmux_fail "KONIEC asks nothing"
  tmux_type T
  code="$(tmux_wait_exit)" || tmux_fail "the program did not end"
  [ "$code" = 0 ] || tmux_fail "exit code $code"
}
# The dialog: contest id, SINGLE-OP, NON-ASSISTED, Space to LOW, FIXED,
# ONE, club, e-mail, operators, soapbox, and the own exchange when asked.
answer_dialog() {  # answer_dialog CONTEST_ID [OWN_EXCHANGE]
  tmux_wait_for "C A B R I L L O" || tmux_fail "no Cabrillo dialog"
  tmux_type "$1"; tmux_keys Enter
  tmux_keys Enter Enter Space Enter Enter Enter
  tmux_type "SP9KDA"; tmux_keys Enter
  tmux_type "sp9abc@example.org"; tmux_keys Enter
  tmux_type "SP9ABC"; tmux_keys Enter
  tmux_keys Enter
  if [ -n "$2" ]; then
    tmux_wait_for "WYMIANA WLASNA" || tmux_fail "no own exchange question"
    tmux_type "$2"; tmux_keys Enter
  fi
  tmux_wait_for "CABRILLO 3.0 OK" || tmux_fail "no notice after CABRILLO"
}
print_log() {
  word DRUKUJLOG
  tmux_wait_for "W Y D R U K" || tmux_fail "no printing dialogue"
  tmux_keys Enter Enter Enter
  tmux_type 30; tmux_keys Enter
  tmux_wait_for "LOG ZAWODOW OK" || tmux_fail "no notice after DRUKUJLOG"
}
check() {  # check NAME: the robot's check of NAME.CB3 into NAME.chk
  /usr/bin/python3 "$readers/cabrillo3_check.py" "$dir/$1.CB3" > "$dir/$1.chk" \
    || tmux_fail "$1.CB3: $(tail -1 "$dir/$1.chk")"
  local fil
  fil="$(sed -n 's/^ *WYNIK KONCOWY : *\([0-9]*\)\r$/\1/p' "$dir/$1.FIL" | tail -1)"
  [ "$(head -1 "$dir/$1.chk")" = "${fil:-0}" ] \
    || tmux_fail "$1.CB3 claims $(head -1 "$dir/$1.chk"), the printed log ${fil:-0}"
}
read_back() {  # read_back READER FILE ARGS...: 0 when read, 1 when missing
  local reader="$1" file="$2"; shift 2
  /usr/bin/python3 "$readers/$reader" "$dir/$file" "$@" > "$dir/$file.txt"
  local rc=$?
  [ "$rc" = 3 ] && { echo "no reader for $file: skipped"; return 1; }
  [ "$rc" = 0 ] || tmux_fail "$reader refused $file: $(tail -1 "$dir/$file.txt")"
}
[ -x /usr/bin/python3 ] || { echo "no python3: skipped"; exit 0; }

# --- HF: 3.5 SSB and CW, 7.0 CW, the district as exchange multiplier.
write_par "$dir/HF.PAR" SP9ABC
printf '%s\r\n' "pkt_za_qso_cw=3" "pkt_za_qso_ssb=1" "pole_mnoznika=wymiana" \
  "mnoznik_index=1" "mnoznik_licznik=2" "numer_odebrany=tak" > "$dir/HF.CFG"
start_contest "$dir" hf
to_entry_line
qso sp5aaa 1 kra
qso sq9bb 23 waw
tmux_keys M-F2  # CW
qso sp3ccc 100 krk
tmux_keys M-F5  # 7.0
qso dl1abc 7 ber
tmux_wait_for "   4 " || tmux_fail "no fourth line"
print_log
word CABRILLO
answer_dialog SP-DX kr
word ADIF
tmux_wait_for "CONVERSION READY" || tmux_fail "no notice after ADIF"
quit
check HF
cut -d'|' -f1,2,5-12 "$dir/HF.chk" | tail -n +2 > "$dir/hf.cut"
printf '%s\n' "3500|PH|SP9ABC|59|001|KR|SP5AAA|59|001|KRA" \
  "3500|PH|SP9ABC|59|002|KR|SQ9BB|59|023|WAW" \
  "3500|CW|SP9ABC|599|003|KR|SP3CCC|599|100|KRK" \
  "7000|CW|SP9ABC|599|004|KR|DL1ABC|599|007|BER" | diff - "$dir/hf.cut" \
  || tmux_fail "HF.CB3 holds other QSOs"
grep -qx $'CATEGORY-POWER: LOW\r' "$dir/HF.CB3" || tmux_fail "no LOW power"
grep -qx $'CATEGORY-BAND: ALL\r' "$dir/HF.CB3" || tmux_fail "not ALL bands"
grep -qx $'CATEGORY-MODE: MIXED\r' "$dir/HF.CB3" || tmux_fail "not MIXED"
[ "$(sed -n 2p "$dir/HF.PAR")" = $'KR\r' ] || tmux_fail "no own exchange in HF.PAR"
if read_back cabrillo_reader.py HF.CB3 HF 9; then
  printf '%s\n' "SP5AAA|80M|SSB" "SQ9BB|80M|SSB" "SP3CCC|80M|CW" \
    "DL1ABC|40M|CW" | diff - <(cut -d'|' -f1-3 "$dir/HF.CB3.txt") \
    || tmux_fail "the Cabrillo reader read other QSOs"
fi
if read_back tqsl_adif_reader.py HF.ADI \
    CALL,BAND,MODE,STATION_CALLSIGN,CONTEST_ID,STX,STX_STRING,SRX,SRX_STRING \
    ADIF_VER,PROGRAMID; then
  printf '%s\n' "SP5AAA|80m|SSB|SP9ABC|SP-DX|1|KR|001|KRA" \
    "SQ9BB|80m|SSB|SP9ABC|SP-DX|2|KR|023|WAW" \
    "SP3CCC|80m|CW|SP9ABC|SP-DX|3|KR|100|KRK" \
    "DL1ABC|40m|CW|SP9ABC|SP-DX|4|KR|007|BER" "header|3.1.4|zelmont" \
    | diff - "$dir/HF.ADI.txt" || tmux_fail "the ADIF reader read other fields"
fi

# --- 144 MHz with locators; the .PAR's exchange is there, so not asked.
write_par "$dir/VHF.PAR" SP9ABC
sed -i '2s/.*/KR\r/; 9s/.*/KN09AA\r/' "$dir/VHF.PAR"
printf '%s\r\n' "pkt_za_qso_cw=1" "pkt_za_qso_ssb=1" > "$dir/VHF.CFG"
tmux_kill
start_contest "$dir" vhf
to_entry_line
tmux_keys M-F5 M-F5 M-F5 M-F5 M-F5 M-F5  # 3.5 up to 144
qso sp7abc 4 jo91ab
tmux_keys M-F2
qso ok1khl/p 12 jn79iq
tmux_wait_for "   2 " || tmux_fail "no second line"
print_log
word CABRILLO
answer_dialog SP-VHF
quit
check VHF
cut -d'|' -f1,2,5-12 "$dir/VHF.chk" | tail -n +2 > "$dir/vhf.cut"
printf '%s\n' "144|PH|SP9ABC|59|001|KN09AA|SP7ABC|59|004|JO91AB" \
  "144|CW|SP9ABC|599|002|KN09AA|OK1KHL/P|599|012|JN79IQ" \
  | diff - "$dir/vhf.cut" || tmux_fail "VHF.CB3 holds other QSOs"
grep -qx $'CATEGORY-BAND: 2M\r' "$dir/VHF.CB3" || tmux_fail "not 2M"
grep -qx $'GRID-LOCATOR: KN09AA\r' "$dir/VHF.CB3" || tmux_fail "no locator"
if read_back cabrillo_reader.py VHF.CB3 VHF 9; then
  printf '%s\n' "SP7ABC|2M|SSB" "OK1KHL/P|2M|CW" \
    | diff - <(cut -d'|' -f1-3 "$dir/VHF.CB3.txt") \
    || tmux_fail "the Cabrillo reader read other VHF QSOs"
fi
echo "Cabrillo 3.0 from CABRILLO with the dialog: ok"
