#!/usr/bin/env bash
# Without a contest name the existing contests are listed, sorted without
# regard to case; Esc at the name prompt ends the program creating nothing.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
dir="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$dir"' EXIT
write_par "$dir/beta.par" SP9ABC
write_par "$dir/ALFA.PAR" SP9ABC
write_par "$dir/Gamma.PAR" SP9ABC

tmux_start "$dir" "'$bin' --sim-ports --no-sound"
tmux_wait_for "Wpisz nazwe pliku zawodow" || tmux_fail "no name prompt"
grep -qE "ALFA +BETA +GAMMA" <<<"$(tmux_screen)" || tmux_fail "names not in order"
tmux_type "NOWE"
tmux_keys Escape
code="$(tmux_wait_exit)" || tmux_fail "Esc did not end the program"
[ "$code" = 0 ] || tmux_fail "exit code $code"
[ "$(ls "$dir" | sort | tr '\n' ' ')" = "ALFA.PAR Gamma.PAR beta.par " ] \
  || tmux_fail "files were created: $(ls "$dir")"
echo "name prompt: ok"
