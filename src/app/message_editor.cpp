/*
 * Shows a stored CW message beside the macro help, reads a new text and, unless it is empty,
 * stores it and reloads the keyer. MacroHelp() opens its window first and leaves it open, so
 * EditMessage() has two windows to close.
 */
#include "app/message_editor.h"

#include <cstdint>
#include <string>

#include "contest/contest_params.h"
#include "cw/cw_messages.h"
#include "platform/console_screen.h"
#include "ui/screen_toolkit.h"

namespace {

constexpr uint8_t kTitleAttr = 10;
constexpr uint8_t kFrameAttr = 12;

}  // namespace

void MacroHelp() {
  OpenFramedWindow(53, 14, 78, 20, " MAKRO POMOC ", kTitleAttr, kFrameAttr);
  ClearWindow();
  WriteLine("  %1  =  jego_znak");
  WriteLine("  %2  =  rap_wyslany");
  WriteLine("  %3  =  nr_kolejny");
  WriteLine("  +   =  akceler WLACZ");
  WriteText("  -   =  akceler WYL");
}

void EditMessage(int k) {
  if (k < 1 || k > kMessageCount)
    return;
  // A copy, still needed for display after the help is drawn.
  std::string old = Params.messages[k];
  MacroHelp();
  std::string n = std::to_string(k);
  OpenFramedWindow(9, 21, 69, 24, " CW BUFFER F" + n + " ", kTitleAttr,
                   kFrameAttr);
  ClearWindow();
  WriteLine(" Obecny tekst F" + n + " - " + old);
  WriteText(" Nowy tekst F" + n + "   -");
  CursorHidden();
  std::string typed = InputLine(21, 2, kMessageLength, "");
  CursorNormal();
  if (!typed.empty()) {
    // Stored before the reload, so that the keyer gets the new text.
    SetMessage(k, StoredMessage(k, typed));
    LoadKeyerMessages();
  }
  // The editor's window closes first, then the help opened before it.
  CloseFramedWindow();
  CloseFramedWindow();
}
