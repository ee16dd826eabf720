#!/usr/bin/env bash
# Signals without a handler of their own before (SIGUSR1, SIGPIPE) end the
# logger with the terminal put back and the signal's status; a stop from
# the shell gives the terminal back and fg takes it again, raw and redrawn;
# SIGTTIN and SIGTTOU stop it as SIGTSTP does, the key lines released, and
# a job continued with bg (with and without stty tostop) keys and draws
# nothing until fg, and the sending the stop interrupted is cut short, so
# nothing comes back keyed after fg;
# a terminal that goes away without a SIGHUP ends the program.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
dir="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$dir"' EXIT

running() { pgrep -f "^$bin $1 " >/dev/null; }
wait_ended() {  # wait_ended NAME: up to 10 s
  for _ in $(seq 200); do running "$1" || return 0; sleep 0.05; done
  return 1
}

# Each signal: the shell's screen and a cooked terminal come back.
for sig in USR1 PIPE; do
  name="sig$(tr 'A-Z' 'a-z' <<<"$sig")"
  write_par "$dir/${name^^}.PAR" SP9ABC
  tmux_start "$dir" "echo BEFORE; '$bin' $name --sim-ports --no-sound; \
echo \"AFTER \$? \$(stty -a | grep -o -- '-\\?icanon' | head -1)\"; sleep 30"
  tmux_wait_for "P O M O C" || tmux_fail "$sig: the logger did not start"
  pkill "-$sig" -f "^$bin $name --sim-ports" || tmux_fail "$sig: no process"
  tmux_wait_for "AFTER" || tmux_fail "$sig: the logger did not end"
  status=$(( 128 + $(kill -l "$sig") ))
  tmux_screen | grep -q "AFTER $status icanon" ||
    tmux_fail "$sig: not ended by the signal with the terminal restored"
  tmux_screen | grep -q "^BEFORE" || tmux_fail "$sig: the shell's screen is gone"
  tmux_kill
done

# Job control in an interactive shell.
write_par "$dir/JOBS.PAR" SP9ABC
tmux_start "$dir" "PS1='shell> ' bash --norc --noprofile -i"
tmux_wait_for "shell>" || tmux_fail "no shell"
tmux_type "'$bin' jobs --sim-ports --no-sound --key-trace '$dir/trace.txt'"
tmux_keys Enter
to_entry_line
# A CQ being sent when the stop comes: the key line must not stay down.
tmux_keys F1
for _ in $(seq 100); do
  [ "$(wc -l < "$dir/trace.txt")" -ge 4 ] && break
  sleep 0.05
done
[ "$(wc -l < "$dir/trace.txt")" -ge 4 ] || tmux_fail "F1 does not key"
tmux_type "sp1abc"
tmux_wait_for "SP1ABC" || tmux_fail "the call is not typed"
# Raw keys make no signals, so the stop comes from outside, as from
# another shell or a window manager's job control.
pkill -TSTP -f "^$bin jobs " || tmux_fail "no process to stop"
tmux_wait_for "Stopped" || tmux_fail "the logger did not stop"
# The last change of every line while stopped is to 0 (released).
down="$(awk '{ last[$2 " " $3] = $4 } END { for (l in last) if (last[l] != 0) print l }' "$dir/trace.txt")"
[ -z "$down" ] || tmux_fail "a line stays keyed while stopped: $down"
tmux_type "stty -a | grep -o -- '-\\?icanon' | head -1"
tmux_keys Enter
tmux_wait_for "^icanon" 5 2>/dev/null
tmux_screen | grep -qx "icanon" || tmux_fail "the terminal is not cooked while stopped"
tmux_type "fg"
tmux_keys Enter
tmux_wait_for "SP1ABC" || tmux_fail "no redraw after fg"
tmux_wait_gone "Stopped" || tmux_fail "the shell's lines stay on the screen"
# Raw again: Enter moves on to the report, and a typed QSO is logged.
tmux_keys Enter Enter Enter
tmux_type "1"
tmux_keys Enter
tmux_type "kr"
tmux_keys Enter
for _ in $(seq 100); do
  [ "$(stat -c %s "$dir/JOBS.LOG" 2>/dev/null)" = 72 ] && break
  sleep 0.05
done
[ "$(stat -c %s "$dir/JOBS.LOG" 2>/dev/null)" = 72 ] || tmux_fail "no QSO logged after fg"

# The terminal's own stop signals, and a stopped job continued with bg,
# each while F1 keys: the lines stay released, and nothing is keyed or
# drawn, until fg.
pid="$(pgrep -f "^$bin jobs ")" || tmux_fail "no process"
frame="UTC════ZNAK"
trace_lines() { wc -l < "$dir/trace.txt"; }
key_down() { awk '$2 == "COM2" && $3 == 0 { l = $4 } END { exit l != 1 }' "$dir/trace.txt"; }
stopped() { [[ "$(ps -o stat= -p "$pid")" == T* ]]; }
released() {
  local down
  down="$(awk '{ last[$2 " " $3] = $4 } END { for (l in last) if (last[l] != 0) print l }' "$dir/trace.txt")"
  [ -z "$down" ] || tmux_fail "$1: a line stays keyed: $down"
}
stop_at_key_down() {  # stop_at_key_down SIGNAL
  tmux_keys F1
  _tmux_poll 5 key_down || tmux_fail "$1: F1 does not key"
  kill "-$1" "$pid"
  _tmux_poll 5 stopped || tmux_fail "$1: the logger did not stop"
  tmux_wait_gone "$frame" || tmux_fail "$1: the screen stays"
  released "$1"
}
to_foreground() {  # to_foreground CASE: fg redraws, the stop cut the sending
  local lines
  lines="$(trace_lines)"
  tmux_type "fg"
  tmux_keys Enter
  tmux_wait_for "$frame" || tmux_fail "$1: no redraw after fg"
  sleep 0.5
  tail -n +$((lines + 1)) "$dir/trace.txt" | awk '$4 == 1 { bad = 1 } END { exit bad }' ||
    tmux_fail "$1: keyed again after fg: $(tail -n +$((lines + 1)) "$dir/trace.txt")"
  released "$1: after fg"
}
for sig in TTIN TTOU; do
  stop_at_key_down "$sig"
  lines="$(trace_lines)"
  sleep 0.5
  [ "$(trace_lines)" = "$lines" ] || tmux_fail "$sig: keyed while stopped"
  to_foreground "$sig"
done
for mode in tostop -tostop; do
  stop_at_key_down TSTP
  lines="$(trace_lines)"
  tmux_type "stty $mode; bg"
  tmux_keys Enter
  _tmux_poll 5 eval '! stopped' || tmux_fail "$mode: bg did not continue it"
  sleep 1
  [ "$(trace_lines)" = "$lines" ] ||
    tmux_fail "stty $mode, bg: keyed in the background: $(tail -n +$((lines + 1)) "$dir/trace.txt")"
  tmux_screen | grep -q "$frame" && tmux_fail "stty $mode, bg: draws in the background"
  stopped && tmux_fail "stty $mode, bg: stopped again"
  to_foreground "stty $mode, bg"
done
tmux_keys M-x
tmux_wait_for "Jestes pewien" || tmux_fail "no exit question after fg"
tmux_keys t
wait_ended jobs || tmux_fail "the logger did not end"
tmux_kill

# A session of its own: no SIGHUP when the pane closes, only end of input.
write_par "$dir/HUP.PAR" SP9ABC
tmux_start "$dir" "setsid -w '$bin' hup --sim-ports --no-sound"
tmux_wait_for "P O M O C" || tmux_fail "the logger did not start in its session"
tmux_kill
wait_ended hup || { pkill -KILL -f "^$bin hup "; echo "FAIL: runs on without a terminal" >&2; exit 1; }
[ -e "$dir/HUP.LCK" ] && { echo "FAIL: the lock stays after the hang-up" >&2; exit 1; }
echo "signals and job control: ok"
