#!/usr/bin/env bash
# SIGTERM ends the logger with the terminal put back: the shell's own
# screen returns and the line discipline is cooked again.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
dir="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$dir"' EXIT

write_par "$dir/SIGTERM.PAR" SP9ABC
tmux_start "$dir" "echo BEFORE; '$bin' sigterm --sim-ports --no-sound; \
echo \"AFTER \$? \$(stty -a | grep -o -- '-\\?icanon' | head -1)\"; sleep 30"
tmux_wait_for "P O M O C" || tmux_fail "the logger did not start"
tmux_wait_gone "BEFORE" 1 || tmux_fail "the logger does not own the screen"
pkill -TERM -f "^$bin sigterm --sim-ports" || tmux_fail "no process to signal"
tmux_wait_for "AFTER" || tmux_fail "the logger did not end"
screen="$(tmux_screen)"
grep -q "^BEFORE" <<<"$screen" || tmux_fail "the shell's screen did not come back"
grep -q "AFTER 143 icanon" <<<"$screen" || tmux_fail "terminal not restored"
echo "signal restores the terminal: ok"
