#!/usr/bin/env bash
# Every reader of the contest's files given a damaged or hostile file: the
# .LOG, .PAR, .CFG with its special stations, the distinguished strings'
# file, the .DXC table, MNOZNIKI.DAT, HF.DAT and VHF.DAT, each empty, cut
# in the middle, with a line far too long, as binary bytes, and ended by a
# Ctrl-Z with bytes behind it. Each start either reaches the entry line
# (the database is switched on and a call looked up, then the confirmed
# exit ends with 0), or ends with "Runtime error N" naming the file, the
# terminal given back and no file changed. A database of 100 MB is refused
# from its size. A .LOG of noise in whole records loads; one cut in a
# record, or of 1001 records, is refused before anything is written.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
TMUX_TEST_POLL_MS=20
dir="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$dir"' EXIT
c="$dir/c"
mkdir "$c"

# N bytes of a fixed pseudo-random sequence: the same on every run.
noise() {  # noise N SEED
  local n="$1" s="$2" out="" i
  for (( i = 0; i < n; i++ )); do
    s=$(( (s * 1103515245 + 12345) & 0x7fffffff ))
    out+="\\x$(printf %02x $(( s >> 16 & 255 )))"
  done
  printf "$out"
}

# The contest DAM with every optional file. VARIANT dxcc takes the
# multiplier from the .DXC table with MNOZNIKI.DAT and special stations;
# VARIANT wyr reads distinguished strings from WYR.TXT; VARIANT vhf has a
# last QSO on 144 MHz, so the start is on VHF and VHF.DAT is used.
make_contest() {  # make_contest VARIANT
  find "$c" -mindepth 1 -delete
  write_par "$c/DAM.PAR" SP9ABC
  { write_qso 1 SP1AAA 1; write_qso 2 DL2BBB 1
    if [ "$1" = vhf ]; then write_qso 3 OK3CCC 1 144; else write_qso 3 9A3CCC 1; fi
  } > "$c/DAM.LOG"
  local multiplier
  case "$1" in
    dxcc) multiplier=$'pole_mnoznika=dxcc\r\nmnozniki_specjalne\r\n' ;;
    wyr) multiplier=$'wyroznik=plik WYR.TXT\r\npole_mnoznika=wymiana\r\n' ;;
    *) multiplier=$'pole_mnoznika=wymiana\r\n' ;;
  esac
  printf '%s\r\n' "; rules of a test contest" pkt_za_qso_cw=1 pkt_za_qso_ssb=2 \
    duplikat_rozne_emisje=nie > "$c/DAM.CFG"
  printf '%s' "$multiplier" >> "$c/DAM.CFG"
  printf '%s\r\n' numer_odebrany=tak wymiana=tak mnoznik_index=1 \
    mnoznik_licznik=2 znaki_specjalne "SP9ABD,CW=10,SSB=5," "**2ABC,CW=6,SSB=3," \
    >> "$c/DAM.CFG"
  printf '%s\r\n' "# points, name, prefixes" " 3DL   Germany,DL,DA,DK," \
    " 19A   Croatia,9A," " 1SP   Poland,SP,SQ,SN,3Z," > "$c/DAM.DXC"
  printf '%s\r\n' "; name ssb cw" "KR    0510" "AG    0204" > "$c/MNOZNIKI.DAT"
  printf '%s\r\n' AU AG KR > "$c/WYR.TXT"
  printf '%s\r\n' "SP9ABC   KR" "DL1AA    15" "SP1AAA   WA" > "$c/HF.DAT"
  printf '%s\r\n' "SP9ABC  JO90KB" "OK1AB   JO70AA" > "$c/VHF.DAT"
}

# Damages file F in the contest folder the way KIND says.
damage() {  # damage F KIND
  local f="$c/$1" size; size="$(stat -c %s "$f")"
  case "$2" in
    empty) : > "$f" ;;
    cut) truncate -s $(( size / 2 + 1 )) "$f" ;;
    long) { head -n 1 "$f"; printf '%070000d\r\n' 7; tail -n +2 "$f"; } > "$f.new"
          mv "$f.new" "$f" ;;
    binary) noise $(( size > 300 ? size : 300 )) "$size" > "$f" ;;
    records) noise "$size" 99 > "$f" ;;  # whole records of noise
    ctrlz) { printf '\x1a'; noise 200 7; } >> "$f" ;;
    huge) truncate -s 100M "$f" ;;  # sparse: refused from its size
    records1001) for n in $(seq 1001); do write_qso "$n" "SP${n}X"; done > "$f" ;;
  esac
}

snapshot() { (cd "$c" && ls -A | grep -v '\.LCK$' | sort | xargs md5sum); }

started=0 refused=0
# try VARIANT FILE KIND [EXPECT]: EXPECT "refused" demands the refusal.
try() {
  local variant="$1" file="$2" kind="$3" what="$2 $3" before after status
  make_contest "$variant"
  damage "$file" "$kind"
  before="$(snapshot)"
  tmux_run_again
  _tmux_poll 15 eval 'tmux_screen | grep -qF -e "P O M O C" -e "[run ended"' ||
    tmux_fail "$what: the start hangs"
  if _tmux_shows "P O M O C"; then
    [ "$4" = refused ] && tmux_fail "$what: started; expected a refusal"
    to_entry_line
    tmux_type DB; tmux_keys Enter
    tmux_type SP9ABC; tmux_keys Enter
    tmux_keys M-x
    tmux_wait_for "Jestes pewien" || tmux_fail "$what: no exit question"
    tmux_keys t
    tmux_wait_for "[run ended" || tmux_fail "$what: no end"
    tmux_screen | grep -qF "[run ended 0 icanon]" || tmux_fail "$what: a bad end"
    # Only the .LOG and the .PAR are written back at the exit.
    after="$(snapshot)"
    [ "$(grep -v ' DAM\.\(LOG\|PAR\)$' <<<"$before")" = \
      "$(grep -v ' DAM\.\(LOG\|PAR\)$' <<<"$after")" ] ||
      tmux_fail "$what: files changed: $(diff <(echo "$before") <(echo "$after"))"
    started=$(( started + 1 ))
    echo "$what: started"
    return
  fi
  status="$(tmux_screen | sed -n 's/^\[run ended \([0-9]*\) .*/\1/p')"
  case "$status" in
    2|3|5|100|101|106) ;;
    *) tmux_fail "$what: ended with status $status" ;;
  esac
  tmux_screen | grep -qF "[run ended $status icanon]" ||
    tmux_fail "$what: the terminal is not given back"
  local message; message="$(tmux_screen | grep "^Runtime error $status ")"
  grep -qiF " $file" <<<"$message" || tmux_fail "$what: the message names no $file"
  [ "$(snapshot)" = "$before" ] || tmux_fail "$what: files changed"
  refused=$(( refused + 1 ))
  echo "$what: $message"
}

tmux_start_again "$c" "$bin" dam --sim-ports --no-sound
for kind in empty cut long binary ctrlz; do
  try dxcc DAM.PAR "$kind"
  try dxcc DAM.CFG "$kind"
  try dxcc DAM.DXC "$kind"
  try dxcc MNOZNIKI.DAT "$kind"
  try wyr WYR.TXT "$kind"
  try dxcc HF.DAT "$kind"
  try vhf VHF.DAT "$kind"
done
try dxcc HF.DAT huge refused
try vhf VHF.DAT huge refused
try dxcc DAM.LOG empty
try dxcc DAM.LOG cut refused
try dxcc DAM.LOG binary refused
try dxcc DAM.LOG records
try dxcc DAM.LOG ctrlz refused
try dxcc DAM.LOG records1001 refused
echo "damaged files: $started started, $refused refused: ok"
