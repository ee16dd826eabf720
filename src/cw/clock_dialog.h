// The clock readers that stamp each QSO and the dialog that confirms or
// sets the program clock's time and date.
#pragma once

#include <cstdint>
#include <string>

// The real-time clock's date as DDMMYY.
std::string RtcDateText();
// The two hexadecimal digits of b, high four bits first ("0"-"9", "A"-"F").
std::string TwoHexDigits(uint8_t b);
// The time of day as HHMM, from the time-of-day count.
std::string ClockHHMM();
// Shows the time and date in a small box and lets the operator correct
// them: Enter on an edited time sets it (seconds 0), Enter on the date sets
// the date shown, Esc on the time leaves everything. A time or date the
// clock refuses is dropped silently.
void ConfirmClock();
