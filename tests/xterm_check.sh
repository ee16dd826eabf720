#!/usr/bin/env bash
# A check in a real xterm on a virtual display (Debian's xvfb, xterm,
# xdotool and x11-utils; not part of ./test, which has no display): an
# 80 x 24 xterm that allows window operations grows to 80 x 25 and shrinks
# back at exit; Esc followed 20 ms later by W types a W (it is no Alt-W);
# xterm's "meta sends escape" and cursor-key modes are as they were found.
# Usage: tests/xterm_check.sh BINARY
set -u
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/contest_files.sh"
for tool in Xvfb xterm xdotool xwininfo python3; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 2; }
done
dir="$(mktemp -d)"
display=":$(( 90 + RANDOM % 100 ))"
Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
xterm_pid=""
trap 'kill $xterm_pid $xvfb 2>/dev/null; rm -rf "$dir"' EXIT
export DISPLAY="$display"
sleep 1
fail() { echo "FAIL: $*" >&2; exit 1; }

write_par "$dir/XT.PAR" SP9ABC
# After the logger: the modes asked for with DECRQM, the answers kept.
cat > "$dir/ask.py" <<'PY'
import os, select, sys, termios, tty
fd = os.open("/dev/tty", os.O_RDWR)
old = termios.tcgetattr(fd)
tty.setraw(fd)
os.write(fd, b"\033[?1$p\033[?1036$p\033[c")
data = b""
while not data.endswith(b"c"):
    if not select.select([fd], [], [], 2)[0]:
        break
    data += os.read(fd, 100)
termios.tcsetattr(fd, termios.TCSANOW, old)
open(sys.argv[1], "w").write(repr(data))
PY
# Inside the xterm: modes set as a user might have them, then the logger.
cat > "$dir/inside.sh" <<SH
cd "$dir"
printf '\\033[?1h\\033[?1036h'
'$bin' xt --sim-ports --no-sound
echo "rc=\$?" > "$dir/rc"
python3 "$dir/ask.py" "$dir/modes"
sleep 5  # the window stays to be measured
SH
xterm -xrm 'XTerm*allowWindowOps: true' -geometry 80x24 -e bash "$dir/inside.sh" &
xterm_pid=$!
size() { xwininfo -id "$win" 2>/dev/null | sed -n 's/.*-geometry \([0-9]*x[0-9]*\).*/\1/p'; }
for _ in $(seq 50); do
  win="$(xdotool search --class xterm 2>/dev/null | tail -1)"
  [ -n "$win" ] && [ "$(size)" = 80x25 ] && break
  sleep 0.1
done
[ "$(size)" = 80x25 ] || fail "the xterm did not grow to 80 x 25 ($(size))"
xdotool windowfocus --sync "$win" 2>/dev/null
sleep 1
xdotool key Escape; sleep 0.3; xdotool key Escape; sleep 0.3
# A QSO whose call is typed with Esc and W 20 ms apart: the call takes
# the W (Alt-W would have cleared the line).
xdotool type --delay 30 sp9abc
xdotool key --delay 20 Escape w
sleep 0.3
xdotool key Return Return Return; xdotool type 1; xdotool key Return
xdotool type kr; xdotool key Return
sleep 0.5
xdotool key alt+x; sleep 0.3; xdotool type t
for _ in $(seq 50); do [ -s "$dir/modes" ] && break; sleep 0.1; done
[ "$(cat "$dir/rc" 2>/dev/null)" = rc=0 ] || fail "the logger did not end with 0"
grep -aq 'SP9ABCW' "$dir/XT.LOG" || fail "Esc and W made no W in the call"
[ "$(size)" = 80x24 ] || fail "the xterm was not given back 80 x 24 ($(size))"
modes="$(cat "$dir/modes")"
[[ "$modes" == *'[?1;1$y'* ]] || fail "cursor-key mode not as found: $modes"
[[ "$modes" == *'[?1036;1$y'* ]] || fail "meta sends escape not as found: $modes"
echo "xterm: ok"
