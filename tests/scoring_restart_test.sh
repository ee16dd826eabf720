#!/usr/bin/env bash
# A contest with an exchange multiplier and a special station in its rules
# file, logged in a real terminal on two bands in two modes with a dupe and
# a correction: the points, marks and statistics on screen and in the .LOG,
# and the same after a restart.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
dir="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$dir"' EXIT

write_par "$dir/TEST.PAR" SP9ABC
printf '%s\r\n' "pkt_za_qso_cw=3" "pkt_za_qso_ssb=1" \
  "duplikat_rozne_emisje=nie" "pole_mnoznika=wymiana" "mnoznik_index=1" \
  "mnoznik_licznik=2" "znaki_specjalne" "SP9ABD,CW=10,SSB=5," > "$dir/TEST.CFG"

start() { start_contest "$dir" test; to_entry_line; }
qso() {  # qso CALL EXCHANGE
  tmux_type "$1"; tmux_keys Enter Enter Enter
  tmux_type 1; tmux_keys Enter
  tmux_type "$2"; tmux_keys Enter
}
# Points (4 columns) and mark of the log window's rows 10 to 14, and the
# statistics column's SSB, CW, total and multiplier rows.
# Columns are counted in characters, so the frame's box characters count one.
export LC_ALL=C.UTF-8
scores() {
  local screen line; screen="$(tmux_screen)"
  for y in 10 11 12 13 14; do
    line="$(sed -n "${y}p" <<<"$screen")"; echo "${line:53:6}"
  done
  for y in 8 9 11 16; do
    line="$(sed -n "${y}p" <<<"$screen")"; echo "${line:61:19}"
  done | sed 's/ *$//'  # the terminal's capture drops trailing blanks
}
points() {  # points RECORD: the stored points of a record (0-255)
  od -An -tu1 -j $(( $1 * 72 + 70 )) -N1 "$dir/TEST.LOG" | tr -d ' '
}
multiplier() {  # multiplier RECORD
  local n; n="$(od -An -tu1 -j $(( $1 * 72 + 63 )) -N1 "$dir/TEST.LOG" | tr -d ' ')"
  dd if="$dir/TEST.LOG" bs=1 skip=$(( $1 * 72 + 64 )) count="$n" 2>/dev/null
}

start
qso sp1abc kra
qso sp9abd waw
qso sp1abc krb  # a dupe on the same band and mode
tmux_keys M-F2  # CW: SP1ABC again, no dupe in another mode
qso sp1abc krc
tmux_keys M-F5  # 7.0 MHz: KR again
qso sp1abc kra
tmux_wait_for "   6" || tmux_fail "no sixth line"
rows() {  # rows POINTS-AND-MARKS... then the four panel rows
  printf '%s\n' "$@"
}
want="$(rows "   1 *" "   5 *" "   0  " "   3  " "   3 *" \
  "  SSB     3     6" "  CW      2     6" " RAZEM    5    12" \
  "  MNOZN(7.0)    1")"
got=""
for _ in $(seq 50); do got="$(scores)"; [ "$got" = "$want" ] && break; sleep 0.1; done
[ "$got" = "$want" ] || tmux_fail "scores at entry: $got"

# QSO 1 was SP2XYZ: QSO 3 is no dupe any more (KR is still taken).
tmux_keys Up Up Up Up Up BSpace BSpace BSpace BSpace BSpace BSpace
tmux_type sp2xyz
tmux_keys Enter Enter Enter Enter Enter
tmux_wait_for "SP2XYZ" || tmux_fail "the correction is not shown"
want="$(rows "   1 *" "   5 *" "   1  " "   3  " "   3 *" \
  "  SSB     3     7" "  CW      2     6" " RAZEM    5    13" \
  "  MNOZN(7.0)    1")"
for _ in $(seq 50); do got="$(scores)"; [ "$got" = "$want" ] && break; sleep 0.1; done
[ "$got" = "$want" ] || tmux_fail "scores after the correction: $got"
[ "$(points 0)" = 1 ] || tmux_fail "the corrected QSO is not written at once"
confirmed_exit
for r in 0 1 2 3 4; do
  p="$(points "$r")"; m="$(multiplier "$r")"
  case "$r" in 0) w="1 KR" ;; 1) w="5 WA" ;; 2) w="1 " ;; 3) w="3 " ;; 4) w="3 KR" ;; esac
  [ "$p $m" = "$w" ] || tmux_fail "record $(( r + 1 )): '$p $m', not '$w'"
done
cp "$dir/TEST.LOG" "$dir/first.log"

tmux_kill  # a new session for the second run
start
[ "$(scores)" = "$want" ] || tmux_fail "scores after the restart: $(scores)"
confirmed_exit
cmp "$dir/first.log" "$dir/TEST.LOG" || tmux_fail "the restart changed the log"
echo "scoring across a restart: ok"
