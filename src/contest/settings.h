// Settings switched at run time and read by several layers: the command
// words and the .PAR file set them, the log, the keyer and the panels read
// them. Those the tick reads are atomic, so each change is seen whole
// without the shared lock.
#pragma once

#include <atomic>
#include <cstdint>

// Operating time in user ticks; the tick advances it, the .PAR keeps it.
extern std::atomic<int32_t> WorkingTime;
// The CW speed increase of the "+" and "-" control characters.
extern std::atomic<int> QrqIncrement;
// Known calls fill the exchange; new stations are appended to the database.
extern bool CallDatabaseOn;
// A new QSO's call field starts with "SP".
extern bool FixedPrefixOn;
// The keyer's sidetone, and its pitch in Hz.
extern std::atomic<bool> SidetoneOn;
extern std::atomic<int> SidetoneHz;
// Numbers sent in CW with 0 as "T" and 9 as "N".
extern std::atomic<bool> CutNumbers;

// The start-up values: all off, 500 Hz, numbers cut.
void SettingsReset();
