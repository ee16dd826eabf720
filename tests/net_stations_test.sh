#!/usr/bin/env bash
# Two positions of one station, A and B, each in a terminal of its own and
# a folder of its own, on a real mosquitto on 127.0.0.1: B started after
# A's first QSOs gets them; B sees A's QSO as worked before, with A's name,
# and as a dupe on its band; both count the station's QSOs; what A logs
# while the broker is away reaches B once it is back; hostile messages
# change nothing and end nothing. Each .LOG holds only its position's QSOs.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
. "$here/servers.sh"
[ -x "$broker_bin" ] && command -v mosquitto_pub >/dev/null || {
  echo "mosquitto and mosquitto_pub are needed" >&2; exit 77; }
dir="$(mktemp -d)"
trap 'tmux_kill; server_stop; rm -rf "$dir"' EXIT

port="$(free_port)"
mkdir -p "$dir/a" "$dir/b"
broker_config "$dir" "$port"
position() {  # position NAME: the position's logger in its own folder
  echo "XDG_CONFIG_HOME='$dir/config' '$bin' net --sim-ports --no-sound --net mqtt://127.0.0.1:$port --station $1"
}
on_a() { TMUX_TEST_TARGET="test:0.0"; }
on_b() { TMUX_TEST_TARGET="b:0.0"; }
qso() {  # qso CALL
  tmux_type "$1"; tmux_keys Enter Enter Enter; tmux_type 1; tmux_keys Enter
  tmux_type kr; tmux_keys Enter
  tmux_wait_for "$1" || tmux_fail "$1 not logged"
}
station_qsos() {  # station_qsos N SECS: the station view counts N QSOs
  tmux_wait_for "STACJA: $1 QSO" "${2:-5}" || tmux_fail "the station view does not count $1 QSOs"
}
entries() { echo $(( $(stat -c %s "$dir/b/NET.NET" 2>/dev/null || echo 0) / 96 )); }

broker_start "$dir" "$port"
write_par "$dir/a/NET.PAR" SP9ABC
write_par "$dir/b/NET.PAR" SP9ABC
on_a
tmux_start "$dir/a" "$(position a)"
to_entry_line
qso SP5AAA
qso SP6BBB
station_qsos 2

# B, started after them, gets them from the broker's kept copies.
on_b
_tmux new-session -d -s b -x 80 -y 25 -c "$dir/b" \
  "( $(position b) ); printf '\\n[exit status %s]\\n' \"\$?\""
to_entry_line
station_qsos 2
[ "$(entries)" = 2 ] || tmux_fail "NET.NET holds $(entries) entries, not 2"
# A's QSO in B's worked-before window with A's name, and a dupe on its
# band: the call in light red on the entry line.
tmux_type SP5AAA; tmux_keys Enter
tmux_wait_for "A:   1" 3 || tmux_fail "A's QSO is not worked before"
tmux_screen_colors | grep -qF $'\e[91mSP5AAA' || tmux_fail "the dupe is not shown red"
# B logs it all the same; both positions count the station's three QSOs.
tmux_keys Enter Enter; tmux_type 1; tmux_keys Enter; tmux_type kr; tmux_keys Enter
tmux_wait_for "A:   1" 3 || tmux_fail "B's QSO not logged"
station_qsos 3
on_a
station_qsos 3
tmux_wait_for "SIEC: B  STACJA" 3 || tmux_fail "A does not show B as heard"

# The broker goes away while A logs three QSOs; once it is back B has them.
server_stop
qso SP1AAA
qso SP2BBB
qso SP3CCC
tmux_wait_for "SIEC: BRAK POLACZENIA" 5 || tmux_fail "A does not show the lost broker"
broker_start "$dir" "$port"
on_b
station_qsos 6 15
[ "$(entries)" = 5 ] || tmux_fail "NET.NET holds $(entries) entries, not 5"

# Hostile messages: each dropped, B's files as they were, both running.
record="$dir/record"
dd if="$dir/a/NET.LOG" of="$record" bs=72 count=1 2>/dev/null
hostile() {  # hostile TOPIC FILE
  mosquitto_pub -h 127.0.0.1 -p "$port" -q 1 -t "$1" -f "$2" || tmux_fail "mosquitto_pub failed"
}
printf 'short' > "$dir/short"
{ cat "$record"; printf '|X'; } > "$dir/forged"
{ cat "$record"; printf '|B'; } > "$dir/own"
head -c 2000000 /dev/zero > "$dir/huge"
{ head -c 23 "$record"; printf '\007'; tail -c +25 "$record"; } > "$dir/control"
net_before="$(od -An -tx1 "$dir/b/NET.NET")"
log_before="$(od -An -tx1 "$dir/b/NET.LOG")"
hostile zelmont/NET/A/qso/9 "$dir/short"
hostile zelmont/OTHER/A/qso/1 "$record"
hostile zelmont/NET/A/qso/1 "$dir/forged"
hostile zelmont/NET/C/qso/1 "$dir/own"
hostile zelmont/NET/A/qso/2 "$dir/huge"
hostile zelmont/NET/A/qso/5000 "$record"
hostile zelmont/NET/A/qso/1 "$dir/control"
tmux_wait_for "ODRZ: 6" 5 || tmux_fail "B does not count six dropped messages"
[ "$(od -An -tx1 "$dir/b/NET.NET")" = "$net_before" ] || tmux_fail "NET.NET changed"
[ "$(od -An -tx1 "$dir/b/NET.LOG")" = "$log_before" ] || tmux_fail "NET.LOG changed"
qso SP8DDD
station_qsos 7
on_a
station_qsos 7 5

confirmed_exit
on_b
confirmed_exit
[ "$(log_calls "$dir/a/NET.LOG" | tr '\n' ' ')" = "SP5AAA SP6BBB SP1AAA SP2BBB SP3CCC " ] ||
  tmux_fail "A's .LOG: $(log_calls "$dir/a/NET.LOG" | tr '\n' ' ')"
[ "$(log_calls "$dir/b/NET.LOG" | tr '\n' ' ')" = "SP5AAA SP8DDD " ] ||
  tmux_fail "B's .LOG: $(log_calls "$dir/b/NET.LOG" | tr '\n' ' ')"
echo "ok"
