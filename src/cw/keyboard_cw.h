// Keyboard sending and the keyer's speed and weighting keys.
#pragma once

// Sends typed text until Esc (Alt-K).
void KeyboardCw();
// Ctrl-F1..F4, Ctrl-Left/Right, Ctrl-PgUp/PgDn: changes the element lengths.
void AdjustKeyerTiming(int scan);
// Sets the CW timing defaults: 32 WPM, dash factor 900, gap factor 1.0.
void SetCwTimingDefaults();
