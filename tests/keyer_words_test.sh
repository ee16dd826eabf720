#!/usr/bin/env bash
# What goes on the air is what the log says, in words apart, read back from
# the key trace of the simulated ports by the trace reader: F2 pressed and
# the QSO logged at once sends the logged serial, Ins the call as corrected
# and not the next one typed after the logging; Esc during a CQ and a
# message right after it leave a word gap; two messages queued back to
# back, the corrected call and the message after logging with "+", and
# the space bar in keyboard CW give words apart.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
reader="$here/../testing/readers/key_trace_reader.py"
dir="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$dir"' EXIT
trace="$dir/trace.txt"
# Key port COM2 of the simulated ports (764 = 0x2F8 + 4); QRQ 0.
printf '%s\r\n' SP9ABC KR OP ADDR FIELD 1 2 764 "" \
  "CQ TEST SP9ABC" "%2 %3" "TU" "DL5ABC" "" "" "" "" "QSO B4" \
  "%1#### 5NN %3" 0 0 FALSE "TEST" > "$dir/KEY.PAR"
for n in $(seq 1 30); do write_qso "$n" "SP${n}AA"; done > "$dir/KEY.LOG"

heard=""
wait_sent() {  # wait_sent WHAT: the trace read into $heard, then emptied
  _tmux_poll 40 sent || tmux_fail "$1: the sending does not end"
  heard="$(/usr/bin/python3 "$reader" "$trace")" || tmux_fail "$1: no reader"
  : > "$trace"
}
expect_sent() {  # expect_sent WHAT TEXT
  wait_sent "$1"
  [ "$(head -1 <<<"$heard")" = "$2" ] ||
    tmux_fail "$1: sent \"$(head -1 <<<"$heard")\", not \"$2\""
}
# The silence before word N (from 1) in dots is at least MIN.
gap_at_least() {  # gap_at_least WHAT N MIN
  local gap; gap="$(sed -n "$(( $2 + 1 ))p" <<<"$heard" | cut -d' ' -f1)"
  awk -v g="$gap" -v m="$3" 'BEGIN { exit !(g != "" && g >= m) }' ||
    tmux_fail "$1: $gap dots before word $2, less than $3"
  echo "$1: $gap dots before word $2"
}
# A blank makes 39 engine periods between two words, 4.33 dots of 9 (4.24
# when 42 timer ticks hold them, 4.34 with 43); the letter gap is 3.44. A
# word is heard from 4 dots, which leaves room for the tick's wake-up.
word_gap=4.0

tmux_start "$dir" "$bin KEY --sim-ports --no-sound --key-trace $trace"
to_entry_line
: > "$trace"
tmux_keys M-F2  # CW
tmux_wait_for "SP30AA" || tmux_fail "the log is not shown"

# F2 and the QSO logged before the serial is reached, the next call typed
# meanwhile: one tmux command, so all of it reaches the program at once.
_tmux send-keys -t "$TMUX_TEST_TARGET" -l SP5XYZ \; \
  send-keys -t "$TMUX_TEST_TARGET" F2 Enter Enter Enter \; \
  send-keys -t "$TMUX_TEST_TARGET" -l 7 \; \
  send-keys -t "$TMUX_TEST_TARGET" Enter \; \
  send-keys -t "$TMUX_TEST_TARGET" -l KR \; \
  send-keys -t "$TMUX_TEST_TARGET" Enter \; \
  send-keys -t "$TMUX_TEST_TARGET" -l SP6ABC
expect_sent "F2 then logging" "5NN T31"
logged="$(dd if="$dir/KEY.LOG" bs=72 skip=30 count=1 status=none | head -c 5 | tail -c 4)"
[ "$logged" = "  31" ] || tmux_fail "QSO 31 is logged as \"$logged\""
tmux_keys M-w  # the next line cleared

# Ins, the call completed while it is sent, the QSO logged and the next call
# typed at once: the call goes out corrected, once, and alone.
_tmux send-keys -t "$TMUX_TEST_TARGET" -l SP6CC \; \
  send-keys -t "$TMUX_TEST_TARGET" IC \; \
  send-keys -t "$TMUX_TEST_TARGET" -l C \; \
  send-keys -t "$TMUX_TEST_TARGET" Enter Enter Enter \; \
  send-keys -t "$TMUX_TEST_TARGET" -l 7 \; \
  send-keys -t "$TMUX_TEST_TARGET" Enter \; \
  send-keys -t "$TMUX_TEST_TARGET" -l KR \; \
  send-keys -t "$TMUX_TEST_TARGET" Enter \; \
  send-keys -t "$TMUX_TEST_TARGET" -l DL1ABC
expect_sent "Ins then logging" "SP6CCC 5NN T32"
tmux_keys M-w

# Esc during the CQ, and message 4 as soon as the Esc is a key of its own.
tmux_keys F1
_tmux_poll 10 eval '[ "$(wc -l < "$trace")" -ge 12 ]' || tmux_fail "F1 sends nothing"
tmux_keys Escape
sleep 0.08
tmux_keys F4
wait_sent "Esc during F1"
[ "$(head -1 <<<"$heard" | awk '{ print $NF }')" = DL5ABC ] ||
  tmux_fail "Esc during F1: sent \"$(head -1 <<<"$heard")\""
gap_at_least "Esc during F1" "$(head -1 <<<"$heard" | wc -w)" "$word_gap"

# F3 then F4: two words.
_tmux send-keys -t "$TMUX_TEST_TARGET" F3 \; send-keys -t "$TMUX_TEST_TARGET" F4
expect_sent "F3 then F4" "TU DL5ABC"
gap_at_least "F3 then F4" 2 "$word_gap"

# The call corrected behind Ins, then logged with "+": the corrected call
# and message 3, two words.
tmux_type SP7CC
tmux_keys IC
wait_sent "Ins"
tmux_type C
tmux_keys Enter Enter Enter
tmux_type 7
tmux_keys Enter
tmux_type KR+
expect_sent "logging with +" "SP7CCC TU"
gap_at_least "logging with +" 2 "$word_gap"

tmux_keys M-k
tmux_wait_for "CW = KLAWIATURA" || tmux_fail "no keyboard CW box"
tmux_type "test de sq9new"
expect_sent "keyboard CW" "TEST DE SQ9NEW"
tmux_keys Escape
tmux_wait_gone "CW = KLAWIATURA" || tmux_fail "keyboard CW does not end"

confirmed_exit
[ "$(last_level 0)" != 1 ] && [ "$(last_level 1)" != 1 ] ||
  tmux_fail "the lines are not idle at the exit"
echo "keyer words: ok"
