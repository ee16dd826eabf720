# Checks the tmux helpers themselves with a small shell command: the
# terminal's size, typed keys, waiting for text, and the exit code.
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"

dir="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$dir"' EXIT
echo 'file here' > "$dir/marker.txt"

tmux_start "$dir" 'echo "size:$(tput cols)x$(tput lines)"; cat marker.txt;
  read -r -p "name? " x; echo "got:$x"; exit 3' || tmux_fail "tmux did not start"
tmux_wait_for "name?" || tmux_fail "no prompt"
tmux_screen | grep -qx "size:80x25" || tmux_fail "terminal is not 80 x 25"
tmux_screen | grep -qx "file here" || tmux_fail "command ran in the wrong directory"
# A text that is not there is not found, and the wait gives up in time.
tmux_wait_for "got:" 0 && tmux_fail "text found before it was typed"
tmux_type "SP9 ABC"
tmux_keys Enter
tmux_wait_for "got:SP9 ABC" || tmux_fail "typed line not echoed"
tmux_wait_gone "name?" 1 && tmux_fail "the prompt went away"
status="$(tmux_wait_exit)" || tmux_fail "command did not end"
[ "$status" = 3 ] || tmux_fail "exit code $status, expected 3"
echo "tmux helpers ok"
