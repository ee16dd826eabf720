"""Reads an ADIF file with the ADIF parser of an independent QSL signing
library (the one that signs logs for upload) and prints one line per record:
the named fields separated by "|", a missing one empty; then a line
"header|..." with the named fields of the header, when one is asked for.

Usage: tqsl_adif_reader.py FILE FIELD,FIELD,... [HEADER_FIELD,...]. Exit code
3 when the library is not installed, 1 with "error: ..." for a field it
refuses."""
import ctypes
import os
import sys
import tempfile

LIBRARY = "/usr/lib/trustedqsl/libtqsllib.so"
if not os.path.exists(LIBRARY):
    sys.exit(3)

SUCCESS, NO_NAME_MATCH, EOF = 0, 1, 11


class Definition(ctypes.Structure):
    _fields_ = [("name", ctypes.c_char * 65), ("type", ctypes.c_char * 2),
                ("rangeType", ctypes.c_int), ("max_length", ctypes.c_uint),
                ("min_value", ctypes.c_long), ("max_value", ctypes.c_long),
                ("enumStrings", ctypes.c_void_p),
                ("userPointer", ctypes.c_void_p)]


class Result(ctypes.Structure):
    _fields_ = [("name", ctypes.c_char * 65), ("size", ctypes.c_char * 11),
                ("type", ctypes.c_char * 2),
                ("data", ctypes.POINTER(ctypes.c_char)),
                ("adifNameIndex", ctypes.c_uint),
                ("userPointer", ctypes.c_void_p), ("line_no", ctypes.c_int)]


def main(path, wanted, header_wanted):
    with tempfile.TemporaryDirectory(prefix="tqsl-") as settings:
        os.environ["TQSLDIR"] = settings
        return read(path, wanted, header_wanted)


def read(path, wanted, header_wanted):
    lib = ctypes.CDLL(LIBRARY)
    lib.tqsl_adifGetError.restype = ctypes.c_char_p
    names = sorted(set(wanted + header_wanted + ["EOR", "EOH"]))
    definitions = (Definition * (len(names) + 1))()
    for i, name in enumerate(names):
        definitions[i].name = name.encode()
        definitions[i].max_length = 1000
    types = (ctypes.c_char_p * 8)(b"D", b"T", b"N", b"S", b"M", b"C", b"E",
                                  b"")
    keep = []
    allocator_type = ctypes.CFUNCTYPE(ctypes.c_void_p, ctypes.c_size_t)

    def allocate(size):
        block = ctypes.create_string_buffer(size + 1)
        keep.append(block)
        return ctypes.addressof(block)
    allocator = allocator_type(allocate)
    adif = ctypes.c_void_p()
    if lib.tqsl_beginADIF(ctypes.byref(adif), path.encode()) != 0:
        print("error: cannot open", path)
        return 1
    record, header = {}, None
    field = Result()
    status = ctypes.c_int()
    while True:
        if lib.tqsl_getADIFField(adif, ctypes.byref(field),
                                 ctypes.byref(status), definitions, types,
                                 allocator) != 0:
            print("error: the library failed")
            return 1
        if status.value == EOF:
            break
        if status.value not in (SUCCESS, NO_NAME_MATCH):
            print("error:", field.name.decode(),
                  lib.tqsl_adifGetError(status.value).decode())
            return 1
        name = field.name.decode().upper()
        value = ctypes.string_at(field.data).decode() if field.data else ""
        if name == "EOH":
            header, record = record, {}
        elif name == "EOR":
            print("|".join(record.get(n, "") for n in wanted))
            record = {}
        else:
            record[name] = value
    lib.tqsl_endADIF(ctypes.byref(adif))
    if header_wanted:
        print("|".join(["header"] + [(header or {}).get(n, "")
                                     for n in header_wanted]))
    return 0


sys.exit(main(sys.argv[1], sys.argv[2].split(","),
              sys.argv[3].split(",") if len(sys.argv) > 3 else []))
