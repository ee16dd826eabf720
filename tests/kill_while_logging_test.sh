#!/usr/bin/env bash
# SIGKILL at random moments while QSOs are logged: after every kill the .LOG
# holds whole 72-byte records only, each record is a QSO that was typed, in
# order, every QSO whose next entry line had been drawn is there, and the
# next start loads the log (its entry line has the next number). One tmux
# pane runs the logger again and again, and each file check happens between
# two runs. Some kills come while the logger starts, some while the
# confirmed exit writes the .PAR and the .LOG anew: the .PAR stays whole
# too. ZELMONT_KILL_RUNS sets the number of kills (default 200).
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
runs="${ZELMONT_KILL_RUNS:-200}"
TMUX_TEST_POLL_MS=10
dir="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$dir"' EXIT
mkdir "$dir/contest"
log="$dir/contest/KILL.LOG"
write_par "$dir/contest/KILL.PAR" SP9ABC

# The n-th QSO's call: unique, so no QSO is a dupe.
call_of() {
  local n="$1" l="ABCDEFGHIJKLMNOPQRSTUVWXYZ"
  echo "SP$(( n % 10 ))${l:$(( n / 10 % 26 )):1}${l:$(( n / 260 % 26 )):1}K"
}

logged=0       # records in the .LOG after the last check
confirmed=0    # QSOs whose completion was on the screen before the kill
typed=0        # QSOs typed since the start: the file may hold up to these
kills_in_startup=0
kills_at_exit=0
temps_left=0   # temporary files found after kills (the next start removes them)
total=0        # QSOs found in the .LOG after the kills, over all runs
check_after_kill() {  # check_after_kill RUN
  local size; size="$(stat -c %s "$log" 2>/dev/null || echo 0)"
  (( size % 72 == 0 )) || tmux_fail "run $1: the .LOG is $size bytes"
  local n=$(( size / 72 )) i=0 c
  (( n >= confirmed )) || tmux_fail "run $1: $confirmed QSOs shown, $n in the .LOG"
  (( n <= typed )) || tmux_fail "run $1: $n records, only $typed QSOs typed"
  [ "$(tr -cd '\n' < "$dir/contest/KILL.PAR" | wc -c)" = 23 ] ||
    tmux_fail "run $1: the .PAR is not whole"
  while read -r c; do
    [ "$c" = "$(call_of $i)" ] || tmux_fail "run $1: record $(( i + 1 )) is '$c'"
    i=$(( i + 1 ))
  done < <(log_calls "$log")
  temps_left=$(( temps_left + $(find "$dir/contest" -name '*.tmp' | wc -l) ))
  total=$(( total + n - logged ))
  logged=$n confirmed=$n typed=$n
}

kill_run() {
  kill -KILL "$TMUX_RUN_PID" 2>/dev/null  # (an exit may have ended it)
  _tmux_poll 15 test ! -d "/proc/$TMUX_RUN_PID" || tmux_fail "no end"
}

tmux_start_again "$dir/contest" "$bin" kill --sim-ports --no-sound
RANDOM=13
for (( run = 1; run <= runs; run++ )); do
  if (( logged > 900 )); then  # stay below the 1000 QSOs of one log
    rm -f "$log"; logged=0 confirmed=0 typed=0
  fi
  tmux_run_again
  if (( RANDOM % 8 == 0 )); then  # a kill while the logger starts
    sleep "0.0$(( RANDOM % 10 ))"
    kill_run
    kills_in_startup=$(( kills_in_startup + 1 ))
    check_after_kill "$run"
    continue
  fi
  tmux_wait_for "P O M O C" || tmux_fail "run $run: no help pages"
  tmux_keys Escape
  tmux_wait_for "CZAS OK?" || tmux_fail "run $run: no clock dialog"
  tmux_keys Escape
  tmux_wait_gone "CZAS OK?" || tmux_fail "run $run: the clock dialog stays"
  # The start loaded the log: its entry line has the next number.
  _tmux_poll 15 eval '[ "$(entry_number)" = $(( logged + 1 )) ]' ||
    tmux_fail "run $run: the entry line is not $(( logged + 1 ))"
  # A kill during the exit's rewrite may leave a temporary file; the start
  # has removed it.
  stale="$(find "$dir/contest" -name '*.tmp')"
  [ -z "$stale" ] || tmux_fail "run $run: temporary files stay: $stale"
  for (( q = RANDOM % 4 + 1; q > 0; q-- )); do
    tmux_type "$(call_of $typed)"
    tmux_keys Enter Enter Enter
    tmux_type "$(( RANDOM % 900 + 1 ))"
    tmux_keys Enter
    tmux_type "KR"
    tmux_keys Enter
    typed=$(( typed + 1 ))
  done
  sleep "$(printf '0.%03d' $(( RANDOM % 250 )))"
  shown="$(entry_number)"
  if (( RANDOM % 6 == 0 )); then  # a kill while the exit writes the files
    tmux_keys M-x
    tmux_wait_for "Jestes pewien" || tmux_fail "run $run: no exit question"
    tmux_keys t
    sleep "$(printf '0.%03d' $(( RANDOM % 20 )))"
    kills_at_exit=$(( kills_at_exit + 1 ))
  fi
  kill_run
  confirmed=$(( shown - 1 ))
  check_after_kill "$run"
done
(( logged > 0 )) || tmux_fail "nothing was logged"
echo "$runs kills ($kills_in_startup while starting, $kills_at_exit while ending)," \
  "$total QSOs logged, $temps_left temporary files left by kills and removed: ok"
