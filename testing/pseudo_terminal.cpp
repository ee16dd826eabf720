/*
 * Swaps descriptors 0 and 1 for the slave end of a new pseudo-terminal, while a detached thread
 * empties the master end.
 */
#include "testing/pseudo_terminal.h"

#include <pty.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

bool UsePseudoTerminal() {
  int master, slave;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    std::perror("openpty");
    return false;
  }
  winsize ws{25, 80, 0, 0};
  ioctl(slave, TIOCSWINSZ, &ws);
  dup2(slave, 0);
  dup2(slave, 1);
  setenv("TERM", "xterm-256color", 1);
  // Without a reader the terminal's buffer would fill and block the writer.
  std::thread drain([master] {
    char buf[65536];
    while (read(master, buf, sizeof buf) > 0) {
    }
  });
  drain.detach();
  return true;
}
