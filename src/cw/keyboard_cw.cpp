#include "cw/keyboard_cw.h"

// TODO: keyboard CW, the speed keys and the element lengths come with the
// keyer.
void KeyboardCw() {}
void AdjustKeyerTiming(int) {}
void SetCwTimingDefaults() {}
