#!/usr/bin/env bash
# Rig control against Hamlib's rigctld with its dummy radio on 127.0.0.1:
# the band and mode on screen follow the radio from 3.5 MHz CW to 7.025
# MHz and to 14.250 MHz USB, the QSOs after each move carry them in the
# .LOG and their frequencies in the .FRQ and the ADIF, a typed 21030 tunes
# the radio, and a rigctld stopped mid-run gives a notice while logging
# goes on.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
. "$here/servers.sh"
command -v rigctld >/dev/null && command -v rigctl >/dev/null || {
  echo "rigctld and rigctl (libhamlib-utils) are needed" >&2; exit 77; }
dir="$(mktemp -d)"
trap 'tmux_kill; server_stop; rm -rf "$dir"' EXIT

port="$(free_port)"
radio() { rigctl -m 2 -r "127.0.0.1:$port" "$@"; }
server_start rigctld /dev/null "radio f" rigctld -m 1 -T 127.0.0.1 -t "$port"
radio F 3525000 M CW 0 || tmux_fail "rigctld does not answer"

write_par "$dir/RIG.PAR" SP9ABC
# The station file gives the model and the port; nothing else needs it.
mkdir -p "$dir/config/zelmont"
printf '# test station\nrig-model = 2\nrig-port = 127.0.0.1:%s\n' "$port" \
  > "$dir/config/zelmont/station.conf"
tmux_start "$dir" "XDG_CONFIG_HOME='$dir/config' '$bin' rig --sim-ports --no-sound"
to_entry_line

# The entry line's band and mode cells; the frequency in the bottom right.
entry_line() {
  local n; n="$(entry_number)"
  tmux_screen | sed 's/║/|/g' | grep -E "^\| +$n " | head -1
}
line_band() { entry_line | cut -c29-31; }
line_mode() { entry_line | cut -c52; }
shows_line() {  # shows_line BAND MODE
  [ "$(line_band)" = "$1" ] && [ "$(line_mode)" = "$2" ]
}
wait_line() {  # wait_line BAND MODE: within half a second (a second here)
  _tmux_poll 1 shows_line "$1" "$2" || tmux_fail "the line is not on '$1' $2"
}
qso() {  # qso CALL
  tmux_type "$1"; tmux_keys Enter Enter Enter; tmux_type 1; tmux_keys Enter
  tmux_type kr; tmux_keys Enter
  tmux_wait_for "$1" || tmux_fail "$1 not logged"
}

wait_line 3.5 C
tmux_wait_for "3525.0 kHz CW" 2 || tmux_fail "no frequency on screen"
qso SP5AAA
radio F 7025000
wait_line 7.0 C
tmux_wait_for "7025.0 kHz CW" 1 || tmux_fail "the frequency does not follow"
qso SP6BBB
radio F 14250000 M USB 0
wait_line "14 " S
qso SP7CCC

# A frequency typed into the call field tunes the radio.
tmux_type 21030; tmux_keys Enter
for _ in $(seq 40); do [ "$(radio f)" = 21030000 ] && break; sleep 0.05; done
[ "$(radio f)" = 21030000 ] || tmux_fail "21030 did not tune the radio"
wait_line "21 " S
qso SP7XYZ

# The radio is gone: one notice, and the next QSO is logged all the same.
server_stop
tmux_wait_for "RADIO NIE ODPOWIADA - PONAWIAM" 5 || tmux_fail "no notice"
qso SP8DDD
tmux_type ADIF; tmux_keys Enter
tmux_wait_for "RIG.ADI" || tmux_fail "no ADIF notice"
confirmed_exit

calls="$(log_calls "$dir/RIG.LOG" | tr '\n' ' ')"
[ "$calls" = "SP5AAA SP6BBB SP7CCC SP7XYZ SP8DDD " ] || tmux_fail "the log holds $calls"
# Band (offset 18, 3 characters) and mode (offset 62) of each record.
fields="$(for n in 0 1 2 3 4; do
  printf '%s/%s ' "$(dd if="$dir/RIG.LOG" bs=1 skip=$(( n * 72 + 18 )) count=3 2>/dev/null)" \
    "$(dd if="$dir/RIG.LOG" bs=1 skip=$(( n * 72 + 62 )) count=1 2>/dev/null)"
done)"
[ "$fields" = "3.5/C 7.0/C 14 /S 21 /S 21 /S " ] || tmux_fail "bands and modes: $fields"
# The exact frequencies beside the log; none for the QSO without a radio.
frq="$(tr -d '\r' < "$dir/RIG.FRQ" | tr '\n' ' ')"
[ "$frq" = "1 3525000 2 7025000 3 14250000 4 21030000 " ] || tmux_fail ".FRQ: $frq"
freqs="$(grep -o '<freq:[0-9]*>[0-9.]*' "$dir/RIG.ADI" | tr '\n' ' ')"
[ "$freqs" = "<freq:8>3.525000 <freq:8>7.025000 <freq:9>14.250000 <freq:9>21.030000 " ] ||
  tmux_fail "ADIF FREQ: $freqs"
echo "rig control: bands and modes followed, tuned, lost and logged on"
