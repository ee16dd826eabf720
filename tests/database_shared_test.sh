#!/usr/bin/env bash
# The call database held in memory while another program writes to HF.DAT:
# a line appended from outside (without its line end) is found by the next
# lookup, the program's own next entry goes behind it on a line of its own,
# and a file saved anew by an editor, to the same size, is read again.

bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
dir="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$dir"' EXIT

write_par "$dir/TEST.PAR" SP9ABC
database_on "$dir/TEST.PAR"
printf 'SP9ABD  KR\r\n' > "$dir/HF.DAT"

start_contest "$dir" test
to_entry_line

log_qso() {  # log_qso CALL NUMBER EXCHANGE QSO-AFTER [SHOWN]
  tmux_type "$1"; tmux_keys Enter
  if [ -n "$5" ]; then
    tmux_wait_for "$5" || tmux_fail "the lookup of $1 shows no '$5'"
  fi
  tmux_keys Enter Enter; tmux_type "$2"; tmux_keys Enter
  tmux_type "$3"; tmux_keys Enter
  tmux_wait_for "$(printf '%4d ' "$4")" || tmux_fail "$1 is not logged"
}

log_qso sp1new 1 waw 2
# Another program adds a station, leaving its line without an end.
printf 'SP7EXT  GD' >> "$dir/HF.DAT"
log_qso sp7ext 2 "" 3 " GD "
log_qso sp2abc 3 kra 4
want="$(printf 'SP9ABD  KR\r\nSP1NEW  WA\r\nSP7EXT  GD\r\nSP2ABC  KR\r\n')"
[ "$(cat "$dir/HF.DAT")" = "$want" ] || tmux_fail "HF.DAT: $(od -c "$dir/HF.DAT")"

# Saved anew, the same size: another value for SP9ABD.
printf 'SP9ABD  PO\r\nSP1NEW  WA\r\nSP7EXT  GD\r\nSP2ABC  KR\r\n' \
  > "$dir/HF.DAT.new"
mv "$dir/HF.DAT.new" "$dir/HF.DAT"
log_qso sp9abd 4 "" 5 " PO "

confirmed_exit
echo "call database shared with another program: ok"
