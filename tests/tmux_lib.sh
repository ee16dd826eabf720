# Helpers for end-to-end tests of the built program in a real terminal:
# a detached tmux session of 80 x 25 on a private socket, keys sent with
# send-keys, the screen read with capture-pane. Source this file; the
# session is killed when the script exits (a script that sets its own EXIT
# trap calls tmux_kill in it).
#
#   tmux_start DIR COMMAND     run COMMAND (one shell string) in DIR
#   tmux_keys KEY...           send keys in tmux's names (Enter, F1, M-x, C-Left)
#   tmux_type TEXT             type TEXT literally
#   tmux_wait_for TEXT [SECS]  wait until TEXT is on the screen (default 15 s)
#   tmux_wait_gone TEXT [SECS] wait until TEXT has left the screen
#   tmux_screen                the screen as text; tmux_screen_colors with
#                              the colours as escape sequences
#   tmux_wait_exit [SECS]      wait for COMMAND to end; prints its exit code
#                              (or "signal N")
#   tmux_resize COLS ROWS      resize the window
#   tmux_start_again DIR COMMAND [ARG...]
#                              a pane whose shell runs COMMAND once for each
#                              tmux_run_again, then prints "[run ended
#                              STATUS icanon]" ("-icanon": left raw); between
#                              runs no program runs, so files can be checked
#   tmux_run_again             clear the screen and start the next run; sets
#                              TMUX_RUN_PID
#   tmux_kill                  end the session (also done on exit)
#   tmux_fail MESSAGE          print MESSAGE and the screen, exit 1

TMUX_TEST_SOCKET="zelmont-test-$$-$RANDOM"
TMUX_TEST_TARGET="test:0.0"
TMUX_TEST_CONF="${TMPDIR:-/tmp}/$TMUX_TEST_SOCKET.conf"
TMUX_TEST_PIDFILE="${TMPDIR:-/tmp}/$TMUX_TEST_SOCKET.pid"
trap tmux_kill EXIT

_tmux() { tmux -L "$TMUX_TEST_SOCKET" -f "$TMUX_TEST_CONF" "$@"; }

tmux_start() {
  local dir="$1" command="$2"
  command -v tmux >/dev/null || { echo "tmux is needed for this test" >&2; exit 1; }
  # The options hold from the server's start, so the pane is 80 x 25 (no
  # status line) from the first moment. The pane stays after the command
  # ends, so its last screen and exit code can still be read. TERM inside
  # is tmux's default unless TMUX_TEST_TERM names another.
  {
    echo "set-option -g escape-time 10"
    echo "set-option -g status off"
    echo "set-option -g remain-on-exit on"
    [ -n "$TMUX_TEST_TERM" ] && echo "set-option -g default-terminal $TMUX_TEST_TERM"
  } > "$TMUX_TEST_CONF"
  # tmux 3.3 sometimes marks a pane dead without ever reaping its process,
  # so the exit status is not taken from tmux: the shell prints it after
  # the command, on the screen that stays.
  _tmux new-session -d -s test -x 80 -y 25 -c "$dir" \
    "( $command ); printf '\\n[exit status %s]\\n' \"\$?\""
}

tmux_keys() { _tmux send-keys -t "$TMUX_TEST_TARGET" "$@"; }
tmux_type() { _tmux send-keys -t "$TMUX_TEST_TARGET" -l "$1"; }
tmux_screen() { _tmux capture-pane -p -t "$TMUX_TEST_TARGET"; }
tmux_screen_colors() { _tmux capture-pane -p -e -t "$TMUX_TEST_TARGET"; }
tmux_resize() { _tmux resize-window -t test -x "$1" -y "$2"; }

# Polls every 50 ms (TMUX_TEST_POLL_MS sets another step), at least once;
# returns 1 (quietly) when the time is up.
_tmux_poll() {  # _tmux_poll SECS CONDITION...
  local step="${TMUX_TEST_POLL_MS:-50}"
  local tries=$(( ${1:-15} * 1000 / step )) pause
  pause="$(printf '0.%03d' "$step")"
  shift
  while :; do
    "$@" && return 0
    (( --tries > 0 )) || return 1
    sleep "$pause"
  done
}

_tmux_shows() { tmux_screen | grep -qF -- "$1"; }
_tmux_lacks() { ! _tmux_shows "$1"; }
_tmux_status() { tmux_screen | sed -n 's/^\[exit status \([0-9]*\)\]$/\1/p' | tail -1; }
_tmux_dead() { [ -n "$(_tmux_status)" ]; }

tmux_wait_for() { _tmux_poll "${2:-15}" _tmux_shows "$1"; }
tmux_wait_gone() { _tmux_poll "${2:-15}" _tmux_lacks "$1"; }

# A status above 128 is the shell's report of a signal.
tmux_wait_exit() {
  _tmux_poll "${1:-15}" _tmux_dead || return 1
  local status; status="$(_tmux_status)"
  if (( status > 128 )); then echo "signal $(( status - 128 ))"; else echo "$status"; fi
}

tmux_start_again() {
  local dir="$1" words
  shift
  words="$(printf '%q ' bash "$(dirname "${BASH_SOURCE[0]}")/tmux_rerun.sh" \
           "$TMUX_TEST_SOCKET" "$TMUX_TEST_PIDFILE" "$@")"
  tmux_start "$dir" "$words"
}

_tmux_run_started() { [ -s "$TMUX_TEST_PIDFILE" ]; }
tmux_run_again() {
  rm -f "$TMUX_TEST_PIDFILE"
  # A clean screen, so that what the last run left is not read as this one's.
  _tmux send-keys -R -t "$TMUX_TEST_TARGET" \; clear-history -t "$TMUX_TEST_TARGET"
  _tmux wait-for -S go
  _tmux_poll 15 _tmux_run_started || tmux_fail "the program was not started"
  TMUX_RUN_PID="$(cat "$TMUX_TEST_PIDFILE")"
}

tmux_kill() {
  [ -f "$TMUX_TEST_CONF" ] || return 0
  _tmux kill-server 2>/dev/null
  rm -f "$TMUX_TEST_CONF" "$TMUX_TEST_PIDFILE"
}

tmux_fail() {
  echo "FAIL: $*" >&2
  echo "--- screen ---" >&2
  tmux_screen >&2
  exit 1
}
