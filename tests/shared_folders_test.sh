#!/usr/bin/env bash
# Folders shared with other users, run as root: links that another user
# (uid 65534) planted in a group-shared folder at the names of an export,
# the .LOG and the call database are not followed for writing, and the
# files they point at stay as they were; a run as root over a user's
# contest leaves every file, old or new, his.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
[ "$(id -u)" = 0 ] || { echo "skipped: planting another user's links needs root"; exit 77; }
dir="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$dir"' EXIT
chmod 755 "$dir"
fail() { echo "FAIL: $*" >&2; exit 1; }
other=65534

# The victim's files, and the shared folder: group-writable, set-group-id.
mkdir "$dir/home"
printf 'export PATH\n' > "$dir/home/.bashrc"
printf 'SP1AAA KR\r\n' > "$dir/home/HF.DAT"
victims() { md5sum "$dir/home/.bashrc" "$dir/home/HF.DAT"; }
before="$(victims)"
share="$dir/share"
mkdir "$share"
chgrp "$other" "$share"
chmod 2775 "$share"
plant() {  # plant NAME TARGET: a link that the other user made
  ln -s "$1" "$share/$2" && chown -h "$other:$other" "$share/$2"
}
logger() {  # logger NAME: the logger started in the shared folder
  tmux_start "$share" "'$bin' $1 --sim-ports --no-sound"
}
qso() {  # qso CALL: a QSO on the entry line
  tmux_type "$1"; tmux_keys Enter Enter Enter
  tmux_type 1; tmux_keys Enter
  tmux_type kr; tmux_keys Enter
}
word() { tmux_type "$1"; tmux_keys Enter; }
ended_with() {  # ended_with TEXT: the program ended with runtime error 5
  local code
  code="$(tmux_wait_exit)" || tmux_fail "the program did not end"
  [ "$code" = 5 ] || tmux_fail "exit code $code, not 5"
  _tmux capture-pane -p -J -S -50 -t "$TMUX_TEST_TARGET" | grep -qF -- "$1" ||
    tmux_fail "no '$1'"
}
link_text="a link made by nobody (uid $other), not by the user running the program"

# An export's name: the logged QSO stays, the victim's file is not touched.
write_par "$share/EXP.PAR" SP9ABC
plant "$dir/home/.bashrc" EXP.ADI
logger exp
to_entry_line
qso sp5aaa
tmux_wait_for "SP5AAA" || tmux_fail "no QSO"
word ADIF
ended_with "Runtime error 5 EXP.ADI: is $link_text"
[ "$(log_calls "$share/EXP.LOG")" = SP5AAA ] || fail "the QSO logged before is lost"
[ -L "$share/EXP.ADI" ] || fail "the planted link was replaced"
tmux_kill

# The call database: the first QSO with the database on would append to
# the victim's file.
write_par "$share/DB.PAR" SP9ABC
rm -f "$share/HF.DAT"  # made by the runs before
plant "$dir/home/HF.DAT" HF.DAT
logger db
to_entry_line
word DB
qso sp6bbb
ended_with "Runtime error 5 HF.DAT: is $link_text"
[ "$(log_calls "$share/DB.LOG")" = SP6BBB ] || fail "the QSO written before the database is lost"
tmux_kill
rm "$share/HF.DAT"

# The .LOG: refused at start-up, before any work is typed.
write_par "$share/LOG.PAR" SP9ABC
plant "$dir/home/.bashrc" LOG.LOG
out="$(cd "$share" && timeout 5 "$bin" log --sim-ports --no-sound </dev/null 2>&1)"; code=$?
[ "$code" = 5 ] || fail ".LOG link: exit $code: $out"
grep -qF "Runtime error 5 LOG.LOG: is $link_text" <<<"$out" || fail ".LOG link: $out"
[ "$(victims)" = "$before" ] || fail "a victim's file changed"

# A link of the operator's own goes on working.
ln -s "$dir/home/own.log" "$share/OWN.LOG"
write_qso 1 SP1AAA > "$dir/home/own.log"
write_par "$share/OWN.PAR" SP9ABC
logger own
to_entry_line
qso sp2ccc
tmux_wait_for "SP2CCC" || tmux_fail "no QSO through the own link"
confirmed_exit
[ "$(log_calls "$dir/home/own.log" | tr '\n' ' ')" = "SP1AAA SP2CCC " ] ||
  fail "the own link's log: $(log_calls "$dir/home/own.log")"
tmux_kill

# Root over a user's contest: rewritten and new files stay the user's.
user="$dir/user"
mkdir "$user"
write_par "$user/MINE.PAR" SP9ABC
write_qso 1 SP1AAA > "$user/MINE.LOG"
chown -R "$other:$other" "$user"
tmux_start "$user" "'$bin' mine --sim-ports --no-sound"
to_entry_line
qso sp3ddd
tmux_wait_for "SP3DDD" || tmux_fail "no QSO as root"
word ADIF
tmux_wait_for "CONVERSION READY" || tmux_fail "no ADIF as root"
confirmed_exit
for f in MINE.PAR MINE.LOG MINE.CFG MINE.ADI HF.DAT; do
  [ "$(stat -c %u:%g "$user/$f")" = "$other:$other" ] ||
    fail "$f is $(stat -c %U:%G "$user/$f") after a run as root"
done
[ "$(log_calls "$user/MINE.LOG" | tr '\n' ' ')" = "SP1AAA SP3DDD " ] || fail "the user's log"
echo "shared folders: ok"
