// Bringing the real terminal up to date, in CPU time: the first full draw
// of a logger screen, and the update after one typed key (an echoed
// character and a cursor move). The terminal is a pseudo-terminal whose
// output is read and dropped, so only our side and ncurses are measured.
#include <fcntl.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/log_window.h"
#include "contest/log_table.h"
#include "platform/console_linux.h"
#include "platform/console_screen.h"
#include "platform/sound.h"
#include "testing/pseudo_terminal.h"

namespace {

double CpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

void DrawLoggerScreen() {
  FullScreenWindow();
  TextBackground(4);
  TextColor(15);
  for (int y = 1; y <= 8; ++y)
    WriteStringAt(2, y, std::string(59, ' '), 0x4F);
  WriteStringAt(5, 2, "Z A W O D Y   Z E L M O N T   ver 2.52", 0x4F);
  DrawLogFrame();
  SelectLogWindow();
  ClearWindow();
  for (int row = 1; row <= 8; ++row) {
    MoveCursor(3, row);
    WriteText(SlotNumberText(row) + " 1004 SP" + std::to_string(row) +
              "ABC         3.5 59  59  001 KR     S    3  ");
  }
  MoveCursor(13, 9);
}

}  // namespace

int main() {
  int out = dup(1);
  if (!UsePseudoTerminal())
    return 1;

  LinuxConsole console;
  std::string err;
  if (console.Open(&err) != 0) {
    dprintf(out, "cannot open the terminal: %s\n", err.c_str());
    return 1;
  }
  SilentSound sound;
  ScreenInit(&console, &sound);
  AllocateLog(kMaxLogCapacity);

  double t0 = CpuSeconds();
  DrawLoggerScreen();
  console.Refresh();
  double first = CpuSeconds() - t0;

  constexpr int kKeys = 20000;
  t0 = CpuSeconds();
  for (int i = 0; i < kKeys; ++i) {
    if (i % 14 == 0)
      MoveCursor(13, 9);
    WriteChar(static_cast<char>('A' + i % 26));
    console.Refresh();
  }
  double per_key = (CpuSeconds() - t0) / kKeys;
  console.Restore();

  utsname u;
  uname(&u);
  dprintf(out, "machine: %s %s, %u cores\n", u.machine, u.release,
          std::thread::hardware_concurrency());
  dprintf(out, "first full draw of the screen: %.3f ms CPU\n", first * 1e3);
  dprintf(out, "update after one key: %.4f ms CPU (mean of %d)\n",
          per_key * 1e3, kKeys);
  return 0;
}
