#!/usr/bin/env bash
# Standard timing on the built program: on from the station settings file
# (the status panel says PARIS), keyboard CW sends "PARIS" 16 times at 32
# WPM on the simulated ports, and the key trace is compared with the ideal
# PARIS schedule: the text heard whole, every key-line change within 5 ms
# of its moment (a loaded machine's wake-ups; the figures are printed), no
# drift. The word PARIS switches it off, the file keeps that, and the text
# is sent in classic timing.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
schedule="$here/../testing/readers/paris_schedule.py"
dir="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$dir"' EXIT
trace="$dir/trace.txt"
export XDG_CONFIG_HOME="$dir/config"
# Key port COM2 of the simulated ports (764 = 0x2F8 + 4); QRQ 0.
printf '%s\r\n' SP9ABC KR OP ADDR FIELD 1 2 764 "" \
  "CQ TEST SP9ABC" "5NN %3" "TU" "" "" "" "" "" "QSO B4" "%1#### 5NN %3" \
  0 0 FALSE "TEST" > "$dir/KEY.PAR"
mkdir -p "$XDG_CONFIG_HOME/zelmont"
printf '# the station\nrig-speed = 9600\nstandard-timing = on\n' \
  > "$XDG_CONFIG_HOME/zelmont/station.conf"
words="$(printf 'PARIS %.0s' $(seq 16))"
words="${words% }"

send_paris() {  # keyboard CW, the words typed at once
  : > "$trace"
  tmux_keys M-k
  tmux_wait_for "CW = KLAWIATURA" || tmux_fail "no keyboard CW"
  tmux_type "$1"
  _tmux_poll 120 sent || tmux_fail "the sending does not end"
  tmux_keys Escape
  tmux_wait_gone "CW = KLAWIATURA" || tmux_fail "keyboard CW stays"
}

tmux_start "$dir" "$bin KEY --sim-ports --no-sound --key-trace $trace"
to_entry_line
tmux_keys M-F2  # CW
tmux_wait_for "32 WPM PARIS" || tmux_fail "the panel does not show PARIS"

send_paris "$words"
report="$(/usr/bin/python3 "$schedule" "$trace")" || tmux_fail "no schedule"
echo "standard timing: $report"
[ "$(head -1 <<<"$report")" = "$words" ] ||
  tmux_fail "sent \"$(head -1 <<<"$report")\""
tail -1 <<<"$report" | awk '{
    if ($1 != 448) bad = "changes " $1
    for (i = 1; i < NF; ++i) {
      v = $(i + 1) + 0
      if ($i == "max" && v > 5) bad = bad " max " v
      if ($i == "min" && v < -5) bad = bad " min " v
      if ($i == "drift" && (v > 1 || v < -1)) bad = bad " drift " v
    }
    if (bad != "") { print bad; exit 1 } }' ||
  tmux_fail "off the PARIS schedule"

tmux_type PARIS
tmux_keys Enter
tmux_wait_gone "32 WPM PARIS" || tmux_fail "PARIS stays on the panel"
[ "$(cat "$XDG_CONFIG_HOME/zelmont/station.conf")" = "$(printf '# the station\nrig-speed = 9600\nstandard-timing = off')" ] ||
  tmux_fail "the settings file: $(cat "$XDG_CONFIG_HOME/zelmont/station.conf")"
send_paris "PARIS PARIS"
classic="$(/usr/bin/python3 "$here/../testing/readers/key_trace_reader.py" "$trace")"
[ "$(head -1 <<<"$classic")" = "PARIS PARIS" ] ||
  tmux_fail "classic: sent \"$(head -1 <<<"$classic")\""
# Classic timing keeps its own lengths: a dot of 9 engine steps, 49.4 ms
# on average, where standard timing has 37.5.
awk '$2 == "COM2" && $3 == 0 { if ($4 == 1) d = $1; else if (d) { n++; s += $1 - d } }
     END { exit !(n > 0 && s / n > 60000) }' "$trace" ||
  tmux_fail "classic timing keys at the standard lengths"
exit 0
