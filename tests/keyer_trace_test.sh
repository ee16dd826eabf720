#!/usr/bin/env bash
# The keyer as the operator hears it: a CW contest on the simulated ports
# with a key trace. A message with a macro, a QSO logged with "+", the call
# corrected after Ins while it is sent, keyboard CW and two rounds of the CQ
# repeat are decoded from the trace back into text; every dot and dash is
# within one engine period of its length at 32 WPM, and the lines end idle.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
dir="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$dir"' EXIT
trace="$dir/trace.txt"
# Key port COM2 of the simulated ports (764 = 0x2F8 + 4); QRQ 0.
printf '%s\r\n' SP9ABC KR OP ADDR FIELD 1 2 764 "" \
  "CQ TEST SP9ABC" "5NN %3" "TU" "" "" "" "" "" "QSO B4" "%1#### 5NN %3" \
  0 0 FALSE "TEST" > "$dir/KEY.PAR"

# The trace's key line (COM2 bit 0) as text, from the lengths of its marks
# and silences in microseconds. The engine steps on 10 of every 11 ticks of
# 4992.5 us, 5491.8 us apart on average; at 32 WPM a dot is 9 of its
# periods, a dash 28, the gap in a letter 8, between letters 31, and a
# blank adds 8. Marks more than one period off their length count as bad.
decode() {
  awk '$2 == "COM2" && $3 == 0 {
      t = $1
      if ($4 == 1) {
        if (up != "") {
          gap = t - up
          if (gap > 100000) { text = text letter(code); code = "" }
          if (gap > 175000) text = text " "
        }
        down = t
      } else if (down != "") {
        len = t - down
        if (len < 90000) { code = code "."; if (len < 43934 || len > 54918) bad++ }
        else { code = code "-"; if (len < 148279 || len > 159263) bad++ }
        up = t
      }
    }
    function letter(c,   i) {
      for (i in morse) if (morse[i] == c) return i
      return "*"
    }
    BEGIN {
      split("A .- B -... C -.-. D -.. E . F ..-. G --. H .... I .. J .--- K -.- L .-.. M -- N -. O --- P .--. Q --.- R .-. S ... T - U ..- V ...- W .-- X -..- Y -.-- Z --.. 0 ----- 1 .---- 2 ..--- 3 ...-- 4 ....- 5 ..... 6 -.... 7 --... 8 ---.. 9 ----. / -..-. ? ..--.. = -...-", w, " ")
      for (i = 1; i < 78; i += 2) morse[w[i]] = w[i + 1]
    }
    END { if (code != "") text = text letter(code); print text (bad ? " [" bad " bad]" : "") }' "$trace"
}
expect_sent() {  # expect_sent WHAT TEXT
  _tmux_poll 40 sent || tmux_fail "$1: the sending does not end"
  local got; got="$(decode)"
  [ "$got" = "$2" ] || tmux_fail "$1: sent \"$got\", not \"$2\""
  : > "$trace"
}

tmux_start "$dir" "$bin KEY --sim-ports --no-sound --key-trace $trace"
to_entry_line
: > "$trace"
tmux_keys M-F2  # CW
tmux_type SP5XYZ
tmux_keys F2
expect_sent "F2" "5NN TT1"

tmux_keys Enter Enter Enter
tmux_type 7
tmux_keys Enter
tmux_type KR+
expect_sent "logging with +" "TU"

# Ins: message 10, and what is typed now follows the call. One tmux command
# for the three, so "AB" reaches the program while "SP6" is still sent
# however busy the machine is.
_tmux send-keys -t "$TMUX_TEST_TARGET" -l SP6 \; \
  send-keys -t "$TMUX_TEST_TARGET" IC \; \
  send-keys -t "$TMUX_TEST_TARGET" -l AB
expect_sent "call correction" "SP6AB 5NN TT2"
tmux_keys Escape M-w  # the unfinished QSO cleared

tmux_keys M-k
tmux_wait_for "CW = KLAWIATURA" || tmux_fail "no keyboard CW box"
tmux_type "test"
expect_sent "keyboard CW" "TEST"
tmux_keys Escape
tmux_wait_gone "CW = KLAWIATURA" || tmux_fail "keyboard CW does not end"

tmux_type CQCQ2
tmux_keys Enter
_tmux_poll 40 eval '[ "$(decode)" = "CQ TEST SP9ABC CQ TEST SP9ABC" ]' ||
  tmux_fail "CQ repeat: sent \"$(decode)\""
tmux_keys Escape
_tmux_poll 15 eval '[ "$(last_level 0)" = 0 ]' || tmux_fail "Esc leaves the key down"
tmux_type CQCQ
tmux_keys Enter  # off again

confirmed_exit
[ "$(last_level 0)" != 1 ] && [ "$(last_level 1)" != 1 ] ||
  tmux_fail "the lines are not idle at the exit"
echo "keyer trace: ok"
