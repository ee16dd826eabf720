// The confirmed exit, which Alt-X in any field and the "KONIEC" word ask for.
#pragma once

// Asks, and on T, t or Enter ends the program with the key line released,
// the terminal restored and the parameters and the whole log written;
// otherwise returns to editing with the call field's cells blanked.
void ConfirmExit();
