#!/usr/bin/env bash
# Files the logger could not write are refused at start-up, before any work
# is typed: a read-only .LOG, one owned by another user, a new contest in a
# folder that takes no file. Run as an unprivileged user, since root writes
# read-only files. The rewrite at exit keeps each file's mode and group and
# replaces the file a link names, leaving the link; a .PAR with CR-only line
# ends comes back whole.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
dir="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$dir"' EXIT
chmod 755 "$dir"
fail() { echo "FAIL: $*" >&2; exit 1; }

# as_user DIR ARGS...: the logger as the unprivileged user, without a
# terminal (the refusals come before it is needed).
user_uid=65534
as_user() {
  local in="$1"; shift
  (cd "$in" && timeout 5 setpriv --reuid=$user_uid --regid=$user_uid \
     --clear-groups "$bin" "$@" </dev/null 2>&1)
}
can_drop=1
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || can_drop=0
  as_user / --version >/dev/null 2>&1 || can_drop=0
  [ -x "$bin" ] && setpriv --reuid=$user_uid --regid=$user_uid --clear-groups \
    test -x "$bin" || can_drop=0
else
  as_user() { local in="$1"; shift; (cd "$in" && timeout 5 "$bin" "$@" </dev/null 2>&1); }
fi

# refused DIR NAME FILE: the logger ends with runtime error 5 naming FILE
# and leaves every file as it was.
refused() {
  local in="$1" name="$2" file="$3" before after out code
  before="$(ls -lA --time-style=+%s.%N "$in"; md5sum "$in"/* 2>/dev/null)"
  out="$(as_user "$in" "$name" --sim-ports --no-sound)"; code=$?
  after="$(ls -lA --time-style=+%s.%N "$in"; md5sum "$in"/* 2>/dev/null)"
  [ "$code" = 5 ] || fail "$name: exit $code, not 5: $out"
  grep -q "^Runtime error 5 $file" <<<"$out" || fail "$name: $out"
  [ "$before" = "$after" ] || fail "$name: files changed"
}

if [ "$can_drop" = 1 ]; then
  own="$dir/own"; mkdir "$own"
  write_par "$own/RO.PAR" SP9ABC
  write_qso 1 SP1AAA > "$own/RO.LOG"
  write_par "$own/ROOT.PAR" SP9ABC
  write_qso 1 SP1AAA > "$own/ROOT.LOG"
  chmod 444 "$own/RO.LOG"
  [ "$(id -u)" = 0 ] && chown -R $user_uid:$user_uid "$own" && chown 0:0 "$own/ROOT.LOG"
  refused "$own" ro RO.LOG
  refused "$own" root ROOT.LOG
  # A folder of someone else's: no new contest, and no rewrite of an
  # existing one, since the exit writes its new files beside the old ones.
  other="$dir/other"; mkdir "$other"
  write_par "$other/OLD.PAR" SP9ABC
  [ "$(id -u)" = 0 ] && chown $user_uid "$other/OLD.PAR"
  refused "$other" new NEW.PAR
  refused "$other" old OLD.PAR
else
  echo "skipped: the permission cases need an unprivileged user"
fi

# Modes, group and links survive the exit's rewrite; CR-only lines are read.
keep="$dir/keep"; mkdir "$keep"
write_par "$keep/PAR.TXT" SP9ABC
tr -d '\n' < "$keep/PAR.TXT" > "$keep/KEEP.PAR"  # CR alone ends each line
rm "$keep/PAR.TXT"
chmod 664 "$keep/KEEP.PAR"
group=0
if [ "$(id -u)" = 0 ] && getent group dialout >/dev/null; then
  chgrp dialout "$keep/KEEP.PAR"; group="$(getent group dialout | cut -d: -f3)"
else
  group="$(id -g)"
fi
mkdir "$keep/real"
write_qso 1 SP1AAA > "$keep/real/KEEP.LOG"
chmod 600 "$keep/real/KEEP.LOG"
ln -s real/KEEP.LOG "$keep/KEEP.LOG"
tmux_start "$keep" "'$bin' keep --sim-ports --no-sound"
to_entry_line
tmux_screen | grep -q "SP1AAA" || tmux_fail "the linked log is not shown"
confirmed_exit
[ "$(stat -c %a:%g "$keep/KEEP.PAR")" = "664:$group" ] ||
  fail ".PAR mode and group not kept: $(stat -c %a:%g "$keep/KEEP.PAR")"
[ -L "$keep/KEEP.LOG" ] || fail "the link to the .LOG was replaced"
[ "$(stat -c %a "$keep/real/KEEP.LOG")" = 600 ] || fail "the private log is no longer 600"
[ "$(stat -c %s "$keep/real/KEEP.LOG")" = 72 ] || fail "the linked log lost its QSO"
[ "$(wc -l < "$keep/KEEP.PAR")" = 23 ] || fail "the .PAR is not 23 lines"
[ "$(head -1 "$keep/KEEP.PAR" | tr -d '\r')" = SP9ABC ] || fail "own call lost"
[ "$(sed -n 23p "$keep/KEEP.PAR" | tr -d '\r')" = "TEST CONTEST" ] || fail "contest name lost"
ls "$keep" "$keep/real" | grep -q "\.tmp$" && fail "a temporary file stays: $(ls "$keep" "$keep/real")"
echo "file permissions: ok"
