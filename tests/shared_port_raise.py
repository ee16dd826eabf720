"""Plays a rig-control program opening the key line's serial device: raises
DTR and RTS and clears HUPCL, holds the device open, and prints how many
milliseconds passed until both lines were low and HUPCL set again (or
"never" after three seconds)."""
import fcntl
import os
import struct
import sys
import termios
import time

path = sys.argv[1]
fd = os.open(path, os.O_RDWR | os.O_NONBLOCK | os.O_NOCTTY)
lines = termios.TIOCM_DTR | termios.TIOCM_RTS
attr = termios.tcgetattr(fd)
attr[2] &= ~termios.HUPCL
termios.tcsetattr(fd, termios.TCSANOW, attr)
fcntl.ioctl(fd, termios.TIOCMBIS, struct.pack("i", lines))
start = time.monotonic()
result = "never"
while time.monotonic() - start < 3.0:
    status = struct.unpack("i", fcntl.ioctl(fd, termios.TIOCMGET,
                                            struct.pack("i", 0)))[0]
    hupcl = termios.tcgetattr(fd)[2] & termios.HUPCL
    if status & lines == 0 and hupcl:
        result = str(int((time.monotonic() - start) * 1000))
        break
    time.sleep(0.01)
print(result, flush=True)
os.close(fd)
