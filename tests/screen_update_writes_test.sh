#!/usr/bin/env bash
# Screen updates reach the terminal in as few writes as they can: each in
# one write, never two without a wait for a key or for time in between,
# and keys that come within a frame drawn together, so that a QSO whose
# keys arrive at once costs at most 3 writes from its first key to its
# record on the screen. Skipped where strace cannot trace.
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
tmux_start "$dir" "ASAN_OPTIONS=detect_leaks=0 strace -y -o '$dir/trace' -e trace=write,poll,read '$bin' one --sim-ports --no-sound"
to_entry_line

# Two QSOs typed as an operator types them, a few keys at a time; then
# three whose keys all come at once, as from a fast typist or a macro
# program.
for i in 1 2; do
  tmux_type "sp${i}abc"; tmux_keys Enter Enter Enter
  tmux_type "$i"; tmux_keys Enter
  tmux_type "kr"; tmux_keys Enter
  tmux_wait_for "RAZEM    $i " || tmux_fail "QSO $i not logged"
done
t="$TMUX_TEST_TARGET"
for i in 3 4 5; do
  _tmux send-keys -t "$t" -l "sp${i}abc" \; send-keys -t "$t" Enter Enter Enter \; \
    send-keys -t "$t" -l "$i" \; send-keys -t "$t" Enter \; \
    send-keys -t "$t" -l kr \; send-keys -t "$t" Enter
  tmux_wait_for "RAZEM    $i " || tmux_fail "QSO $i not logged"
done
tmux_wait_for "SP5ABC" || tmux_fail "no QSO"
confirmed_exit

# The terminal's writes, the reads of keys and the polls between them,
# from the first wait for a key (start-up sets the terminal's modes in
# writes of their own) to the last one (the exit writes its own texts).
sed -n '/^poll(/p; /^read(0</p; /^write(1<\/dev\/pts/p' "$dir/trace" > "$dir/calls"
first=$(grep -n '^poll(.*eventfd' "$dir/calls" | head -1 | cut -d: -f1)
last=$(grep -n '^poll' "$dir/calls" | tail -1 | cut -d: -f1)
[ -n "$first" ] || tmux_fail "no wait for a key traced"
sed -n "${first},${last}p" "$dir/calls" > "$dir/loop"
writes=$(grep -c '^write' "$dir/loop")
[ "$writes" -ge 5 ] || tmux_fail "only $writes terminal writes traced"
twice=$(awk '/^write/ { if (w) n++; w = 1; next } /^poll/ { w = 0 } END { print n + 0 }' \
  "$dir/loop")
[ "$twice" = 0 ] ||
  tmux_fail "$twice screen updates in more than one write, of $writes writes"

# Writes per QSO: from the read of its call to that of the next call (or
# of the exit's Alt-X), the clock's updates meanwhile included. A burst of
# keys is drawn once, however many keys, fields and panels it changes.
# Keys sent by separate tmux commands come a few milliseconds apart, and a
# frame takes several of them, so the first two take fewer writes than
# their six sends (how many depends on the machine's load: only shown).
per_qso=$(awk '
  /^read\(0.*"sp[0-9]abc/ { q++ }
  /^read\(0.*"\\33x"/ { q = 0 }
  /^write/ { if (q) n[q]++ }
  END { for (i = 1; i <= 5; i++) printf "%d ", n[i] }' "$dir/loop")
echo "terminal writes per QSO: $per_qso"
read -r -a counts <<< "$per_qso"
for i in 2 3 4; do
  [ "${counts[$i]}" -ge 1 ] && [ "${counts[$i]}" -le 3 ] ||
    tmux_fail "QSO $((i + 1)), its keys at once, took ${counts[$i]} writes"
done
