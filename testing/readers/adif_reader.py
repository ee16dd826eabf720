"""Reads an ADIF file with the ADIF parser of an independent logbook program
and prints one line per record: the fields a logbook takes over, separated by
"|", a field the parser refused (or that is missing) left empty.

Usage: adif_reader.py FILE. Exit code 3 when the parser is not installed."""
import sys

try:
    from pyqso.adif import ADIF
except ImportError:
    sys.exit(3)

FIELDS = ["CALL", "QSO_DATE", "TIME_ON", "BAND", "MODE", "RST_SENT",
          "RST_RCVD", "GRIDSQUARE"]

for record in ADIF().read(sys.argv[1]):
    print("|".join(record.get(name, "") for name in FIELDS))
