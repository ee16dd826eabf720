// The QSO entry loop: the entry line's fields in order, the completeness
// checks, and logging a new QSO or a corrected one.
#pragma once

#include <string>

struct EntryLoopState {
  bool found_in_database = false;  // the call database knew the call
};
extern EntryLoopState EntryLoop;

void EntryLoopReset();

// Where one pass of the entry line goes next.
enum EntryStep {
  kStepStartOfLine = 0,
  kStepCall = 1,
  kStepReportSent = 2,
  kStepReportReceived = 3,
  kStepNumberReceived = 4,
  kStepExchange = 5,
};

// The one-line window of the missing-digit and log-full notices, in screen
// columns and row.
constexpr int kNoticeX1 = 17, kNoticeX2 = 50, kNoticeY = 23;

// The DXCC field's notice for a QSO whose call no prefix of the table
// matches: in white on magenta at row 20 from column 21, with a beep.
void ShowUnknownPrefix(const std::string& call);

// One pass of the entry line: starts the line of slot `current` and runs its
// fields until a step leads back to the start of a line (a completed QSO, a
// cleared line, a command word, a move to another QSO...). A logged QSO
// whose record the pass changed without completing it is re-scored and
// written then.
void RunEntryLine();
// The loop the operator works in; it only ends through the exit handler or a
// runtime error.
[[noreturn]] void QsoEntryLoop();
