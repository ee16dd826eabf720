#!/usr/bin/env bash
# SIGTERM, SIGHUP and SIGINT while F1 is being sent and the key is down:
# the key and PTT lines end idle (the last trace entry of each), the
# terminal is cooked again, the status is the signal's, and the QSOs logged
# before are in the .LOG unchanged.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
TMUX_TEST_POLL_MS=10
dir="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$dir"' EXIT
trace="$dir/trace.txt"
# F1 sends zeros: five dashes each, so the key is down most of the time.
write_par "$dir/p" SP9ABC
awk 'NR == 10 { print "0000000000000000\r"; next } { print }' "$dir/p" > "$dir/SEND.PAR"
rm "$dir/p"

# The last level of a line in the trace ("" when never changed).
last_level() { awk -v bit="$1" '$2 == "COM2" && $3 == bit { v = $4 } END { print v }' "$trace"; }
key_down() { [ "$(tail -1 "$trace" 2>/dev/null | cut -d' ' -f2-)" = "COM2 0 1" ]; }

tmux_start_again "$dir" "$bin" send --sim-ports --no-sound --key-trace "$trace"
qsos=0
for sig in TERM HUP INT; do
  tmux_run_again
  to_entry_line
  for call in "SP1${sig}" "SP2${sig}"; do
    tmux_type "$call"
    tmux_keys Enter Enter Enter
    tmux_type 1
    tmux_keys Enter
    tmux_type KR
    tmux_keys Enter
    qsos=$(( qsos + 1 ))
  done
  _tmux_poll 15 eval '[ "$(stat -c %s "$dir/SEND.LOG")" = $(( qsos * 72 )) ]' ||
    tmux_fail "SIG$sig: the QSOs are not logged"
  before="$(md5sum < "$dir/SEND.LOG")"
  tmux_keys M-F2 F1  # CW, then the first message
  _tmux_poll 15 key_down || tmux_fail "SIG$sig: F1 does not key"
  kill "-$sig" "$TMUX_RUN_PID"
  tmux_wait_for "[run ended" || tmux_fail "SIG$sig: the logger did not end"
  status=$(( 128 + $(kill -l "$sig") ))
  tmux_screen | grep -qF "[run ended $status icanon]" ||
    tmux_fail "SIG$sig: not ended by the signal with the terminal restored"
  [ "$(last_level 0)" = 0 ] || tmux_fail "SIG$sig: the key line is left down"
  [ "$(last_level 1)" = 0 ] || tmux_fail "SIG$sig: PTT is left on"
  [ "$(md5sum < "$dir/SEND.LOG")" = "$before" ] || tmux_fail "SIG$sig: the log changed"
done
echo "signals while sending: ok"
