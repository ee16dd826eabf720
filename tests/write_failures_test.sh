#!/usr/bin/env bash
# Files that become unwritable while the logger runs, for real: the folder
# made read-only before the exit and before an export, the .LOG made
# read-only before a QSO, and a small file system filled up before an
# export. Each ends with "Runtime error N", the file's name and the reason,
# the terminal cooked again, the key and PTT lines idle (F1 is sending when
# the write fails), and every file as it was: the old .LOG, .PAR and
# export, no temporary file. (Files unwritable from the start and full
# disks at a QSO and at the exit have tests of their own.) Run as root, the
# program runs as the unprivileged user nobody (root would write read-only
# files); the full file system needs root to mount it.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
TMUX_TEST_POLL_MS=20
dir="$(mktemp -d)"
mnt="$dir/small"
cleanup() {
  tmux_kill
  mountpoint -q "$mnt" 2>/dev/null && umount "$mnt"
  chmod -R u+w "$dir"; rm -rf "$dir"
}
trap cleanup EXIT

as_user=()
if [ "$(id -u)" = 0 ]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  "${as_user[@]}" "$bin" --version >/dev/null 2>&1 ||
    { echo "no unprivileged user can run the program here: skipped"; exit 77; }
fi
give() { [ "$(id -u)" = 0 ] && chown -R 65534:65534 "$@"; true; }
mkdir "$dir/t" && give "$dir/t"
chmod 755 "$dir"
trace="$dir/t/trace.txt"

qso() {  # qso CALL
  tmux_type "$1"; tmux_keys Enter Enter Enter
  tmux_type 1; tmux_keys Enter
  tmux_type KR; tmux_keys Enter
}
size_is() { [ "$(stat -c %s "$1")" = "$2" ]; }
sending() { grep -q "COM2 0 1" "$trace" 2>/dev/null; }
# The folder's names and the contents of its files, the lock file aside.
snapshot() { (cd "$1" && ls -A | grep -v '\.LCK$' | sort | xargs -r md5sum); }

# start FOLDER NAME: the program on contest NAME in FOLDER, as the user.
start() {
  tmux_kill
  rm -f "$trace"
  tmux_start_again "$1" "${as_user[@]}" "$bin" "$2" --sim-ports --no-sound \
    --key-trace "$trace"
  tmux_run_again
}
# Up to the entry line, one QSO logged, then F1 sending in CW.
log_and_send() {  # log_and_send FOLDER NAME RECORDS-BEFORE
  to_entry_line
  qso SP7NEW
  _tmux_poll 15 size_is "$1/$2.LOG" $(( ($3 + 1) * 72 )) ||
    tmux_fail "$2: the QSO is not logged"
  tmux_keys M-F2 F1
  _tmux_poll 15 sending || tmux_fail "$2: F1 does not key"
}
# expect_error CODE FILE REASON: the run ends with the runtime error of the
# file and the reason, the terminal given back and the lines idle.
expect_error() {
  tmux_wait_for "[run ended" || tmux_fail "$2: the program did not end"
  tmux_screen | grep -qF "[run ended $1 icanon]" ||
    tmux_fail "$2: not ended with $1 and the terminal restored"
  tmux_screen | grep -F "Runtime error $1 $2: " | grep -qF "$3" ||
    tmux_fail "$2: no 'Runtime error $1 $2: ... $3'"
  if [ -f "$trace" ]; then
    [ "$(last_level 0)" != 1 ] || tmux_fail "$2: the key line is left down"
    [ "$(last_level 1)" != 1 ] || tmux_fail "$2: PTT is left on"
  fi
  echo "$(tmux_screen | grep -F "Runtime error $1 $2"): ok"
}
# A contest NAME in FOLDER with RECORDS QSOs; an old export when asked.
make_contest() {  # make_contest FOLDER NAME RECORDS [ADI]
  write_par "$1/$2.PAR" SP9ABC
  for (( n = 1; n <= $3; n++ )); do write_qso "$n" "SP${n}OLD" 1; done > "$1/$2.LOG"
  printf '%s\r\n' pkt_za_qso_cw=1 pkt_za_qso_ssb=2 pole_mnoznika=wymiana \
    numer_odebrany=tak wymiana=tak > "$1/$2.CFG"
  printf '\r\n' > "$1/HF.DAT"
  [ -n "$4" ] && printf 'old export\r\n<EOH>\r\n' > "$1/$2.ADI"
  give "$1"
}

ro="$dir/ro"; mkdir "$ro"
# The folder made read-only before the exit and before an export.
for name in ROX ROE; do
  make_contest "$ro" "$name" 3 adi
  start "$ro" "${name,,}"
  log_and_send "$ro" "$name" 3
  chmod 555 "$ro"
  before="$(snapshot "$ro")"
  if [ "$name" = ROX ]; then
    tmux_keys M-x; tmux_wait_for "Jestes pewien" || tmux_fail "no exit question"
    tmux_keys t
    expect_error 5 ROX.PAR "Permission denied"
  else
    tmux_type ADIF; tmux_keys Enter
    expect_error 5 ROE.ADI "Permission denied"
  fi
  [ "$(snapshot "$ro")" = "$before" ] || tmux_fail "$name: files changed"
  chmod 755 "$ro"
done

# The .LOG made read-only before a QSO.
make_contest "$ro" ROL 3
start "$ro" rol
log_and_send "$ro" ROL 3
chmod 444 "$ro/ROL.LOG"
before="$(snapshot "$ro")"
qso SP8LOST
expect_error 5 ROL.LOG "Permission denied"
[ "$(snapshot "$ro")" = "$before" ] || tmux_fail "ROL: files changed"

# A full file system of 64 KB.
mkdir "$mnt"
if [ "$(id -u)" != 0 ] || ! mount -t tmpfs -o size=64k,mode=755 tmpfs "$mnt" 2>/dev/null; then
  echo "no small file system can be mounted here: the full disk is skipped"
  exit 0
fi
give "$mnt"
fill() { dd if=/dev/zero of="$mnt/FILLER" bs=4k 2>/dev/null; sync; }
# An export on it (the full disk at a QSO and at the exit has a test of
# its own). 55 old records and the new one fill the .LOG's first 4 KB, so
# that the export's bytes need pages the filler has taken.
find "$mnt" -mindepth 1 -delete
make_contest "$mnt" FULE 55 adi
start "$mnt" fule
log_and_send "$mnt" FULE 55
fill
before="$(snapshot "$mnt")"
tmux_type ADIF; tmux_keys Enter
expect_error 101 FULE.ADI "No space left on device"
[ "$(snapshot "$mnt")" = "$before" ] || tmux_fail "FULE: files changed: \
$(diff <(echo "$before") <(snapshot "$mnt"))"
tmux_kill
echo "write failures: ok"
