#!/usr/bin/env bash
# TERM values a new user meets: dumb is refused with a clear message and
# nothing drawn; an unknown TERM works when the terminal answers as a VT
# (here tmux); an unknown TERM that gets no answer is refused naming the
# package with its terminfo; TERM=linux and vt100 leave a clear screen at exit.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
dir="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$dir"' EXIT
write_par "$dir/TYPES.PAR" SP9ABC
# A message may have scrolled up when the pane ended, and wrapped.
whole_screen() { _tmux capture-pane -p -J -S -100 -t "$TMUX_TEST_TARGET"; }

# dumb
tmux_start "$dir" "TERM=dumb '$bin' types --sim-ports --no-sound"
code="$(tmux_wait_exit)" || tmux_fail "TERM=dumb did not end"
[ "$code" = 1 ] || tmux_fail "TERM=dumb: exit code $code"
screen="$(whole_screen)"
grep -qF "TERM=dumb: ten terminal nie umie ustawiac kursora" <<<"$screen" \
  || tmux_fail "TERM=dumb: no message"
grep -qE "╔|P O M O C|\[\?|;[0-9]+[Hm]" <<<"$screen" && tmux_fail "TERM=dumb: drawn on"
tmux_kill

# unknown, answered by tmux as a VT: xterm-256color stands in
tmux_start "$dir" "TERM=zelmont-unknown-term '$bin' types --sim-ports --no-sound"
tmux_wait_for "P O M O C" || tmux_fail "unknown TERM: the logger did not start"
tmux_keys Escape
tmux_wait_for "CZAS OK?" || tmux_fail "unknown TERM: no clock dialog"
tmux_keys Escape M-x
tmux_wait_for "Jestes pewien" || tmux_fail "unknown TERM: no exit box"
tmux_type T
code="$(tmux_wait_exit)" || tmux_fail "unknown TERM: the program did not end"
[ "$code" = 0 ] || tmux_fail "unknown TERM: exit code $code"
tmux_kill

# unknown, and no answer: script's terminal has nobody behind it
tmux_start "$dir" "script -qec \"TERM=xterm-kitty '$bin' types --sim-ports --no-sound\" /dev/null < /dev/null"
code="$(tmux_wait_exit)" || tmux_fail "unanswered TERM did not end"
[ "$code" = 1 ] || tmux_fail "unanswered TERM: exit code $code"
screen="$(whole_screen)"
grep -qF "nieznany typ terminala TERM=xterm-kitty" <<<"$screen" \
  || tmux_fail "unanswered TERM: no message"
grep -qF "sudo apt install kitty-terminfo" <<<"$screen" \
  || tmux_fail "unanswered TERM: the package is not named"
tmux_kill

# linux and vt100: no alternate screen, so the screen is cleared at exit;
# vt100 pads its clear with "$<50>", which only tputs may interpret
cleared_at_exit() {  # cleared_at_exit TERM
  tmux_start "$dir" "TERM=$1 '$bin' types --sim-ports --no-sound; echo AFTER; sleep 30"
  tmux_wait_for "P O M O C" || tmux_fail "TERM=$1: the logger did not start"
  tmux_keys Escape
  tmux_wait_for "CZAS OK?" || tmux_fail "TERM=$1: no clock dialog"
  tmux_keys Escape M-x
  tmux_wait_for "Jestes pewien" || tmux_fail "TERM=$1: no exit box"
  tmux_type T
  tmux_wait_for "AFTER" || tmux_fail "TERM=$1: the program did not end"
  screen="$(tmux_screen)"
  grep -qE "ZAKONCZ|ZNAK|Jestes" <<<"$screen" && tmux_fail "TERM=$1: the screen stays"
  [[ "$(head -1 <<<"$screen")" == AFTER* ]] || tmux_fail "TERM=$1: not cleared"
  tmux_kill
}
cleared_at_exit linux
cleared_at_exit vt100
echo "terminal types: ok"
