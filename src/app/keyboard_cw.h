// Keyboard sending (Alt-K).
#pragma once

// Alt-K: typed characters and a few function keys go straight to the send
// buffer until Esc on an empty buffer, Alt-K or Alt-X.
void KeyboardCw();
