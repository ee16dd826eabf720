#include "cw/screen_saver.h"

// TODO: the falling text comes with the screen saver.
void ScreenSaver(const std::string&) {}
