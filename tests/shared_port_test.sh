#!/usr/bin/env bash
# A serial key line shared with a rig-control program (one USB cable for CAT
# and CW): the other program opening the device raises DTR and RTS, which
# would key the transmitter, and clears HUPCL. The idle key line puts both
# lines down again within a second, sets HUPCL again and says so once.
# Needs a serial port with a UART (/dev/ttyS0); skipped otherwise.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
[ -x /usr/bin/python3 ] || { echo "python3 is needed: skipped"; exit 77; }
serial=/dev/ttyS0
if ! { [ -c "$serial" ] && [ "$(cat /sys/class/tty/ttyS0/type 2>/dev/null)" != 0 ] &&
       [ -r "$serial" ] && [ -w "$serial" ] &&
       /usr/bin/python3 -c "import os; os.close(os.open('$serial', os.O_RDWR | os.O_NONBLOCK | os.O_NOCTTY))" 2>/dev/null; }; then
  echo "no serial port with a UART at $serial: skipped"
  exit 77
fi
dir="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$dir"' EXIT
# One run at a time on the machine's port (the key-line guard test uses it
# too).
exec 8> "${TMPDIR:-/tmp}/zelmont-ttyS0-test.lock"
if command -v flock >/dev/null; then
  flock -w 120 8 || tmux_fail "$serial stays taken by another test run"
fi

write_par "$dir/SHARED.PAR" SP9ABC
sed -i '8s/^764/1020/' "$dir/SHARED.PAR"  # COM1
tmux_start "$dir" "'$bin' shared --com 1=$serial --no-sound"
to_entry_line
took="$(/usr/bin/python3 "$here/shared_port_raise.py" "$serial")"
[ "$took" != never ] && (( took < 1000 )) ||
  tmux_fail "DTR, RTS and HUPCL were not put back within a second: $took"
tmux_wait_for "COM1: INNY PROGRAM PODNIOSL DTR+RTS" 2 || tmux_fail "no notice"
confirmed_exit
echo "shared port: lines down again after $took ms"
