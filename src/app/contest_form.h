// The contest-parameters form of a new contest and its port menu.
#pragma once

// Runs the form for a new contest; writes the file or ends the program.
// Esc in any field or at the final question ends the program with exit
// code 0 and writes nothing.
void ContestForm();
// The form's port menu: lists the serial, then the parallel ports present
// and sets key_port to the chosen one's register. Without any port it shows
// nothing and sets key_port to 0.
void PortMenu();
// A valid own locator gives the own position and the 144 MHz band (true);
// any other text the 3.5 MHz band (false).
bool TakeOwnLocator();
// After ReadParams: the rules take the points, and a valid own locator
// means the 144 MHz band and no multiplier source (the rules, read next,
// may still choose one).
void ApplyContestParams();
