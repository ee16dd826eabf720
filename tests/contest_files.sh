# Makes contest files for the end-to-end tests. Source it.

# A .PAR file of 23 lines for the own call $2, key port COM2 of the
# simulated ports (0x2F8 + 4).
write_par() {  # write_par FILE CALL
  local call="$2"
  printf '%s\r\n' "$call" "" "OP" "ADDR" "FIELD" 1 2 764 "" \
    "CQ TEST  $call  $call" "" "TU  $call" "$call" "" "QRZ ? $call" "RST?" \
    "?" "SRI QSO B4 " "" 0 0 FALSE "TEST CONTEST" > "$1"
}

# One counted text of capacity N: a length byte, the text, zero padding.
_counted() {  # _counted N TEXT
  local n="$1" text="$2"
  printf "\\x$(printf %02x ${#text})%s" "$text"
  head -c $(( n - ${#text} )) /dev/zero
}

# A 72-byte QSO record on 3.5 SSB (or BAND, as "144") holding POINTS (0 to
# 255, default 0) and the multiplier MULT (default none).
write_qso() {  # write_qso NUMBER CALL [POINTS [BAND [MULT]]]  (to stdout)
  _counted 4 "$(printf %4d "$1")"
  _counted 6 221226
  _counted 4 1000
  _counted 3 "${4:-3.5}"
  _counted 14 "$2"
  _counted 3 "59 "
  _counted 3 "59 "
  _counted 9 001
  _counted 6 KR
  _counted 1 S
  _counted 6 "${5:-}"
  printf "\\x$(printf %02x "${3:-0}")\\x00"
}

# The call database of the .PAR FILE (as write_par writes it) switched on.
database_on() {  # database_on FILE
  sed -i 's/^FALSE\r$/TRUE\r/' "$1"
}

# The logger (the test's $bin) started in tmux (tmux_lib.sh) on the contest
# NAME in DIR, with the simulated ports and no sound.
start_contest() {  # start_contest DIR NAME
  tmux_start "$1" "'$bin' $2 --sim-ports --no-sound"
}

# In a started logger (tmux_lib.sh): the help pages and the clock dialog of
# start-up closed, so the entry line waits for a call.
to_entry_line() {
  tmux_wait_for "P O M O C" || tmux_fail "no help pages at start-up"
  tmux_keys Escape
  tmux_wait_for "CZAS OK?" || tmux_fail "no clock dialog"
  tmux_keys Escape
  tmux_wait_gone "CZAS OK?" || tmux_fail "clock dialog stays"
}

# The confirmed exit; fails unless it ends with 0.
confirmed_exit() {
  tmux_keys M-x
  tmux_wait_for "Jestes pewien" || tmux_fail "no exit question"
  tmux_keys t
  local code; code="$(tmux_wait_exit)" || tmux_fail "the program did not end"
  [ "$code" = 0 ] || tmux_fail "exit code $code"
}

# The calls of a .LOG's records, one a line; "BAD" for a record whose
# number is not its place.
log_calls() {  # log_calls FILE
  [ -f "$1" ] || return 0
  od -An -v -tu1 -w72 "$1" | awk '{
    n = ""; for (i = 2; i <= 1 + $1; i++) n = n sprintf("%c", $i)
    c = ""; for (i = 23; i <= 22 + $22; i++) c = c sprintf("%c", $i)
    if (n + 0 != NR) c = "BAD"
    print c }'
}

# In a started logger (tmux_lib.sh): the highest number on a line of the
# log window, which is the entry line's.
entry_number() {
  tmux_screen | sed -n 's/^║ *\([0-9]\{1,4\}\) .*/\1/p' | sort -n | tail -1
}

# In a key trace of the simulated ports (the file $trace): the last level
# of line BIT of COM2, "" when it never changed.
last_level() { awk -v bit="$1" '$2 == "COM2" && $3 == bit { v = $4 } END { print v }' "$trace"; }

# Sending has ended: the key and PTT lines are up and the trace is quiet.
sent() {
  local size; size="$(stat -c %s "$trace")"
  sleep 0.6
  [ "$size" = "$(stat -c %s "$trace")" ] && [ "$(last_level 0)" = 0 ] &&
    [ "$(last_level 1)" = 0 ] && [ "$size" != 0 ]
}
