/*
 * Asks for confirmation in a small box, then either shuts the program down step by step or puts
 * the cursor back in the call column.
 */
#include "app/confirm_exit.h"

#include <string>

#include "app/log_window.h"
#include "app/net_station.h"
#include "app/params_keeper.h"
#include "contest/log_table.h"
#include "cw/key_line.h"
#include "cw/morse_sender.h"
#include "cw/tick_engine.h"
#include "platform/console_screen.h"
#include "platform/exit_path.h"
#include "platform/rig_thread.h"
#include "ui/screen_toolkit.h"

void ConfirmExit() {
  BoxHandle box;
  OpenBox(18, 22, 45, 24, " ZAKONCZ ", DoubleFrame, &box);
  ClearWindow();
  MoveCursor(2, 1);
  WriteText("  Jestes pewien ? (T/N) ");
  MoveCursor(21, 1);
  int key = ReadKeyCode();
  CloseBox(&box);
  // Any other key, Esc included, cancels. The box is already closed by then on both paths.
  if (key == 'T' || key == 't' || key == '\r') {
    StopSending();
    ReleaseKeyLine();
    // The radio is let go before the files are written and the process
    // ends under the rig thread.
    StopRigThread();
    StopTicks();
    TextColor(7);
    NormalVideo();
    FullScreenWindow();
    ClearWindow();
    // Both files are written before FreeLog gives up the log that SaveLog needs.
    SaveParams();
    SaveLog();
    StopNet();
    FreeLog();
    ExitProgram(0);
  }
  SelectLogWindow();
  MoveCursor(ColumnOf(kColCall), Log.current_row());
  WriteText(std::string(WidthOf(kColCall), ' '));
  MoveCursor(ColumnOf(kColCall), Log.current_row());
}
