#!/usr/bin/env bash
# An 80 x 24 terminal (tmux ignores resize requests): the screen is hidden
# behind a Polish message with the size needed and tmux's own advice, and
# keys typed meanwhile do nothing: a call typed blind and Alt-X with T
# leave the program running and the entry line empty once it fits.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
dir="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$dir"' EXIT

write_par "$dir/SMALL.PAR" SP9ABC
start_contest "$dir" small
tmux_resize 80 24
tmux_wait_for "Okno terminala jest za male: 80 x 24." \
  || tmux_fail "no message for 80 x 24"
screen="$(tmux_screen)"
for text in "Potrzeba co najmniej 80 x 25 (kolumn x wierszy)." \
            "tmux set status off" \
            "Klawisze nie dzialaja, dopoki okno jest za male."; do
  grep -qF -- "$text" <<<"$screen" || tmux_fail "no line '$text'"
done
tmux_keys Escape Escape
tmux_type "sp9xyz"
tmux_keys M-x
tmux_type T
sleep 0.5
tmux_resize 80 25
tmux_wait_for "P O M O C" || tmux_fail "the screen did not come back at 80 x 25"
tmux_keys Escape
tmux_wait_for "CZAS OK?" || tmux_fail "the keys typed blind were acted on"
tmux_keys Escape
tmux_wait_gone "CZAS OK?" || tmux_fail "clock dialog stays"
grep -q "SP9XYZ" <<<"$(tmux_screen)" && tmux_fail "the call typed blind was taken"
confirmed_exit
echo "small terminal: ok"
