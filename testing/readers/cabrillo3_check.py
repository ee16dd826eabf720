"""Checks a Cabrillo 3.0 log on its own, as a contest robot would: the first
and last lines, every header tag one Cabrillo 3.0 knows, every category value
from Cabrillo's lists, QSO lines of thirteen fields (the sent and received
call, report, serial and exchange) in time order. Prints the claimed score
and then, per QSO, its fields behind "QSO:" separated by "|".

Usage: cabrillo3_check.py FILE. Exit code 1 with "error: ..." when the log
breaks a rule."""
import sys

TAGS = {"START-OF-LOG", "END-OF-LOG", "CALLSIGN", "CONTEST", "CATEGORY-ASSISTED",
        "CATEGORY-BAND", "CATEGORY-MODE", "CATEGORY-OPERATOR", "CATEGORY-POWER",
        "CATEGORY-STATION", "CATEGORY-TIME", "CATEGORY-TRANSMITTER",
        "CATEGORY-OVERLAY", "CERTIFICATE", "CLAIMED-SCORE", "CLUB", "CREATED-BY",
        "EMAIL", "GRID-LOCATOR", "LOCATION", "NAME", "ADDRESS", "ADDRESS-CITY",
        "ADDRESS-STATE-PROVINCE", "ADDRESS-POSTALCODE", "ADDRESS-COUNTRY",
        "OPERATORS", "OFFTIME", "SOAPBOX", "QSO", "X-QSO"}
LISTS = {
    "CATEGORY-OPERATOR": "SINGLE-OP MULTI-OP CHECKLOG",
    "CATEGORY-ASSISTED": "ASSISTED NON-ASSISTED",
    "CATEGORY-BAND": "ALL 160M 80M 40M 20M 15M 10M 6M 4M 2M 222 432 902 1.2G "
                     "2.3G 3.4G 5.7G 10G 24G 47G 75G 122G 134G 241G LIGHT "
                     "VHF-3-BAND VHF-FM-ONLY",
    "CATEGORY-MODE": "CW DIGI FM RTTY SSB MIXED",
    "CATEGORY-POWER": "HIGH LOW QRP",
    "CATEGORY-STATION": "DISTRIBUTED FIXED MOBILE PORTABLE ROVER ROVER-LIMITED "
                        "ROVER-UNLIMITED ROVER-50 EXPEDITION HQ SCHOOL EXPLORER",
    "CATEGORY-TRANSMITTER": "ONE TWO LIMITED UNLIMITED SWL",
}
FREQUENCIES = {"50", "70", "144", "222", "432", "902", "1.2G"}


def fail(text):
    print("error:", text)
    sys.exit(1)


def main(path):
    with open(path, "rb") as f:
        data = f.read().decode("ascii")
    if not data.endswith("\r\n"):
        fail("no CR LF at the end")
    lines = data[:-2].split("\r\n")
    if lines[0] != "START-OF-LOG: 3.0":
        fail("first line " + lines[0])
    if lines[-1] != "END-OF-LOG:":
        fail("last line " + lines[-1])
    score, last = None, ""
    qsos = []
    for line in lines:
        tag, _, value = line.partition(":")
        value = value.strip()
        if tag not in TAGS:
            fail("unknown tag " + tag)
        if tag in LISTS and value not in LISTS[tag].split():
            fail(tag + " " + value + " is not in Cabrillo's list")
        if tag == "CLAIMED-SCORE":
            score = int(value)
        if tag != "QSO":
            continue
        fields = value.split()
        if len(fields) != 12:
            fail("QSO line of %d fields: %s" % (len(fields), line))
        freq, mode, date, time = fields[:4]
        if not (freq.isdigit() and int(freq) >= 1800 or freq in FREQUENCIES):
            fail("frequency " + freq)
        if mode not in ("CW", "PH", "FM", "RY", "DG"):
            fail("mode " + mode)
        if len(date) != 10 or len(time) != 4 or not time.isdigit():
            fail("date or time in " + line)
        if date + time < last:
            fail("out of time order: " + line)
        last = date + time
        qsos.append(fields)
    if score is None:
        fail("no CLAIMED-SCORE")
    print(score)
    for fields in qsos:
        print("|".join(fields))
    return 0


sys.exit(main(sys.argv[1]))
