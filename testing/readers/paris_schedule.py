"""Compares a key trace of the simulated ports with the ideal schedule of
the word PARIS sent over and over at standard timing: a dot of 1200 / WPM
ms, a dash 3 dots, 1 dot inside a letter, 3 between letters, 7 between
words, 50 dots a word. The ideal schedule starts at the first key-down of
the trace; every later key-down and key-up is compared with its moment.

Usage: paris_schedule.py TRACE [PORT [WPM]] (COM2 and 32 unless given).
Prints the text heard, then the number of changes, the median, p99 and
maximum of the error (traced minus ideal) in milliseconds, the smallest
error, and the drift: the mean error of the last tenth of the changes
minus that of the first tenth."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import key_trace_reader  # noqa: E402

# Key-downs and key-ups of P A R I S in dots from the word's start.
WORD = [0, 1, 2, 5, 6, 9, 10, 11, 14, 15, 16, 19, 22, 23, 24, 27, 28, 29,
        32, 33, 34, 35, 38, 39, 40, 41, 42, 43]


def percentile(values, p):
    v = sorted(values)
    return v[min(len(v) - 1, int(p * (len(v) - 1) + 0.5))]


def main(argv):
    port = argv[2] if len(argv) > 2 else "COM2"
    wpm = float(argv[3]) if len(argv) > 3 else 32.0
    dot_us = 1200000.0 / wpm
    marks = key_trace_reader.marks(argv[1], port)
    words = key_trace_reader.decode(marks, dot_us)
    print(" ".join(w for _, w in words))
    edges = [t for mark in marks for t in mark]
    if not edges:
        print("no marks")
        return 1
    start = edges[0]
    errors = []
    for i, t in enumerate(edges):
        ideal = start + ((i // 28) * 50 + WORD[i % 28]) * dot_us
        errors.append((t - ideal) / 1000.0)
    tenth = max(1, len(errors) // 10)
    drift = sum(errors[-tenth:]) / tenth - sum(errors[:tenth]) / tenth
    print("%d changes; error ms: median %.3f p99 %.3f max %.3f min %.3f; "
          "drift %.3f ms over %.1f s" % (
              len(errors), percentile(errors, 0.5), percentile(errors, 0.99),
              max(errors), min(errors), drift, (edges[-1] - start) / 1e6))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
