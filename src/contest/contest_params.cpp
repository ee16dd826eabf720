/*
 * Keeps the contest's station settings in one module-level record and moves them between that
 * record and a text file with fixed line positions. ReadParams checks the size, splits the file
 * into lines and fills the fields by line number. ParamsText builds the same 23 lines from memory,
 * and both WriteParams and ParamsChanged rely on it, so the comparison and the written text cannot
 * drift apart. The working time, speed increase and call database switch live outside the record
 * but travel in the same file. SetParamsFileName has to come before ReadParams or WriteParams,
 * since both take the name from the record.
 */
#include "contest/contest_params.h"

#include <string>
#include <string_view>
#include <vector>

#include "contest/settings.h"
#include "platform/exit_path.h"
#include "platform/files.h"
#include "platform/ports.h"

namespace {

ContestParams State;

constexpr size_t kParLines = 23;
constexpr size_t kTextCapacity = 255;
constexpr int64_t kMaxParBytes = 1 << 20;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Line n (1-based) of the file; a file cut short reads as empty lines.
std::string Line(const std::vector<std::string>& lines, int n) {
  // n must be at least 1. With 5 lines read, n = 5 gives lines[4] and n = 6 gives empty text,
  // which NumberLine turns into 0.
  return n <= static_cast<int>(lines.size()) ? lines[n - 1] : std::string();
}

// The first number on a line, as a formatted read of an integer does it:
// leading blanks skipped, the rest of the line ignored. A line of blanks
// reads as 0 rather than taking the number of the next line, so that one
// empty line cannot shift every later line of the file.
enum NumberRead { kNumberOk, kNumberMissing, kNumberOutOfRange };

// "  -12 abc" skips two blanks, notes the sign, gathers 12 and stores -12; "x5" or a lone "+" is
// kNumberMissing. *value is written only together with kNumberOk.
NumberRead ReadWholeNumber(const std::string& line, long* value) {
  size_t i = 0;
  while (i < line.size() && IsBlank(line[i]))
    ++i;
  if (i == line.size()) {
    *value = 0;
    return kNumberOk;
  }
  bool negative = false;
  if (line[i] == '+' || line[i] == '-')
    negative = line[i++] == '-';
  if (i == line.size() || line[i] < '0' || line[i] > '9')
    return kNumberMissing;
  long n = 0;
  long most = negative ? 0x80000000L : 0x7FFFFFFFL;  // a signed 32-bit number
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    n = n * 10 + (line[i] - '0');
    if (n > most)
      return kNumberOutOfRange;
  }
  *value = negative ? -n : n;
  return kNumberOk;
}

std::string Cut(const std::string& text, size_t n) {
  return text.substr(0, n);
}

long NumberLine(const std::vector<std::string>& lines, int n) {
  long value = 0;
  switch (ReadWholeNumber(Line(lines, n), &value)) {
    case kNumberOk:
      break;
    case kNumberMissing:
      // This case has no break: it counts on RuntimeError ending the program.
      RuntimeError(kErrInvalidNumber, State.file_name,
                   "line " + std::to_string(n) + ": a number was expected");
    case kNumberOutOfRange:
      RuntimeError(kErrInvalidNumber, State.file_name,
                   "line " + std::to_string(n) +
                       ": the number is out of range (-2147483648 to "
                       "2147483647)");
  }
  return value;
}

std::string ParamsText(int32_t working_time) {
  std::vector<std::string> lines = {
      State.own_call,
      State.own_exchange,
      State.operator_name,
      State.permanent_address,
      State.field_address,
      std::to_string(State.cw_points),
      std::to_string(State.ssb_points),
      std::to_string(State.key_port),
      State.own_locator,
  };
  for (int i = 1; i <= kMessageCount; ++i)
    lines.push_back(State.messages[i]);
  // The operating time and the speed increase go on where they were, so
  // the rate after a restart still counts the hours already worked.
  lines.push_back(std::to_string(working_time));
  lines.push_back(std::to_string(QrqIncrement.load()));
  lines.push_back(CallDatabaseOn ? "TRUE" : "FALSE");
  lines.push_back(State.contest_name);

  std::string data;
  for (const std::string& line : lines)
    data += line + "\r\n";
  return data;
}

}  // namespace

int CheckParamsSize(int64_t size, std::string* err) {
  // Far more than 23 lines of 255 characters: anything larger is no
  // parameters file, and is refused before it is read.
  if (size <= kMaxParBytes)
    return 0;
  if (err) {
    *err = std::to_string(size) +
           " bytes is too long for a parameters file (at most " +
           std::to_string(kMaxParBytes) + ")";
  }
  return kErrRead;
}

// Bound to State itself and not to a copy; ContestParamsReset assigns into the same object, so the
// reference stays valid.
const ContestParams& Params = State;

void ContestParamsReset() {
  State = ContestParams();
}

namespace {

std::string* TextField(ParamText field) {
  switch (field) {
    case kParamOwnCall:
      return &State.own_call;
    case kParamOwnExchange:
      return &State.own_exchange;
    case kParamOperatorName:
      return &State.operator_name;
    case kParamPermanentAddress:
      return &State.permanent_address;
    case kParamFieldAddress:
      return &State.field_address;
    case kParamOwnLocator:
      return &State.own_locator;
    case kParamContestName:
      return &State.contest_name;
  }
  // Reached only with a value outside the enumerators; callers dereference the result unchecked,
  // so it must not be null.
  return &State.contest_name;
}

}  // namespace

const std::string& ParamTextOf(ParamText field) {
  return *TextField(field);
}

void SetParamText(ParamText field, const std::string& text) {
  *TextField(field) = text;
}

void SetQsoPoints(uint8_t cw_points, uint8_t ssb_points) {
  State.cw_points = cw_points;
  State.ssb_points = ssb_points;
}

void SetKeyPort(uint16_t key_port) {
  State.key_port = key_port;
}

// k indexes the array directly and must lie in 1 to 10; element 0 is never written to the file.
void SetMessage(int k, const std::string& text) {
  State.messages[k] = text;
}

void SetParamsFileName(const std::string& name) {
  State.file_name = name;
}

uint16_t MatchKeyPort(long stored) {
  // The range is tested before the cast, which would otherwise fold 66556 (65536 + 1020) onto port
  // 1020.
  if (stored > 0 && stored <= 0xFFFF &&
      !PortNameAt(static_cast<uint16_t>(stored)).empty()) {
    return static_cast<uint16_t>(stored);
  }
  // With com_base[1] at 1016 (0x3F8), a stored 0 becomes 1020.
  if (Ports.com_count > 0)
    return static_cast<uint16_t>(Ports.com_base[1] + 4);
  if (Ports.lpt_count > 0)
    return static_cast<uint16_t>(Ports.lpt_base[1] + 2);
  return 0;
}

void ReadParams() {
  std::string err;
  if (CheckParamsSize(FileSize(State.file_name), &err))
    RuntimeError(kErrRead, State.file_name, err);
  std::vector<std::string> lines;
  if (int code = ReadTextLines(State.file_name, kParLines, kTextCapacity,
                               &lines, &err)) {
    RuntimeError(code, State.file_name, err);
  }
  State.key_port = 0;
  State.own_call = Cut(Line(lines, 1), kTextCapacity);
  State.own_exchange = Cut(Line(lines, 2), kTextCapacity);
  State.operator_name = Cut(Line(lines, 3), kTextCapacity);
  State.permanent_address = Cut(Line(lines, 4), kTextCapacity);
  State.field_address = Cut(Line(lines, 5), kTextCapacity);
  // Only the low byte is kept, so 259 reads as 3 and -1 as 255.
  State.cw_points = static_cast<uint8_t>(NumberLine(lines, 6) & 0xFF);
  State.ssb_points = static_cast<uint8_t>(NumberLine(lines, 7) & 0xFF);
  State.key_port = MatchKeyPort(NumberLine(lines, 8));

  State.own_locator = Cut(Line(lines, 9), kLocatorLength);
  for (int i = 1; i <= kMessageCount; ++i) {
    State.messages[i] = Cut(Line(lines, 9 + i), kMessageLength);
  }
  WorkingTime = static_cast<int32_t>(NumberLine(lines, 20));
  QrqIncrement = static_cast<int>(NumberLine(lines, 21));
  // Six characters are compared, one more than "FALSE" has, so "FALSEX" still means on. An empty
  // or missing line means on as well.
  CallDatabaseOn = Cut(Line(lines, 22), 6) != "FALSE";
  State.contest_name = Cut(Line(lines, 23), kContestNameLength);
  State.working_time_in_file = WorkingTime;
  // Built from the parsed values and not from the raw bytes, so whatever reading evened out, such
  // as LF line ends, missing lines or a replaced key port, does not count as a change.
  State.in_file = ParamsText(WorkingTime);
}

void WriteParams() {
  // Taken once, so that the text and working_time_in_file hold the same value even if WorkingTime
  // moves on during the write.
  int32_t working_time = WorkingTime;
  std::string data = ParamsText(working_time);
  std::string err;
  if (int code = ReplaceFile(State.file_name, data, &err)) {
    RuntimeError(code, State.file_name, err);
  }
  State.in_file = data;
  State.working_time_in_file = working_time;
}

bool ParamsChanged() {
  return ParamsText(State.working_time_in_file) != State.in_file;
}
