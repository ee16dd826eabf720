// Alt-M: the screen blanked with a falling text until a key is pressed.
#pragma once

#include <string>

void ScreenSaver(const std::string& text);
