// The exact frequency of each QSO, kept beside the log in NAME.FRQ: one
// line per QSO, its number and the frequency in Hz ("12 14025000", CR LF),
// appended and flushed right after the QSO's record, so the .LOG stays as
// it always was. A missing or damaged .FRQ costs only frequencies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FrequencyLog {
  std::string file_name;    // "" until OpenFrequencyLog
  std::vector<int64_t> hz;  // by QSO number; 0: not known
  int highest_in_file = 0;  // the highest QSO number any line names
};
extern FrequencyLog Frequencies;

void FrequencyLogReset();
// Takes file_name (in the contest directory) and reads it: each line "N
// HZ" gives QSO N (1 to logged, the QSOs of the loaded log) its frequency,
// a later line replacing an earlier one. Lines that are not two numbers,
// name no logged QSO or were cut short (no line end) are skipped; a file
// that cannot be read gives no frequencies, never an error.
void OpenFrequencyLog(const std::string& file_name, int logged);
// QSO n's frequency in Hz, 0 when not known.
int64_t QsoFrequency(int n);
// Gives the new QSO n the frequency hz (0: not known) and appends its line
// to the file with the .LOG's guarantee (on the disk when this returns); a
// failed write ends the program with its runtime error. An unknown one is
// written only over a line an older log left for the same number ("n 0").
// Nothing without a file.
void RecordQsoFrequency(int n, int64_t hz);
