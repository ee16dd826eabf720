#!/usr/bin/env bash
# The broadcasts for scoreboards on the built program: a listener on
# 127.0.0.1 gets one contactinfo per QSO with the call, band, mode, serials
# and points of the .LOG, a contactreplace of the same contact after a
# correction, and with Hamlib's dummy radio behind rigctld a RadioInfo on
# each move and the frequency in contactinfo. With the listener gone, a
# notice says so once and the QSOs are logged as before.
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/tmux_lib.sh"
. "$here/contest_files.sh"
. "$here/servers.sh"
dir="$(mktemp -d)"
got="$dir/datagrams"
mkdir "$got"
listener_pid=""
stop_listener() {
  [ -n "$listener_pid" ] && kill "$listener_pid" 2>/dev/null && wait "$listener_pid" 2>/dev/null
  listener_pid=""
}
trap 'tmux_kill; stop_listener; server_stop; rm -rf "$dir"' EXIT

# The listener picks its own free port and says which.
coproc LISTENER { exec python3 "$here/udp_listener.py" "$got" 120; }
listener_pid=$LISTENER_PID
read -r -t 10 port <&"${LISTENER[0]}" || tmux_fail "the listener did not start"

mkdir -p "$dir/config/zelmont"
printf 'udp-broadcast = 127.0.0.1:%s\n' "$port" \
  > "$dir/config/zelmont/station.conf"
rig=""
if command -v rigctld >/dev/null && command -v rigctl >/dev/null; then
  rig_port="$(free_port)"
  radio() { rigctl -m 2 -r "127.0.0.1:$rig_port" "$@"; }
  server_start rigctld /dev/null "radio f" rigctld -m 1 -T 127.0.0.1 -t "$rig_port"
  radio F 3525000 M CW 0 || tmux_fail "rigctld does not answer"
  printf 'rig-model = 2\nrig-port = 127.0.0.1:%s\n' "$rig_port" \
    >> "$dir/config/zelmont/station.conf"
  rig=1
fi

write_par "$dir/UDP.PAR" SP9ABC
tmux_start "$dir" "XDG_CONFIG_HOME='$dir/config' '$bin' udp --sim-ports --no-sound"
to_entry_line
qso() {  # qso CALL NUMBER
  tmux_type "$1"; tmux_keys Enter Enter Enter; tmux_type "$2"; tmux_keys Enter
  tmux_type kr; tmux_keys Enter
  tmux_wait_for "$1" || tmux_fail "$1 not logged"
}
wait_datagrams() {  # wait_datagrams KIND N: N datagrams of root KIND
  for _ in $(seq 100); do
    [ "$(grep -l "<$1>" "$got"/*.xml 2>/dev/null | wc -l)" -ge "$2" ] && return 0
    sleep 0.05
  done
  tmux_fail "fewer than $2 $1 datagrams: $(ls "$got")"
}

if [ -n "$rig" ]; then
  tmux_wait_for "3525.0 kHz CW" 5 || tmux_fail "no frequency on screen"
  wait_datagrams RadioInfo 1
fi
qso SP5AAA 7
wait_datagrams contactinfo 1
if [ -n "$rig" ]; then
  radio F 7025000
  tmux_wait_for "7025.0 kHz CW" 2 || tmux_fail "the frequency does not follow"
  wait_datagrams RadioInfo 2
fi
qso SP6BBB 12
wait_datagrams contactinfo 2
# The first QSO corrected: Up twice, its last letter changed.
tmux_keys Up Up BSpace; tmux_type b; tmux_keys Enter Enter Enter Enter Enter
tmux_wait_for "SP5AAB" || tmux_fail "the correction is not shown"
wait_datagrams contactreplace 1
# Back to the entry line below the second QSO.
tmux_keys Down

# The listener gone: one notice, and the QSO is logged all the same.
stop_listener
qso SP7CCC 3
tmux_wait_for "ROZGLASZANIE UDP: BRAK ODBIORCY" 3 || tmux_fail "no notice"
qso SP8DDD 4
confirmed_exit
calls="$(log_calls "$dir/UDP.LOG" | tr '\n' ' ')"
[ "$calls" = "SP5AAB SP6BBB SP7CCC SP8DDD " ] || tmux_fail "the log holds $calls"

python3 - "$got" "$dir/UDP.LOG" "$rig" <<'PY' || tmux_fail "the datagrams do not match the log"
import glob, socket, struct, sys
import xml.etree.ElementTree as ET

got, log_path, rig = sys.argv[1], sys.argv[2], sys.argv[3] == "1"
def counted(rec, at, cap):
    return rec[at + 1:at + 1 + rec[at]].decode("ascii")
log = open(log_path, "rb").read()
records = [log[i:i + 72] for i in range(0, len(log), 72)]
def field(n, at, cap):
    return counted(records[n], at, cap).strip()
def points(n):
    return struct.unpack("<h", records[n][70:72])[0]
docs = [ET.fromstring(open(p, "rb").read()) for p in sorted(glob.glob(got + "/*.xml"))]
infos = [d for d in docs if d.tag == "contactinfo"]
replaces = [d for d in docs if d.tag == "contactreplace"]
radios = [d for d in docs if d.tag == "RadioInfo"]
text = lambda d, name: d.findtext(name) or ""
assert [text(d, "call") for d in infos] == ["SP5AAA", "SP6BBB"], [text(d, "call") for d in infos]
assert [text(d, "call") for d in replaces] == ["SP5AAB"], [text(d, "call") for d in replaces]
bands = {"3.5": "3.5", "7.0": "7", "14": "14"}
for d, n in ((infos[0], 0), (replaces[0], 0), (infos[1], 1)):
    assert text(d, "band") == bands[field(n, 17, 3)], (text(d, "band"), field(n, 17, 3))
    assert text(d, "mode") == {"C": "CW", "S": "SSB", "F": "FM"}[field(n, 61, 1)]
    assert text(d, "sntnr") == field(n, 0, 4), text(d, "sntnr")
    assert text(d, "rcvnr") == str(int(field(n, 44, 9))), text(d, "rcvnr")
    assert text(d, "snt") == field(n, 36, 3) and text(d, "rcv") == field(n, 40, 3)
    assert text(d, "exchange1") == field(n, 54, 6)
    assert text(d, "points") == str(points(n)), (text(d, "points"), points(n))
    assert text(d, "mycall") == "SP9ABC"
    assert text(d, "StationName") == socket.gethostname()
    assert text(d, "contestname") == "UDP"
assert text(replaces[0], "ID") == text(infos[0], "ID") != text(infos[1], "ID")
assert text(replaces[0], "oldcall") == "SP5AAA"
if rig:
    assert [text(d, "rxfreq") for d in infos] == ["352500", "702500"], [text(d, "rxfreq") for d in infos]
    assert text(infos[0], "RadioInterfaced") == "1"
    freqs = [text(d, "Freq") for d in radios]
    assert "352500" in freqs and "702500" in freqs, freqs
    assert freqs.index("352500") < freqs.index("702500"), freqs
    assert all(text(d, "IsConnected") == "True" for d in radios if text(d, "Freq"))
else:
    assert [text(d, "rxfreq") for d in infos] == ["", ""]
    assert not radios
print("%d datagrams: %d contactinfo, %d contactreplace, %d RadioInfo"
      % (len(docs), len(infos), len(replaces), len(radios)))
PY
# A run with nobody listening from the start: the notice at the first
# QSO, and the QSO in the .LOG.
tmux_kill
tmux_start "$dir" "XDG_CONFIG_HOME='$dir/config' '$bin' udp --sim-ports --no-sound"
to_entry_line
qso SP9EEE 5
tmux_wait_for "ROZGLASZANIE UDP: BRAK ODBIORCY" 3 || tmux_fail "no notice without a listener"
confirmed_exit
calls="$(log_calls "$dir/UDP.LOG" | tr '\n' ' ')"
[ "$calls" = "SP5AAB SP6BBB SP7CCC SP8DDD SP9EEE " ] || tmux_fail "the log holds $calls"
# A host that does not resolve: told at the start, and nothing else
# changes.
sed -i 's/^udp-broadcast = .*/udp-broadcast = scoreboard.invalid:12060/' \
  "$dir/config/zelmont/station.conf"
tmux_kill
tmux_start "$dir" "XDG_CONFIG_HOME='$dir/config' '$bin' udp --sim-ports --no-sound"
to_entry_line
tmux_wait_for "UDP: NIE MA SCOREBOARD.INVALID" 3 || tmux_fail "no notice of the host"
qso SP0FFF 6
confirmed_exit
[ "$(log_calls "$dir/UDP.LOG" | tail -1)" = SP0FFF ] || tmux_fail "SP0FFF not logged"
echo "udp broadcast: contacts, a correction and the radio received; logging on without a listener"
