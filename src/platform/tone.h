// The sidetone on the sound device the console was started with (see
// ScreenInit), apart from the screen so the keyer can sound it without
// reaching the screen.
#pragma once

// StartTone and StopTone never wait: the tick calls them. A tone of 18 Hz
// or less is not sounded; without a sound device nothing is.
void StartTone(int hz);
void StopTone();
