/*
 * Maps QSO numbers to frequencies in a vector indexed by number, backed by a text file in which
 * the last valid line for a number wins. OpenFrequencyLog sizes the vector and replays the file
 * into it, RecordQsoFrequency updates the vector and then appends a line, and QsoFrequency looks
 * only in memory. Opening comes first, because recording does nothing while the file name is
 * empty.
 */
#include "contest/frequency_log.h"

#include <cstdlib>

#include "platform/exit_path.h"
#include "platform/files.h"

FrequencyLog Frequencies;

namespace {

// A .FRQ of a full log rewritten many times over is far below this.
constexpr size_t kMaxFrequencyBytes = 4 * 1024 * 1024;

// "N HZ" as two whole numbers; false for anything else.
bool ParseLine(const std::string& line, long* n, long long* hz) {
  const char* p = line.c_str();
  char* end = nullptr;
  *n = std::strtol(p, &end, 10);
  if (end == p || *end != ' ')
    return false;
  p = end + 1;
  *hz = std::strtoll(p, &end, 10);
  // The caller splits at '\n' alone, so a CR LF file leaves a '\r' here.
  return end != p && (*end == '\0' || *end == '\r') && *hz >= 0;
}

}  // namespace

void FrequencyLogReset() {
  Frequencies = FrequencyLog{};
}

void OpenFrequencyLog(const std::string& file_name, int logged) {
  Frequencies.file_name = file_name;
  // Index 0 stays unused: logged = 4 makes five entries.
  Frequencies.hz.assign(static_cast<size_t>(logged > 0 ? logged : 0) + 1, 0);
  std::string data;
  if (!FileExists(file_name) ||
      ReadWholeFile(file_name, kMaxFrequencyBytes, &data) != kFileOk)
    return;
  size_t start = 0;
  for (;;) {
    size_t end = data.find('\n', start);
    // A last line without its end was cut by a crash mid-write.
    if (end == std::string::npos)
      break;
    std::string line = data.substr(start, end - start);
    start = end + 1;
    long n = 0;
    long long hz = 0;
    if (!ParseLine(line, &n, &hz) || n < 1)
      continue;
    if (n <= logged)
      Frequencies.hz[static_cast<size_t>(n)] = hz;
    // Numbers beyond logged are noted too, since RecordQsoFrequency must know that a later QSO may
    // meet an old line: with logged = 1, "3 7000000" gives 3.
    if (n > Frequencies.highest_in_file && n <= 1000000)
      Frequencies.highest_in_file = static_cast<int>(n);
  }
}

int64_t QsoFrequency(int n) {
  if (n < 1 || static_cast<size_t>(n) >= Frequencies.hz.size())
    return 0;
  return Frequencies.hz[static_cast<size_t>(n)];
}

void RecordQsoFrequency(int n, int64_t hz) {
  if (Frequencies.file_name.empty() || n < 1 || hz < 0)
    return;
  if (hz == 0 && n > Frequencies.highest_in_file)
    return;
  if (static_cast<size_t>(n) >= Frequencies.hz.size())
    Frequencies.hz.resize(static_cast<size_t>(n) + 1, 0);
  Frequencies.hz[static_cast<size_t>(n)] = hz;
  std::string line = std::to_string(n) + " " + std::to_string(hz) + "\r\n";
  std::string err;
  if (int rc = AppendToFile(Frequencies.file_name, line, &err))
    RuntimeError(rc, Frequencies.file_name, err);
}
