#!/usr/bin/env bash
# A QSO written to a full disk, or over the file-size limit, ends the
# logger with the runtime error and the terminal put back, and the .LOG cut
# back to whole records; a full disk at the exit leaves the old files and no
# temporary one. The log is 56 records (4032 bytes), so record 57 crosses
# into a new 4 KiB block and is written only in part before the write fails.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
dir="$(mktemp -d)"
mounted=0
cleanup() {
  tmux_kill
  if [ $mounted = 1 ]; then  # the pane's shell may take a moment to go
    for _ in $(seq 100); do umount "$dir/fs" 2>/dev/null && break; sleep 0.1; done
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

make_contest() {  # make_contest DIR NAME: .PAR, .CFG and a log of 56 QSOs
  write_par "$1/$2.PAR" SP9ABC
  for n in $(seq 56); do write_qso "$n" "SP${n}AA"; done > "$1/$2.LOG"
}
log_a_qso() {
  to_entry_line
  tmux_type "sq9new"; tmux_keys Enter Enter Enter
  tmux_type "1"; tmux_keys Enter
  tmux_type "kr"; tmux_keys Enter
}
# ended_with TEXT: the pane shows TEXT after the program, in a cooked tty.
ended_with() {
  tmux_wait_for "AFTER" || tmux_fail "the logger did not end"
  tmux_screen | grep -qF -- "$1" || tmux_fail "no '$1'"
  tmux_screen | grep -q "AFTER 101 icanon" || tmux_fail "not ended with 101 and a cooked terminal"
}
run() {  # run DIR NAME [SHELL-PREFIX]
  tmux_start "$1" "$3 '$bin' $2 --sim-ports --no-sound; \
echo \"AFTER \$? \$(stty -a | grep -o -- '-\\?icanon' | head -1)\"; sleep 30"
}

# The file-size limit: SIGXFSZ must not kill the program.
mkdir "$dir/limit"
make_contest "$dir/limit" LIMIT
run "$dir/limit" limit "ulimit -f 4;"
log_a_qso
ended_with "Runtime error 101 LIMIT.LOG: write: File too large"
[ "$(stat -c %s "$dir/limit/LIMIT.LOG")" = 4032 ] || fail "the log is not cut back"
tmux_kill

# A small file system that fills up.
mkdir "$dir/fs"
if mount -t tmpfs -o size=128k tmpfs "$dir/fs" 2>/dev/null; then
  mounted=1
  make_contest "$dir/fs" FULL
  run "$dir/fs" full
  tmux_wait_for "P O M O C" || tmux_fail "the logger did not start"
  dd if=/dev/zero of="$dir/fs/FILLER" bs=4096 2>/dev/null
  log_a_qso
  ended_with "Runtime error 101 FULL.LOG: write: No space left on device"
  [ "$(stat -c %s "$dir/fs/FULL.LOG")" = 4032 ] || fail "the log is not cut back"
  tmux_kill
  # The exit on a full disk: old .PAR and .LOG stay, no temporary file.
  rm "$dir/fs/FILLER" "$dir/fs/FULL.CFG"
  par="$(md5sum < "$dir/fs/FULL.PAR")"; log="$(md5sum < "$dir/fs/FULL.LOG")"
  run "$dir/fs" full
  to_entry_line
  dd if=/dev/zero of="$dir/fs/FILLER" bs=4096 2>/dev/null
  tmux_keys M-x
  tmux_wait_for "Jestes pewien" || tmux_fail "no exit question"
  tmux_keys t
  ended_with "Runtime error 101 FULL.PAR: write FULL.PAR."
  [ "$(md5sum < "$dir/fs/FULL.PAR")" = "$par" ] || fail "the .PAR changed"
  [ "$(md5sum < "$dir/fs/FULL.LOG")" = "$log" ] || fail "the .LOG changed"
  ls "$dir/fs" | grep -q "\.tmp$" && fail "a temporary file stays: $(ls "$dir/fs")"
else
  echo "skipped: no small file system can be mounted here"
fi
echo "full disk: ok"
