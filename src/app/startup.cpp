#include "app/startup.h"

#include <unistd.h>

#include "contest/band_mode.h"
#include "app/contest_form.h"
#include "contest/contest_params.h"
#include "contest/settings.h"
#include "app/entry_loop.h"
#include "app/command_words.h"
#include "app/log_window.h"
#include "contest/log_table.h"
#include "cw/clock_dialog.h"
#include "cw/key_line.h"
#include "cw/keyboard_cw.h"
#include "cw/morse_sender.h"
#include "cw/tick_engine.h"
#include "platform/exit_path.h"
#include "platform/files.h"
#include "platform/ports.h"
#include "platform/text_screen.h"
#include "rules/call_database.h"
#include "rules/contest_rules.h"
#include "rules/rules_file.h"
#include "rules/scoring.h"
#include "rules/statistics.h"
#include "ui/file_picker.h"
#include "ui/screen_toolkit.h"
#include "app/status_panel.h"

Contest ContestFiles;

namespace {

// Free memory is no constraint here; the log takes the full 1000 slots.
constexpr int kLogCapacity = kMaxLogCapacity;

std::string UpperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = c - 'a' + 'A';
  }
  return text;
}

// Lists the existing contests and asks for a name until a valid one is
// typed.
std::string AskBaseName() {
  WriteLine();
  int row = ShowContestFiles(5, 3, 73, "*.PAR", 11, 10);
  std::string name;
  do {
    WindowState list = SaveWindowState();
    FullScreenWindow();
    SetTextAttr(list.attr);
    MoveCursor(5, row);
    WriteText("Wpisz nazwe pliku zawodow (max. 8 znakow) : ");
    ClearToLineEnd();
    bool typed = ReadLineUnlessEsc(255, &name);
    if (!typed) {
      // Esc: no contest is chosen, so nothing may be created.
      FullScreenWindow();
      NormalVideo();
      ClearWindow();
      ExitProgram(0);
    }
    name = name.substr(0, 8);
    RestoreWindowState(list);
  } while (!IsValidFileName(name));
  CloseFramedWindow();
  return name;
}

void SetContestNames(const std::string& base) {
  // Files are created with upper-case names, as on DOS; existing files are
  // found whatever their case.
  ContestFiles.base_name = UpperCase(base);
  ContestFiles.par_name = ContestFiles.base_name + ".PAR";
  ContestFiles.log_name = ContestFiles.base_name + ".LOG";
  ContestFiles.cfg_name = ContestFiles.base_name + ".CFG";
  Params.file_name = ContestFiles.par_name;
  Log.file_name = ContestFiles.log_name;
}

void LoadExistingLog() {
  std::string err;
  int rc = LoadLog(&err);
  if (rc == kLoadLogOk) {
    RescoreLog();
    TakeBandAndModeFromLog();
    ShowLastLines();
    return;
  }
  RuntimeError(rc == kLoadLogPartial || rc == kLoadLogTooMany ? kErrRead : rc,
               ContestFiles.log_name, err);
}

}  // namespace

void StartupReset() {
  ContestFiles = Contest{};
}

void StartUp(const CommandLine& cmd) {
  // 1-3: console, settings, vector, screen, totals.
  WindowStackReset();
  ClearCapsLockFlag();
  Ticks.private_vector = FindFreeVector();
  FullScreenWindow();
  NormalVideo();
  ClearWindow();
  ScoringReset();
  SetDupeReaction(StopKeyerForDupe);
  // 4-6: ports, multipliers, the log table, CW timing.
  std::string err;
  if (ReadPortList(cmd.ports, &err) != 0) Fatal(2, "zelmont: " + err);
  AllocateLog(kLogCapacity);
  Current.current_band = 2;
  Current.current_mode = kModeSsb;
  SetCwTimingDefaults();
  // 7-9: the contest's name and files; the form for a new contest.
  SetContestNames(cmd.has_contest ? cmd.contest : AskBaseName());
  if (!FileExists(ContestFiles.par_name)) ContestForm();
  // 10: the log window.
  FullScreenWindow();
  TextBackground(0);
  ClearWindow();
  DrawLogFrame();
  SelectLogWindow();
  ClearWindow();
  TextColor(15);
  // 11: parameters, rules, log.
  ReadParams();
  ApplyContestParams();
  if (FileExists(ContestFiles.cfg_name)) {
    ReadRulesFile(ContestFiles.base_name);
  } else {
    WriteRulesTemplate(ContestFiles.cfg_name, Rules.cw_points,
                       Rules.ssb_points);
  }
  if (FileExists(ContestFiles.log_name)) LoadExistingLog();
  // 12-18: database, key line, panels, help, worked-before window.
  OpenCallDatabase();
  std::string port_name = SwitchKeyLine(Params.key_port);
  DrawStatusPanel(port_name, ContestFiles.base_name);
  DrawStatistics(Log.next_qso);
  SidetoneOn = true;
  CommandWordsInit(ContestFiles.base_name, ConfirmExit);
  DispatchCommandWord("POMOC");
  IsDuplicate("SP", "", "");
  SelectLogWindow();
  // 19-20: the clock, then the tick.
  ConfirmClock();
  SelectLogWindow();
  TakeOverTimer();
}

void RunLogger(const CommandLine& cmd) {
  StartUp(cmd);
  ExitRequestHandler = ConfirmExit;
  QsoEntryLoop();
}

void ConfirmExit() {
  BoxHandle box;
  OpenBox(18, 22, 45, 24, " ZAKONCZ ", DoubleFrame, &box);
  ClearWindow();
  MoveCursor(2, 1);
  WriteText("  Jestes pewien ? (T/N) ");
  MoveCursor(21, 1);
  int key = ReadKeyChar();
  if (key == 0) ReadKeyChar();  // an extended key is one key
  CloseBox(&box);
  if (key == 'T' || key == 't' || key == '\r') {
    StopSending();
    ReleaseKeyLine();
    RestoreTimer();
    TextColor(7);
    NormalVideo();
    FullScreenWindow();
    ClearWindow();
    // The rules may have changed the points; the .PAR keeps them.
    Params.cw_points = Rules.cw_points;
    Params.ssb_points = Rules.ssb_points;
    WriteParams();
    SaveLog();
    FreeLog();
    ExitProgram(0);
  }
  SelectLogWindow();
  MoveCursor(13, Log.current_row);
  WriteText(std::string(14, ' '));
  MoveCursor(13, Log.current_row);
}
