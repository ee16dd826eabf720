// The dialog of the first CABRILLO of a contest: the Cabrillo header values
// the program cannot know, each category a choice from Cabrillo's words,
// and the station's own exchange when the .PAR has none.
#pragma once

#include <string>

#include "export/cabrillo_header.h"

// Asks for the header values, offering those in *header as the defaults,
// and, when Params.own_exchange is empty, for the own exchange, which goes
// into Params (the .PAR keeps it once the command word ends). Leaves the
// screen as it found it.
void AskCabrilloHeader(CabrilloHeader* header);

// The CABRILLO command word: reads <base_name>.CBH, asks through the
// dialog and writes the .CBH when there is none, then writes
// <base_name>.CB3. Returns "" when written, else the message naming the
// damaged .CBH line (nothing is written then and the .CBH is left as it
// is).
std::string ExportCabrillo3(const std::string& base_name);
