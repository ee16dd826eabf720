#!/usr/bin/env bash
# The help pages in a real terminal: shown first at start-up, paged with
# PgDn and PgUp, and closed with Esc leaving the screen whole; Alt-H and the
# word POMOC open them again and Esc gives back exactly the screen before.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
dir="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$dir"' EXIT

# The screen with the running clock's digits masked.
steady_screen() { tmux_screen | sed '1s/[0-9][0-9]:[0-9][0-9]:[0-9][0-9]/--:--:--/'; }
clock_shown() { steady_screen | head -1 | grep -qF -- "--:--:--"; }

write_par "$dir/HELP.PAR" SP9ABC
start_contest "$dir" help
tmux_wait_for "P O M O C" || tmux_fail "no help pages at start-up"
screen="$(tmux_screen)"
[[ "$(sed -n 2p <<<"$screen")" == *"  K O M E N D Y :             STRONA 1"* ]] \
  || tmux_fail "the first page does not begin with its heading"
grep -qF "DZWnnn,/DZW      -  podklad CW wlacz / wylacz (nnn = ton)" <<<"$screen" \
  || tmux_fail "no DZW line"
grep -qF "ESC,PgUp,PgDn,↑,↓" <<<"$screen" || tmux_fail "no arrows in the heading"
grep -qF ".FIL" <<<"$screen" && tmux_fail "line 24 shown on the first page"

tmux_keys PgDn
tmux_wait_for ".FIL" || tmux_fail "PgDn does not move to line 24"
tmux_keys PgDn
tmux_wait_for "zapisz QSO + F3" || tmux_fail "the second PgDn does not reach the end"
screen="$(tmux_screen)"
[[ "$(sed -n 2p <<<"$screen")" == *"PgUp,PgDn          -  zmiana strony"* ]] \
  || tmux_fail "the last position does not start at line 27"
tmux_keys Down
sleep 0.3
[[ "$(tmux_screen | sed -n 2p)" == *"PgUp,PgDn          -  zmiana strony"* ]] \
  || tmux_fail "Down at the last position moved"
# PgUp from the last position goes back 23 lines, to line 4; the next one
# returns to the first page.
tmux_keys PgUp
tmux_wait_for "COM1..4,LPT1..2  -  skieruj" || tmux_fail "PgUp does not go back 23 lines"
[[ "$(tmux_screen | sed -n 2p)" == *"COM1..4,LPT1..2"* ]] \
  || tmux_fail "PgUp from the last position does not show line 4 first"
tmux_keys PgUp
tmux_wait_for "STRONA 1" || tmux_fail "PgUp does not return to the first page"

tmux_keys Escape
tmux_wait_for "CZAS OK?" || tmux_fail "no clock dialog after the help"
tmux_wait_gone "P O M O C" 2 || tmux_fail "the help stays"
screen="$(tmux_screen)"
for text in " Czas -" "Alt-H   POMOC" "Z A W O D Y   Z E L M O N T   ver 2.52" \
  "P L I K    :  HELP" "Z N A K    :  SP9ABC" "UTC════ZNAK"; do
  grep -qF -- "$text" <<<"$screen" || tmux_fail "'$text' missing after the help"
done
tmux_keys Escape
tmux_wait_gone "CZAS OK?" || tmux_fail "clock dialog stays"

_tmux_poll 5 clock_shown || tmux_fail "no clock"
before="$(steady_screen)"
tmux_keys M-h
tmux_wait_for "P O M O C" || tmux_fail "Alt-H shows no help"
tmux_keys Escape
tmux_wait_gone "P O M O C" || tmux_fail "Esc does not close the help"
sleep 0.3
[ "$(steady_screen)" = "$before" ] || {
  diff <(echo "$before") <(steady_screen) >&2
  tmux_fail "the screen after Alt-H and Esc differs"
}

tmux_type POMOC
tmux_keys Enter
tmux_wait_for "P O M O C" || tmux_fail "the word POMOC shows no help"
tmux_keys Escape
tmux_wait_gone "P O M O C" || tmux_fail "Esc does not close the help"
sleep 0.3
[ "$(steady_screen)" = "$before" ] || {
  diff <(echo "$before") <(steady_screen) >&2
  tmux_fail "the screen after POMOC and Esc differs"
}

confirmed_exit
echo "help pages: ok"
