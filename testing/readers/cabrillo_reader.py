"""Reads a Cabrillo file with the Cabrillo parser of an independent QSL
signing library and prints one line per QSO: the fields it gives back,
separated by "|", or "error: ..." for a record it refuses.

Usage: cabrillo_reader.py FILE HF|VHF [FIELD]. The contest of the file is
made known to the library first, as one with the worked call in field FIELD
(8 unless given). Exit code 3
when the library is not installed."""
import ctypes
import os
import sys
import tempfile

LIBRARY = "/usr/lib/trustedqsl/libtqsllib.so"
if not os.path.exists(LIBRARY):
    sys.exit(3)

NO_ERROR, EOF, EOR = 0, 1, 6
FIELDS = ["CALL", "BAND", "MODE", "QSO_DATE", "TIME_ON", "FREQ", "MYCALL"]


class Field(ctypes.Structure):
    _fields_ = [("name", ctypes.c_char * 65), ("value", ctypes.c_char * 41)]


def main(path, kind, call_field):
    # The library keeps its settings in a folder of its own.
    with tempfile.TemporaryDirectory(prefix="tqsl-") as settings:
        os.environ["TQSLDIR"] = settings
        return read(path, kind, call_field)


def read(path, kind, call_field):
    lib = ctypes.CDLL(LIBRARY)
    lib.tqsl_getErrorString.restype = ctypes.c_char_p
    contest = None
    with open(path, "rb") as f:
        for line in f:
            if line.startswith(b"CONTEST:"):
                contest = line[8:].split()[0]
    if contest is None or lib.tqsl_init() != 0:
        print("error: no contest line or no library")
        return 1
    lib.tqsl_setCabrilloMapEntry(contest, call_field, 0 if kind == "HF" else 1)
    cab = ctypes.c_void_p()
    if lib.tqsl_beginCabrillo(ctypes.byref(cab), path.encode()) != 0:
        print("error:", lib.tqsl_getErrorString().decode())
        return 1
    record = {}
    field = Field()
    status = ctypes.c_int()
    while True:
        if lib.tqsl_getCabrilloField(cab, ctypes.byref(field),
                                     ctypes.byref(status)) != 0:
            print("error:", lib.tqsl_getErrorString().decode())
            return 1
        if status.value == EOF:
            break
        record[field.name.decode()] = field.value.decode()
        if status.value == EOR:
            print("|".join(record.get(name, "") for name in FIELDS))
            record = {}
    lib.tqsl_endCabrillo(ctypes.byref(cab))
    return 0


sys.exit(main(sys.argv[1], sys.argv[2],
              int(sys.argv[3]) if len(sys.argv) > 3 else 8))
