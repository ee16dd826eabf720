// The editor of the stored CW messages, with the macro help beside it.
#pragma once

// Shift-F1..F10: edits message k (1-10) in its window, with the macro help
// beside it, and hands the new text to the keyer. Esc, or Enter on nothing,
// keeps the message.
void EditMessage(int k);
// The window listing the macros; stays open until closed by the caller.
void MacroHelp();
