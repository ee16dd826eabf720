// The status panel, the clock label and the help hint; the help screen.
#pragma once

#include <string>

void DrawStatusPanel(const std::string& port_name);
// "POMOC" and Alt-H: the help screen, then the editing cursor again.
void HelpCommand();
