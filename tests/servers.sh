# A server for an end-to-end test, on 127.0.0.1 and a port no one listens
# on, started in the background and stopped again. Source it after
# tmux_lib.sh; a script with its own EXIT trap calls server_stop in it.
#
#   free_port                  a TCP port of 127.0.0.1 that is free now
#   server_start NAME OUT READY COMMAND...
#                              COMMAND in the background, its output in the
#                              file OUT, until READY (a shell command)
#                              succeeds: polled every 50 ms, 5 s at the
#                              most, then the test fails naming NAME
#   server_stop                ends the server and waits for it to be gone

server_pid=""

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

server_start() {  # server_start NAME OUT READY COMMAND...
  local name="$1" out="$2" ready="$3"
  shift 3
  "$@" >"$out" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do
    eval "$ready" >/dev/null 2>&1 && return
    sleep 0.05
  done
  tmux_fail "$name did not start"
}

server_stop() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  server_pid=""
}
