#!/usr/bin/env bash
# SIGTERM, SIGHUP and SIGINT while F1 is being sent and the key is down:
# the key and PTT lines end idle (the last trace entry of each), the
# terminal is cooked again, the status is the signal's, and the QSOs logged
# before are in the .LOG unchanged. Then the same signals at random moments
# while QSOs are typed, F1 sends and sometimes the exit writes the files:
# the same, and the .LOG holds whole records of the typed QSOs, every one
# shown as logged among them. ZELMONT_SIGNAL_RUNS sets their number (30).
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

calls=()  # the calls of the log's records and of the QSOs typed since
confirmed=0
RANDOM=7
runs="${ZELMONT_SIGNAL_RUNS:-30}"
for (( run = 1; run <= runs; run++ )); do
  sig="$(echo TERM HUP INT | cut -d' ' -f$(( run % 3 + 1 )))"
  what="run $run, SIG$sig"
  tmux_run_again
  to_entry_line
  tmux_keys M-F2 F1
  for (( q = RANDOM % 3 + 1; q > 0; q-- )); do
    calls+=("SP${run}R$q")
    tmux_type "SP${run}R$q"
    tmux_keys Enter Enter Enter
    tmux_type 1
    tmux_keys Enter
    tmux_type KR
    tmux_keys Enter
  done
  sleep "$(printf '0.%03d' $(( RANDOM % 250 )))"
  confirmed=$(( $(entry_number) - 1 ))
  ended=""
  if (( RANDOM % 5 == 0 )); then  # while the exit writes the files
    tmux_keys M-x
    tmux_wait_for "Jestes pewien" || tmux_fail "$what: no exit question"
    tmux_keys t
    sleep "$(printf '0.%03d' $(( RANDOM % 20 )))"
    ended=" or 0"
  fi
  kill "-$sig" "$TMUX_RUN_PID" 2>/dev/null
  tmux_wait_for "[run ended" || tmux_fail "$what: the logger did not end"
  status=$(( 128 + $(kill -l "$sig") ))
  tmux_screen | grep -qF -e "[run ended $status icanon]" \
    ${ended:+-e "[run ended 0 icanon]"} ||
    tmux_fail "$what: not ended by the signal$ended with the terminal restored"
  [ "$(last_level 0)" != 1 ] || tmux_fail "$what: the key line is left down"
  [ "$(last_level 1)" != 1 ] || tmux_fail "$what: PTT is left on"
  size="$(stat -c %s "$dir/SEND.LOG")"
  (( size % 72 == 0 )) || tmux_fail "$what: the .LOG is $size bytes"
  mapfile -t records < <(log_calls "$dir/SEND.LOG")
  for i in "${!records[@]}"; do
    (( i < 6 )) && continue  # the QSOs of the first part
    [ "${records[$i]}" = "${calls[$(( i - 6 ))]}" ] ||
      tmux_fail "$what: record $(( i + 1 )) is '${records[$i]}'"
  done
  (( ${#records[@]} >= confirmed )) ||
    tmux_fail "$what: $confirmed QSOs shown, ${#records[@]} in the .LOG"
  calls=("${calls[@]:0:$(( ${#records[@]} - 6 ))}")
done
echo "signals while sending, and $runs at random moments: ok"
