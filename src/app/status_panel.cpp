#include "app/status_panel.h"

// TODO: the panel and the help pages come with the status panel.
void DrawStatusPanel(const std::string&) {}
void HelpCommand() {}
