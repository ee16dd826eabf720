// The contest's station details, key-line port and CW messages, kept in
// its .PAR file of 23 lines.
#pragma once

#include <cstdint>
#include <string>

constexpr int kMessageCount = 10;
constexpr int kMessageLength = 35;
constexpr int kLocatorLength = 6;
constexpr int kContestNameLength = 35;

struct ContestParams {
  std::string own_call;
  std::string own_exchange;
  std::string operator_name;  // "operator" is a C++ keyword
  std::string permanent_address;
  std::string field_address;
  uint16_t key_port = 0;    // serial base + 4 or parallel base + 2
  std::string own_locator;  // at most 6
  std::string messages[kMessageCount + 1];  // 1 to 10, at most 35 each
  std::string contest_name;                 // at most 35
  std::string file_name;                    // "<BASE>.PAR"
};
extern ContestParams Params;

// Settings kept in the .PAR file but owned by the keyer and the commands.
extern int32_t WorkingTime;  // operating time in user ticks
extern int QrqIncrement;
extern bool CallDatabaseOn;

void ContestParamsReset();

// Runs the form for a new contest; writes the file or ends the program.
// Esc in any field or at the final question ends the program with exit
// code 0 and writes nothing.
void ContestForm();
// The form's port menu: lists the serial, then the parallel ports present
// and sets key_port to the chosen one's register. Without any port it shows
// nothing and sets key_port to 0.
void PortMenu();
// Reads Params.file_name. Missing lines at the end read as empty text and
// 0. A file error, or text where a number is expected (runtime error 106),
// ends the program with its error. A valid own locator gives the own
// position, no multiplier source and the 144 MHz band; otherwise 3.5 MHz.
void ReadParams();
// Writes the 23 lines anew with CR LF (atomically, through a temporary
// file); a failure ends the program with its runtime error.
void WriteParams();
// The register of the stored key_port when a port present has it (serial
// base + 4, parallel base + 2); otherwise the first serial port's, else the
// first parallel port's, else 0 (no key line).
uint16_t MatchKeyPort(long stored);
