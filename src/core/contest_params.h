// The contest's station details, key-line port and CW messages, kept in
// its .PAR file of 23 lines.
#pragma once

#include <cstdint>
#include <string>

constexpr int kMessageCount = 10;
constexpr int kMessageLength = 35;

struct ContestParams {
  std::string own_call;
  std::string own_exchange;
  std::string operator_name;      // "operator" is a C++ keyword
  std::string permanent_address;
  std::string field_address;
  uint16_t key_port = 0;          // serial base + 4 or parallel base + 2
  std::string own_locator;        // at most 6
  std::string messages[kMessageCount + 1];  // 1 to 10, at most 35 each
  std::string contest_name;       // at most 35
  std::string file_name;          // "<BASE>.PAR"
};
extern ContestParams Params;

// Settings kept in the .PAR file but owned by the keyer and the commands.
extern int32_t WorkingTime;   // operating time in user ticks
extern int QrqIncrement;
extern bool CallDatabaseOn;

void ContestParamsReset();

// Runs the form for a new contest; writes the file or ends the program.
void ContestForm();
// Reads the .PAR file; a damaged file ends the program with its error.
void ReadParams();
// Writes the 23 lines anew (atomically).
void WriteParams();
