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
#   broker_config DIR PORT     a mosquitto configuration in DIR/broker.conf:
#                              127.0.0.1:PORT, anonymous clients, persistence
#                              in DIR/broker/
#   broker_start DIR PORT      mosquitto (broker_bin) on it, its output in
#                              DIR/broker.out, until a client is not refused

server_pid=""
broker_bin="$(command -v mosquitto || echo /usr/sbin/mosquitto)"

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

broker_config() {  # broker_config DIR PORT
  mkdir -p "$1/broker"
  printf 'listener %s 127.0.0.1\nallow_anonymous true\npersistence true\npersistence_location %s/\n' \
    "$2" "$1/broker" > "$1/broker.conf"
}

# The broker listens and a client's connection is not refused.
broker_up() {  # broker_up DIR PORT
  mosquitto_sub -h 127.0.0.1 -p "$2" -t x -W 1 -C 1
  [ $? -ne 5 ] && grep -q "Opening ipv4 listen socket" "$1/broker.out"
}

broker_start() {  # broker_start DIR PORT
  server_start mosquitto "$1/broker.out" "broker_up '$1' '$2'" \
    "$broker_bin" -c "$1/broker.conf"
}
