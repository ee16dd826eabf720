// The dialog that confirms or sets the program clock's time and date.
#pragma once

// Shows the time and date in a small box and lets the operator correct
// them: Enter on an edited time sets it (seconds 0), Enter on the date sets
// the date shown, Esc on the time leaves everything. A time or date the
// clock refuses is dropped silently.
void ConfirmClock();
