#!/usr/bin/env bash
# What start-up refuses, before the terminal is taken over and without
# changing a file: FIFOs, devices, dangling and looping links, a log longer
# than the table, trace files over contest files, names no DOS file could
# have, and a second copy on a contest that is open. The first copy's lock
# dies with it. Rules that need a missing .DXC end with their message left
# on the screen.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
dir="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$dir"' EXIT
cd "$dir" || exit 1

fail() { echo "FAIL: $*" >&2; exit 1; }
snapshot() {  # names, sizes, times, and the contents of the small files
  ls -lA --time-style=+%s.%N "$dir"; stat -c %Y.%y "$dir"
  find "$dir" -maxdepth 1 -type f -size -1M -exec md5sum {} +
}

# expect CODE TEXT ARGS...: the program, run without a terminal, ends with
# CODE and TEXT on standard error, within 5 s, and changes no file.
expect() {
  local code="$1" text="$2"; shift 2
  local before after out status
  before="$(snapshot)"
  out="$(timeout 5 "$bin" "$@" </dev/null 2>&1)"; status=$?
  after="$(snapshot)"
  [ "$status" = "$code" ] || fail "$*: exit $status, not $code: $out"
  grep -qF -- "$text" <<<"$out" || fail "$*: no '$text' in: $out"
  [ "$before" = "$after" ] || fail "$*: files changed: $(diff <(echo "$before") <(echo "$after"))"
}

for name in FIFO ZERO DANG LOOP BIG PART; do write_par "$name.PAR" SP9ABC; done
mkfifo FIFO.LOG
ln -s /dev/zero ZERO.LOG
ln -s nowhere DANG.LOG
rm LOOP.PAR && ln -s LOOP.PAR LOOP.PAR
truncate -s 2G BIG.LOG             # sparse: nothing of it may be read
{ write_qso 1 SP1AAA; printf 'half'; } > PART.LOG

expect 5 "Runtime error 5 FIFO.LOG: is a FIFO" fifo
expect 5 "Runtime error 5 ZERO.LOG: is a device" zero
expect 5 "Runtime error 5 DANG.LOG: is a link to a file that does not exist" dang
expect 5 "Runtime error 5 LOOP.PAR: is a link that loops" loop
expect 100 "Runtime error 100 BIG.LOG: record 1001" big
expect 100 "Runtime error 100 PART.LOG: incomplete record at byte 72" part

write_par SPDX.PAR SP9ABC
write_qso 1 SP1AAA > SPDX.LOG
expect 2 "--key-trace SPDX.LOG: to plik zawodow" spdx --sim-ports --key-trace SPDX.LOG
expect 2 "--key-trace ./spdx.log: to plik zawodow" spdx --sim-ports --key-trace ./spdx.log
ln -s "$dir/SPDX.LOG" "$dir/../zelmont-trace-link-$$"
expect 2 "to plik zawodow" spdx --sim-ports --key-trace "$dir/../zelmont-trace-link-$$"
rm -f "$dir/../zelmont-trace-link-$$"
expect 2 "--key-trace /dev/null: to nie zwykly plik (is a device" spdx --sim-ports --key-trace /dev/null
expect 2 "Nazwa: 1-8 znakow" spdx2026ssb
expect 2 "Nazwa: 1-8 znakow" "$(printf 'za\xbf\xf3\xb3')"

# A second copy on an open contest.
start_contest "$dir" spdx
tmux_wait_for "P O M O C" || tmux_fail "the first copy did not start"
expect 5 "zawody SPDX sa juz otwarte w innej kopii programu (SPDX.LCK: proces" spdx --sim-ports
expect 5 "zawody SPDX sa juz otwarte" SpDx --sim-ports
# Killed without any cleanup, the first copy leaves no lock behind.
pkill -KILL -f "^$bin spdx --sim-ports --no-sound" || fail "no first copy"
# (SIGKILL leaves the pane raw, so its exit line cannot be read.)
for _ in $(seq 100); do
  pgrep -f "^$bin spdx --sim-ports --no-sound" >/dev/null || break
  sleep 0.05
done
tmux_kill
start_contest "$dir" spdx
tmux_wait_for "P O M O C" || tmux_fail "a new copy is refused after a crash"
to_entry_line
confirmed_exit
[ -e SPDX.LCK ] && fail "the lock file stays after the exit"
# Rules that need a .DXC that is missing: the program ends with its three
# lines, which stay on the terminal's own screen after the exit.
tmux_kill
write_par "NODXC.PAR" SP9ABC
printf 'pole_mnoznika=dxcc\r\n' > NODXC.CFG
start_contest "$dir" nodxc
code="$(tmux_wait_exit)" || tmux_fail "no end without the .DXC"
[ "$code" = 0 ] || tmux_fail "without the .DXC: exit code $code"
for line in 'Pole mnoznika skonfigurowano jako "DXCC" (patrz NODXC.CFG)' \
    'W tym wypadku niezbedny jest plik NODXC.DXC ktorego brak!' \
    'Wykonanie programu przerwane!'; do
  # (tmux's dead-pane line may have scrolled the first one into the history)
  _tmux capture-pane -p -S -25 -t "$TMUX_TEST_TARGET" | grep -qxF -- "$line" ||
    tmux_fail "without the .DXC: no '$line'"
done
echo "start-up refusals: ok"
