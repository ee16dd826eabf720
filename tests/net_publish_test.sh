#!/usr/bin/env bash
# A position on the network against a real mosquitto on 127.0.0.1: each
# QSO logged is on the broker, retained, as the .LOG holds it; with the
# broker stopped logging goes on, and the QSO logged meanwhile reaches the
# broker once it is back.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
. "$here/servers.sh"
[ -x "$broker_bin" ] && command -v mosquitto_sub >/dev/null || {
  echo "mosquitto and mosquitto_sub are needed" >&2; exit 77; }
dir="$(mktemp -d)"
trap 'tmux_kill; server_stop; rm -rf "$dir"' EXIT

port="$(free_port)"

broker_config "$dir" "$port"
# The retained payload of a topic, as hex; "" when the broker has none.
retained() {
  mosquitto_sub -h 127.0.0.1 -p "$port" -t "$1" -C 1 -W 1 -F %x 2>/dev/null
}
record() {  # record N: QSO N of the .LOG as hex
  dd if="$dir/NET.LOG" bs=72 skip=$(( $1 - 1 )) count=1 2>/dev/null | od -An -v -tx1 | tr -d ' \n'
}
# The record is followed by "|A", the position's name (no frequency is
# known without rig control).
wait_on_broker() {  # wait_on_broker N SECS
  for _ in $(seq $(( $2 * 10 ))); do
    [ -n "$(record "$1")" ] && [ "$(retained "zelmont/NET/A/qso/$1")" = "$(record "$1")7c41" ] && return
    sleep 0.1
  done
  tmux_fail "QSO $1 is not on the broker as in the .LOG"
}
qso() {  # qso CALL
  tmux_type "$1"; tmux_keys Enter Enter Enter; tmux_type 1; tmux_keys Enter
  tmux_type kr; tmux_keys Enter
  tmux_wait_for "$1" || tmux_fail "$1 not logged"
}

broker_start "$dir" "$port"
write_par "$dir/NET.PAR" SP9ABC
tmux_start "$dir" "XDG_CONFIG_HOME='$dir/config' '$bin' net --sim-ports --no-sound --net mqtt://127.0.0.1:$port --station a"
to_entry_line
qso SP5AAA
qso SP6BBB
wait_on_broker 1 5
wait_on_broker 2 5

# The broker goes away: the QSO is logged all the same, and is on the
# broker soon after it is back.
server_stop
qso SP7CCC
[ "$(log_calls "$dir/NET.LOG" | tr '\n' ' ')" = "SP5AAA SP6BBB SP7CCC " ] || tmux_fail "not in the .LOG"
broker_start "$dir" "$port"
wait_on_broker 3 8
wait_on_broker 1 1
confirmed_exit
echo "ok"
