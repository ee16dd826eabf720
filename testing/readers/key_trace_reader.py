"""Reads a key trace of the simulated ports back as Morse text, as a
listener hears it: each mark and silence measured in dot lengths, a mark of
more than 2 dots a dash, a silence of more than 2 dots the end of a letter
and one of 4 dots or more a word gap (the keyer's blank makes 39 engine
periods between two words at 32 WPM, 4.33 dots; its letter gap 31, 3.44).

Usage: key_trace_reader.py TRACE [PORT [DOT_US]]. The trace has a line
"MICROSECONDS PORT LINE LEVEL" per change; the key line is line 0 of PORT
(COM2 unless given); DOT_US is the dot length in microseconds (49426, 9 of
the engine's 5491.8 us periods, at 32 WPM unless given). Prints the text on
the first line, then one line per word: the silence before it in dots
(0.00 for the first) and the word."""
import sys

MORSE = {
    ".-": "A", "-...": "B", "-.-.": "C", "-..": "D", ".": "E", "..-.": "F",
    "--.": "G", "....": "H", "..": "I", ".---": "J", "-.-": "K", ".-..": "L",
    "--": "M", "-.": "N", "---": "O", ".--.": "P", "--.-": "Q", ".-.": "R",
    "...": "S", "-": "T", "..-": "U", "...-": "V", ".--": "W", "-..-": "X",
    "-.--": "Y", "--..": "Z", "-----": "0", ".----": "1", "..---": "2",
    "...--": "3", "....-": "4", ".....": "5", "-....": "6", "--...": "7",
    "---..": "8", "----.": "9", "-..-.": "/", "..--..": "?", "-...-": "=",
}


def marks(path, port):
    down, out = None, []
    with open(path) as trace:
        for line in trace:
            f = line.split()
            if len(f) != 4 or f[1] != port or f[2] != "0":
                continue
            t = int(f[0])
            if f[3] == "1" and down is None:
                down = t
            elif f[3] == "0" and down is not None:
                out.append((down, t))
                down = None
    return out


def decode(marks, dot):
    words, pattern = [], ""
    for i, (down, up) in enumerate(marks):
        if i > 0:
            silence = (down - marks[i - 1][1]) / dot
            if silence > 2:
                words[-1][1] += MORSE.get(pattern, "*")
                pattern = ""
            if silence >= 4:
                words.append([silence, ""])
        elif not words:
            words.append([0.0, ""])
        pattern += "-" if (up - down) / dot > 2 else "."
    if pattern:
        words[-1][1] += MORSE.get(pattern, "*")
    return words


def main(argv):
    port = argv[2] if len(argv) > 2 else "COM2"
    dot = float(argv[3]) if len(argv) > 3 else 49426.0
    words = decode(marks(argv[1], port), dot)
    print(" ".join(w for _, w in words))
    for gap, word in words:
        print("%.2f %s" % (gap, word))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
