#!/usr/bin/env bash
# Each screen update reaches the terminal in one write: with a QSO typed and
# logged, the program never writes to the terminal twice without waiting
# for a key or for time in between. Skipped where strace cannot trace.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
dir="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$dir"' EXIT
command -v strace >/dev/null || { echo "strace is needed; skipped"; exit 0; }
strace -o /dev/null true 2>/dev/null || { echo "strace cannot trace here; skipped"; exit 0; }

write_par "$dir/ONE.PAR" SP9ABC
# The leak checker of a sanitized build cannot run under ptrace.
tmux_start "$dir" "ASAN_OPTIONS=detect_leaks=0 strace -y -o '$dir/trace' -e trace=write,poll '$bin' one --sim-ports --no-sound"
to_entry_line
for i in 1 2; do
  tmux_type "sp${i}abc"; tmux_keys Enter Enter Enter
  tmux_type "$i"; tmux_keys Enter
  tmux_type "kr"; tmux_keys Enter
done
tmux_wait_for "SP2ABC" || tmux_fail "no QSO"
confirmed_exit

# The terminal's writes and the polls between them, from the first wait for
# a key (start-up sets the terminal's modes in writes of their own) to the
# last one (the exit writes its own texts).
sed -n '/^poll(/p; /^write(1<\/dev\/pts/p' "$dir/trace" > "$dir/calls"
first=$(grep -n '^poll(.*eventfd' "$dir/calls" | head -1 | cut -d: -f1)
last=$(grep -n '^poll' "$dir/calls" | tail -1 | cut -d: -f1)
[ -n "$first" ] || tmux_fail "no wait for a key traced"
sed -n "${first},${last}p" "$dir/calls" > "$dir/loop"
writes=$(grep -c '^write' "$dir/loop")
[ "$writes" -ge 8 ] || tmux_fail "only $writes terminal writes traced"
twice=$(awk '/^write/ { if (w) n++; w = 1; next } { w = 0 } END { print n + 0 }' \
  "$dir/loop")
[ "$twice" = 0 ] ||
  tmux_fail "$twice screen updates in more than one write, of $writes writes"
echo "$writes terminal writes for two QSOs"
