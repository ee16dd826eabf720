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
  uint8_t cw_points = 0;    // the points of an ordinary QSO, which the
  uint8_t ssb_points = 0;   // rules take over and may change
  uint16_t key_port = 0;    // serial base + 4 or parallel base + 2
  std::string own_locator;  // at most 6
  std::string messages[kMessageCount + 1];  // 1 to 10, at most 35 each
  std::string contest_name;                 // at most 35
  std::string file_name;                    // "<BASE>.PAR"
  // The text last read or written, as WriteParams would write it, and the
  // operating time in it: what the file holds as far as this run knows.
  std::string in_file;
  int32_t working_time_in_file = 0;
};
// Read-only: the parameters change only through the operations below, and
// by ReadParams.
extern const ContestParams& Params;

void ContestParamsReset();

// The text parameters, which the contest form edits one by one.
enum ParamText {
  kParamOwnCall,
  kParamOwnExchange,
  kParamOperatorName,
  kParamPermanentAddress,
  kParamFieldAddress,
  kParamOwnLocator,
  kParamContestName,
};
// The text of one of them.
const std::string& ParamTextOf(ParamText field);
void SetParamText(ParamText field, const std::string& text);
// The points of an ordinary CW and SSB QSO.
void SetQsoPoints(uint8_t cw_points, uint8_t ssb_points);
// The key-line port's register, as MatchKeyPort gives it or 0 for none.
void SetKeyPort(uint16_t key_port);
// CW message k (1 to kMessageCount).
void SetMessage(int k, const std::string& text);
// The .PAR file that ReadParams and WriteParams use.
void SetParamsFileName(const std::string& name);

// Whether a .PAR of `size` bytes may be read: 0, or kErrRead with *err
// saying why.
int CheckParamsSize(int64_t size, std::string* err);
// Reads Params.file_name line by line (CR LF, LF or CR ends a line).
// Missing lines at the end read as empty text and 0. A file error, or text
// where a number is expected or a number out of range (runtime error 106),
// ends the program with its error.
void ReadParams();
// Writes the 23 lines anew with CR LF (atomically, through a temporary
// file), the operating time and the speed increase at their values now; a
// failure ends the program with its runtime error.
void WriteParams();
// Whether a setting the .PAR holds, other than the operating time, differs
// from what was last read or written.
bool ParamsChanged();
// The key port to use for the stored number. A register of a COM or LPT
// port at the PC's addresses (serial base + 4, parallel base + 2) is kept
// whether or not that port is present, so a machine without it runs
// without a key line and the file keeps the operator's choice. Any other
// number names no port: the first serial port's register, else the first
// parallel port's, else 0 (no key line).
uint16_t MatchKeyPort(long stored);
