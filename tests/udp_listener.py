#!/usr/bin/env python3
"""A scoreboard's side of the broadcasts, for the end-to-end tests: binds
a UDP socket on 127.0.0.1 and a free port, prints the port, and keeps each
datagram that arrives as DIR/NNNN.xml (written whole, then renamed, so a
reader never sees half of one). Ends by itself after SECONDS.

Usage: udp_listener.py DIR [SECONDS]"""
import os
import socket
import sys
import time

out = sys.argv[1]
deadline = time.monotonic() + float(sys.argv[2] if len(sys.argv) > 2 else 120)
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1], flush=True)
n = 0
while time.monotonic() < deadline:
    s.settimeout(max(0.1, deadline - time.monotonic()))
    try:
        data = s.recv(65536)
    except socket.timeout:
        continue
    n += 1
    path = os.path.join(out, "%04d.xml" % n)
    with open(path + ".part", "wb") as f:
        f.write(data)
    os.rename(path + ".part", path)
