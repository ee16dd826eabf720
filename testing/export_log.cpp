/*
 * Builds a small contest log in memory for the export tests and fetches the data its exports are
 * checked against. SetUp prepares the station and an empty log, and Add appends a QSO by moving
 * Log.next_qso on. FillSampleLog then writes the counters and multiplier lists directly, without
 * calling the scoring, so those numbers must be kept in step with the sample table by hand.
 * RunReader hands an exported file to an external Python script.
 */
#include "testing/export_log.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "contest/band_mode.h"
#include "contest/contest_params.h"
#include "export/printed_log.h"
#include "platform/exit_path.h"
#include "rules/multipliers.h"
#include "rules/scoring.h"

namespace {

const SampleQso kSample[] = {
    {"040324", "1402", "3.5", "SP9ABC", "59 ", "59 ", "001", "KRA", "S", "KR",
     1},
    {"040324", "1405", "3.5", "SP5XYZ", "599", "579", "002", "WAW", "C", "WA",
     2},
    {"040324", "1410", "14 ", "DL1ABC", "59 ", "57 ", "015", "BER", "S", "BE",
     1},
    // The dupe of QSO 1: no points, no multiplier.
    {"040324", "1415", "3.5", "SP9ABC", "59 ", "59 ", "003", "KRA", "S", "", 0},
    {"040324", "1420", "7.0", "DL/SP9ABCD/QRP", "599", "599", "123", "KRK", "C",
     "KR", 2},
    {"050324", "1800", "144", "SP7ABC", "59 ", "59 ", "004", "JO91AB", "F",
     "JO91", 250},
    {"050324", "1805", "144", "SP8ZZZ", "599", "589", "005", "KO02MD", "C",
     "KO02", 87},
    {"050324", "1830", "432", "SP6QQ", "59 ", "55 ", "006", "JO80GK", "S", "",
     312},
};

// Appends without looking for the name in the list, so a name credited twice would stand there
// twice.
void Credit(int band, const std::string& name) {
  BandMultipliers& list = Multipliers.bands[band];
  list.entries[MultiplierEntryCount(band)] = name;
  ++list.count;
}

}  // namespace

void ExportLogTest::SetUp() {
  // The base SetUp comes first because it resets every module and sets its own clock date, which
  // would undo the lines below.
  ContestDirTest::SetUp();
  wall_.now = UtcMicros(2024, 3, 5, 19, 0, 0);
  AllocateLog(kMaxLogCapacity);
  Log.file_name = "TEST.LOG";
  SetParamText(kParamOwnCall, "SP9XYZ");
  SetParamText(kParamOperatorName, "JAN KOWALSKI");
  SetParamText(kParamPermanentAddress, "UL. DLUGA 1 KRAKOW");
  SetParamText(kParamFieldAddress, "GORCE KN09");
  SetParamText(kParamContestName, "ZAWODY TESTOWE");
  Equipment.transceiver = "FT-1000MP";
  Equipment.power = "100";
  Equipment.antenna = "DIPOL";
}

void ExportLogTest::Add(const SampleQso& q) {
  int n = Log.next_qso++;
  QsoRecord& r = Slot(n);
  BlankSlot(n);
  r.date.Set(q.date);
  r.time.Set(q.time);
  r.band.Set(q.band);
  r.call.Set(q.call);
  r.rst_sent.Set(q.rst_sent);
  r.rst_received.Set(q.rst_received);
  r.number_received.Set(q.number_received);
  r.exchange.Set(q.exchange);
  r.mode.Set(q.mode);
  r.multiplier.Set(q.multiplier);
  r.points = static_cast<int16_t>(q.points);
  PlaceLogCursor(Log.next_qso, Log.current_row());
}

void ExportLogTest::FillSampleLog() {
  for (const SampleQso& q : kSample)
    Add(q);
  // Each pair is QSOs and points, summed over the sample rows of one mode: S has 1 + 1 + 0 + 312 =
  // 314 points in four QSOs, the dupe counted among them, and C has 2 + 2 + 87 = 91 in three.
  Counters.modes[kModeSsb] = {4, 314};
  Counters.modes[kModeCw] = {3, 91};
  Counters.modes[kModeFm] = {1, 250};
  // One credit for each row with a multiplier: the 3.5 rows give KR and WA to band 2, the 144 rows
  // JO91 and KO02 to band 8. The dupe and the 432 row have none.
  Credit(2, "KR");
  Credit(2, "WA");
  Credit(3, "KR");
  Credit(4, "BE");
  Credit(8, "JO91");
  Credit(8, "KO02");
}

void ExportLogTest::FillPlainLog(int count) {
  for (int i = 0; i < count; ++i)
    Add({"010624", "1200", "3.5", "SP1AA", "59 ", "59 ", "001", "", "S", "",
         1});
}

std::string ExportLogTest::SourcePath(const std::string& relative) {
  return std::string(ZELMONT_SOURCE_DIR) + "/" + relative;
}

std::string ExportLogTest::Golden(const std::string& name) {
  std::ifstream in(SourcePath("src/export/testdata/" + name), std::ios::binary);
  std::ostringstream data;
  data << in.rdbuf();
  return data.str();
}

// Data ending in CR LF gives no empty last line, but two CR LF in a row do give an empty line. A
// lone LF stays inside its line.
std::vector<std::string> ExportLogTest::CrLfLines(const std::string& data) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < data.size()) {
    size_t end = data.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(data.substr(start));
      break;
    }
    lines.push_back(data.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The command goes through the shell, which splits args into words, so a path with blanks must
// come quoted. Returns -1 when the pipe cannot be opened or the command does not exit normally.
int ExportLogTest::RunReader(const std::string& script, const std::string& args,
                             std::vector<std::string>* lines) {
  // Debian's own interpreter, which sees the packages Debian installed.
  const char* python = "/usr/bin/python3";
  if (access(python, X_OK) != 0)
    return 3;
  std::string command = std::string(python) + " " +
                        SourcePath("testing/readers/" + script) + " " + args +
                        " 2>&1";
  FILE* out = popen(command.c_str(), "r");
  if (!out)
    return -1;
  std::string text;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, out))
    text.append(buf, n);
  int status = pclose(out);
  lines->clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    lines->push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
