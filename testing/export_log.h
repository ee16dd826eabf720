// A small contest log for the export tests: HF and VHF QSOs in SSB, CW and
// FM with a dupe, two-digit reports, a 14-character call and locators, the
// counters and multiplier lists as the scoring leaves them, the station and
// its equipment; and the expected export files.
#pragma once

#include <string>

#include "contest/log_table.h"
#include "testing/test_util.h"

struct SampleQso {
  const char* date;
  const char* time;
  const char* band;
  const char* call;
  const char* rst_sent;
  const char* rst_received;
  const char* number_received;
  const char* exchange;
  const char* mode;
  const char* multiplier;
  int points;
};

class ExportLogTest : public ContestDirTest {
 protected:
  // The station, the equipment and an empty log of 1000 slots, the program
  // clock on 5 March 2024.
  void SetUp() override;
  // Logs the QSO in the next slot, numbered by its slot.
  void Add(const SampleQso& qso);
  // The eight QSOs of the expected files with their counters and
  // multiplier lists.
  void FillSampleLog();
  // `count` plain QSOs, for page and size tests.
  void FillPlainLog(int count);
  // The bytes of an expected file in the source tree's export test data.
  static std::string Golden(const std::string& name);
  // The path of a file of the source tree.
  static std::string SourcePath(const std::string& relative);
  // Runs a reader script of testing/readers with Debian's Python on the
  // file and its arguments; returns its exit code (3: the reader is not
  // installed) and its output lines.
  static int RunReader(const std::string& script, const std::string& args,
                       std::vector<std::string>* lines);
  // Lines of a file split at CR LF (a last line without it counts).
  static std::vector<std::string> CrLfLines(const std::string& data);
};
