#!/usr/bin/env bash
# A key port that cannot be used is named at start-up with its device, the
# reason and the fix, and the program runs on without a key line: a device
# that is no serial port, a port the .PAR names that this machine lacks
# (kept in the .PAR at the exit), and (run as an unprivileged user outside
# group dialout) a serial port the user may not open.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
dir="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$dir"' EXIT
chmod 777 "$dir"

# notice CONTEST COMMAND TEXT...: the logger started by COMMAND shows each
# TEXT in the port notice, and after a key goes on to the help page.
notice() {
  local name="$1" command="$2"; shift 2
  # A folder of its own: the files one run creates as root are not the
  # unprivileged run's to write.
  local here_dir="$dir/$name"
  mkdir -p "$here_dir" && chmod 777 "$here_dir"
  write_par "$here_dir/$name.PAR" SP9ABC  # key port 764: COM2
  chmod 666 "$here_dir/$name.PAR"
  tmux_start "$here_dir" "$command; echo ENDED; sleep 30"
  tmux_wait_for "PORT CW" || tmux_fail "$name: no port notice"
  local text
  for text in "$@"; do
    tmux_screen | grep -qF -- "$text" || tmux_fail "$name: no '$text'"
  done
  tmux_screen | grep -qF "Program dziala dalej bez klucza CW." \
    || tmux_fail "$name: does not say it runs on"
  tmux_keys x
  tmux_wait_for "P O M O C" || tmux_fail "$name: did not run on"
  tmux_kill
}

notice NULLPORT "'$bin' nullport --com 2=/dev/null --no-sound" \
  "Port COM2 (/dev/null): to urzadzenie nie jest portem szeregowym." \
  "--com N=/dev/ttyUSB0"

# COM3 in the .PAR where only COM1, COM2 and LPT1 exist (the simulated
# ports): named, nothing keyed, and still COM3 (1004) after the exit.
mkdir -p "$dir/MISSING"
write_par "$dir/MISSING/MISSING.PAR" SP9ABC
sed -i '8s/^764/1004/' "$dir/MISSING/MISSING.PAR"
tmux_start "$dir/MISSING" "'$bin' missing --sim-ports --no-sound \
--key-trace trace.txt"
tmux_wait_for "PORT CW" || tmux_fail "missing: no port notice"
for text in "Port COM3 z pliku .PAR: brak tego portu w komputerze." \
    "Wskaz jego urzadzenie (--com 3=/dev/ttyUSB0) albo wybierz inny" \
    "Program dziala dalej bez klucza CW."; do
  tmux_screen | grep -qF -- "$text" || tmux_fail "missing: no '$text'"
done
tmux_keys x
to_entry_line
tmux_keys F1
sleep 1
[ -s "$dir/MISSING/trace.txt" ] && tmux_fail "missing: F1 keyed a port"
confirmed_exit
[ "$(sed -n 8p "$dir/MISSING/MISSING.PAR")" = $'1004\r' ] \
  || tmux_fail "missing: the .PAR's port is now $(sed -n 8p "$dir/MISSING/MISSING.PAR")"
tmux_kill

serial=""
for dev in /dev/ttyS0 /dev/ttyS1 /dev/ttyUSB0 /dev/ttyACM0; do
  [ -c "$dev" ] && serial="$dev" && break
done
if [ "$(id -u)" = 0 ] && [ -n "$serial" ] && command -v setpriv >/dev/null &&
   ! setpriv --reuid=65534 --regid=65534 --clear-groups test -r "$serial"; then
  notice DENIED "setpriv --reuid=65534 --regid=65534 --clear-groups \
'$bin' denied --com 2=$serial --no-sound" \
    "Port COM2 ($serial): brak uprawnien do urzadzenia." \
    "Dodaj uzytkownika do grupy dialout: sudo usermod -aG dialout \$USER"
else
  echo "no serial device closed to an unprivileged user: that case skipped"
fi
echo "port notices: ok"
