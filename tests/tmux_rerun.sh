# The pane's side of tmux_start_again (tmux_lib.sh): runs the command once
# each time the test signals the tmux channel "go", from a process whose pid
# it writes first.
# Usage: bash tmux_rerun.sh SOCKET PIDFILE COMMAND [ARG...]
socket="$1" pidfile="$2"
shift 2
while tmux -L "$socket" wait-for go; do
  # Keys typed ahead for a killed run are dropped, and the terminal is
  # cooked again, so each run finds it as a shell leaves it.
  stty -icanon -echo min 0 time 0; cat > /dev/null; stty sane
  sh -c 'echo $$ > "$0"; exec "$@"' "$pidfile" "$@"
  status=$?
  printf '\n[run ended %s %s]\n' "$status" \
    "$(stty -a | grep -o -- '-\?icanon' | head -1)"
done
