// The printable log of the contest (<BASE>.FIL): a summary sheet with the
// station, the equipment, the totals per mode, the multipliers with the
// score and the signed declaration, then numbered pages of QSO lines.
#pragma once

#include <string>

inline constexpr char kProgramVersion[] = "2.52";

constexpr int kMinLinesPerPage = 30;
constexpr int kMaxLinesPerPage = 70;
constexpr int kTransceiverLength = 35;
constexpr int kPowerLength = 4;  // watts
constexpr int kAntennaLength = 35;

// Typed in the printing dialogue and kept for the rest of the run; the
// Cabrillo file takes it over.
struct EquipmentDescription {
  std::string transceiver;
  std::string power;
  std::string antenna;
};
extern EquipmentDescription Equipment;

// Empties the equipment description (start of the run).
void PrintedLogReset();

// The "DRUKUJLOG" command's first half: asks for the equipment and the page
// length, then writes <base_name>.FIL with today's date. The command writes
// the Cabrillo file (WriteCabrillo) right after. A failure ends the program
// with the runtime error naming the file.
void PrintLog(const std::string& base_name);

// The dialogue alone: reads the equipment description into Equipment, then
// asks for the lines per page until a number from 30 to 70 is typed, and
// returns it. Leaves the screen as it found it.
int AskPrintSettings();

// Writes <base_name>.FIL from the contest parameters, Equipment, Counters,
// Multipliers and the logged QSOs, dated date_stamp. REQUIRES:
// lines_per_page >= 1.
void WritePrintedLog(const std::string& base_name, int lines_per_page,
                     const std::string& date_stamp);

// The final score the summary sheet prints: the multipliers of every band
// times the points of all modes.
long long ContestScore();

// Today's date of the program clock as day-month-year without leading
// zeros, e.g. "5-3-2024".
std::string DateStamp();
