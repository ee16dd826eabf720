#!/usr/bin/env python3
"""Kills the logger with SIGKILL while its key line is down and measures how
soon the lines are released after the kill (by the key-line guard: the
program itself is gone).

  kill_at_key_down.py trace FILE PORT PIDFILE
      the simulated ports' key trace; the lines of PORT ("COM2")
  kill_at_key_down.py serial DEVICE PIDFILE
      a serial device, held open here from the start as a rig-control
      program would hold it, so the kernel's hang-up on close never comes;
      its DTR and RTS read with TIOCMGET

Once ready (the device open), prints "ready" and waits for PIDFILE to name
the logger. Prints "released N ms after the kill"; exits 1 when the key
never went down or the lines were not released within 100 ms, 3 when the
trace shows the key went up in the moment before the kill (try again).
"""
import fcntl
import os
import signal
import struct
import sys
import termios
import time

LIMIT_NS = 100_000_000


def trace_levels(path, port):
    """The last level of bits 0 and 1 of port, and the time of the line."""
    levels = {}
    with open(path) as trace:
        for line in trace:
            words = line.split()
            if len(words) == 4 and words[1] == port and words[2] in "01":
                levels[int(words[2])] = (int(words[3]), int(words[0]) * 1000)
    return levels


def serial_lines(fd):
    status = fcntl.ioctl(fd, termios.TIOCMGET, struct.pack("i", 0))
    return struct.unpack("i", status)[0] & (termios.TIOCM_DTR |
                                            termios.TIOCM_RTS)


def wait_pid(pidfile):
    for _ in range(20000):
        try:
            with open(pidfile) as f:
                return int(f.read().strip())
        except (OSError, ValueError):
            time.sleep(0.001)
    sys.exit("no logger named in " + pidfile)


def main():
    kind = sys.argv[1]
    if kind == "trace":
        path, port, pidfile = sys.argv[2:5]
        key_down = lambda: trace_levels(path, port).get(0, (0, 0))[0] == 1
        def released():
            levels = trace_levels(path, port)
            if any(levels.get(bit, (0, 0))[0] for bit in (0, 1)):
                return None
            return max(t for _, t in levels.values())
    else:
        device, pidfile = sys.argv[2:4]
        fd = os.open(device, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        # This open raised DTR and RTS, as any open does; a rig-control
        # program would leave them to the keyer.
        fcntl.ioctl(fd, termios.TIOCMBIC,
                    struct.pack("i", termios.TIOCM_DTR | termios.TIOCM_RTS))
        key_down = lambda: serial_lines(fd) & termios.TIOCM_DTR
        released = lambda: time.monotonic_ns() if serial_lines(fd) == 0 else None
    print("ready", flush=True)
    pid = wait_pid(pidfile)
    deadline = time.monotonic() + 20
    while not key_down():
        if time.monotonic() > deadline:
            sys.exit("the key never went down")
        time.sleep(0.0005)
    killed = time.monotonic_ns()
    os.kill(pid, signal.SIGKILL)
    if kind == "trace":
        levels = trace_levels(path, port)
        if levels[0][0] == 0 and levels[0][1] < killed:
            sys.exit(3)  # the key went up just before the kill: no test
    while time.monotonic_ns() - killed < 10 * LIMIT_NS:
        at = released()
        if at is not None and at >= killed:
            late = at - killed
            print("released %.1f ms after the kill" % (late / 1e6), flush=True)
            sys.exit(0 if late <= LIMIT_NS else 1)
        time.sleep(0.0005)
    sys.exit("the lines stayed keyed after the kill")


main()
