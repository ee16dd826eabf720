#!/usr/bin/env bash
# A new contest typed in a real terminal: Polish letters in the address
# are kept as their base letters, the form's last question waits with the
# cursor behind it on row 25, and Home in the call field puts the cursor
# on the first character without ending the edit.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
dir="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$dir"' EXIT
cursor() { _tmux display -p -t "$TMUX_TEST_TARGET" '#{cursor_x},#{cursor_y}'; }

tmux_start "$dir" "'$bin' nowe --sim-ports --no-sound"
tmux_wait_for "Z  N  A  K" || tmux_fail "no form"
tmux_type "sp9abc"; tmux_keys Enter
tmux_type "Jan"; tmux_keys Enter
tmux_type "Kraków, ul. Żółta 5"; tmux_keys Enter
tmux_wait_for "KRAKOW, UL. ZOLTA 5" || tmux_fail "Polish letters not taken as base letters"
tmux_keys Enter
tmux_type "1"; tmux_keys Enter
tmux_type "2"; tmux_keys Enter
tmux_keys Enter
tmux_wait_for "CW PORT" || tmux_fail "no port menu"
tmux_keys Enter
tmux_type "test"; tmux_keys Enter
tmux_wait_for "<ENTER> = akceptuj" || tmux_fail "no final question"
sleep 0.2
[ "$(cursor)" = "74,24" ] || tmux_fail "cursor at $(cursor), not behind the question"
tmux_keys Enter
tmux_wait_for "P O M O C" || tmux_fail "no help pages"
tmux_keys Escape
tmux_wait_for "CZAS OK?" || tmux_fail "no clock dialog"
tmux_keys Escape
tmux_wait_gone "CZAS OK?" || tmux_fail "clock dialog stays"
tmux_type "sp9abc"
tmux_keys Home
tmux_type "d"
tmux_wait_for "DP9ABC" || tmux_fail "Home did not go to the first character"
[ "$(cursor)" = "14,9" ] || tmux_fail "cursor at $(cursor), not on the second character"
tmux_keys M-x
tmux_wait_for "Jestes pewien" || tmux_fail "no exit box"
tmux_type T
code="$(tmux_wait_exit)" || tmux_fail "the program did not end"
[ "$code" = 0 ] || tmux_fail "exit code $code"
[ "$(sed -n 4p "$dir/NOWE.PAR")" = $'KRAKOW, UL. ZOLTA 5\r' ] \
  || tmux_fail "line 4 of the .PAR: $(sed -n 4p "$dir/NOWE.PAR" | od -c | head -2)"
echo "form and call keys: ok"
