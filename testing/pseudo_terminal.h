// A pseudo-terminal of 80 x 25 in place of the real one, for benchmarks that
// drive the real terminal back-end without a person watching it.
#pragma once

// Makes a new pseudo-terminal the process's standard input and output, with
// TERM=xterm-256color, and reads away everything written to it on a thread
// of its own. Returns false (with a message on standard error) when no
// pseudo-terminal can be had.
bool UsePseudoTerminal();
