#include "app/startup.h"

#include <unistd.h>

#include <cstring>

#include "app/clock_dialog.h"
#include "app/command_words.h"
#include "app/contest_form.h"
#include "app/entry_loop.h"
#include "app/log_window.h"
#include "app/net_received.h"
#include "app/net_station.h"
#include "app/params_keeper.h"
#include "app/port_notice.h"
#include "app/rig_follow.h"
#include "app/statistics_panel.h"
#include "app/status_panel.h"
#include "app/udp_broadcast.h"
#include "app/worked_before.h"
#include "contest/band_mode.h"
#include "contest/contest_params.h"
#include "contest/frequency_log.h"
#include "contest/log_table.h"
#include "contest/settings.h"
#include "contest/station_settings.h"
#include "cw/cw_messages.h"
#include "cw/key_line.h"
#include "cw/keyer_timing.h"
#include "cw/morse_sender.h"
#include "cw/tick_engine.h"
#include "platform/ascii_text.h"
#include "platform/console_screen.h"
#include "platform/exit_path.h"
#include "platform/files.h"
#include "platform/monotonic_clock.h"
#include "platform/ports.h"
#include "rules/call_database.h"
#include "rules/contest_rules.h"
#include "rules/rules_file.h"
#include "rules/scoring.h"
#include "ui/file_picker.h"
#include "ui/screen_toolkit.h"

Contest ContestFiles;

namespace {

// DZW takes at most three digits of pitch.
constexpr long kMaxSidetoneHz = 999;

// Which of the key waits does the twice-a-second work.
struct KeyWaitState {
  int count = 0;  // key waits since the last of the rest's work
};
KeyWaitState KeyWaits;

// The rules ask for the DXCC table and there is none: three lines on a
// cleared screen, and the program ends in an orderly way (exit code 0).
[[noreturn]] void EndForMissingDxcc(const std::string& base_name) {
  const std::string lines[] = {
      "Pole mnoznika skonfigurowano jako \"DXCC\" (patrz " + base_name +
          ".CFG)",
      "W tym wypadku niezbedny jest plik " + base_name + ".DXC ktorego brak!",
      "Wykonanie programu przerwane!"};
  FullScreenWindow();
  TextColor(7);
  TextBackground(0);
  ClearWindow();
  for (const std::string& line : lines)
    WriteLine(line);
  // The terminal's own screen comes back at the exit and would take the
  // lines along: they are written there again once it is back.
  Fatal(0, lines[0] + "\n" + lines[1] + "\n" + lines[2]);
}

// Free memory is no constraint here; the log takes the full 1000 slots.
constexpr int kLogCapacity = kMaxLogCapacity;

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
    RestoreWindowState(list);
    if (!IsContestName(name)) {
      // Says what may be typed, on the line below the prompt.
      FullScreenWindow();
      MoveCursor(5, row + 1);
      WriteText(kContestNameRulePolish);
      ClearToLineEnd();
      RestoreWindowState(list);
    }
  } while (!IsContestName(name));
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
  SetParamsFileName(ContestFiles.par_name);
  Log.file_name = ContestFiles.log_name;
}

// Extensions of the files the program keeps in the contest folder.
bool IsContestExtension(const std::string& name) {
  static const char* const kExtensions[] = {".PAR", ".LOG", ".CFG", ".LCK",
                                            ".FIL", ".CBR", ".ADI", ".RES",
                                            ".LXT", ".DXC", ".DAT", ".FRQ"};
  std::string upper = UpperCase(name);
  for (const char* ext : kExtensions) {
    size_t n = std::strlen(ext);
    if (upper.size() >= n && upper.compare(upper.size() - n, n, ext) == 0) {
      return true;
    }
  }
  return false;
}

bool SameFile(const FileStatus& a, const FileStatus& b) {
  return a.kind != kKindMissing && a.kind == b.kind && a.device == b.device &&
         a.inode == b.inode;
}

[[noreturn]] void RefuseTrace(const std::string& path, const std::string& why) {
  Fatal(2, "zelmont: --key-trace " + path + ": " + why);
}

// Every file the program reads or writes must be a regular file it can
// use, before any dialog takes work from the operator.
void CheckFile(const std::string& name, bool writing) {
  std::string err;
  if (int rc = CheckContestFile(name, writing, &err)) {
    RuntimeError(rc, name, err);
  }
}

// With the database on, each QSO may add its station to either file, so
// both must take it before the first QSO is typed. A read-only database
// is fine while it is off.
void CheckDatabasesWritable() {
  if (!CallDatabaseOn)
    return;
  CheckFile(DatabaseFileFor(false), true);
  CheckFile(DatabaseFileFor(true), true);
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
  KeyWaits = KeyWaitState{};
}

void CheckTraceFile(const std::string& path) {
  if (path.empty())
    return;
  FileStatus trace;
  PathStatus(path, &trace);
  if (!trace.foreign_link.empty()) {
    RefuseTrace(path, "to dowiazanie uzytkownika " + trace.foreign_link_owner +
                          "; program nie pisze przez cudze dowiazania");
  }
  if (trace.kind != kKindMissing && trace.kind != kKindRegular) {
    RefuseTrace(path, "to nie zwykly plik (" +
                          (trace.kind == kKindDirectory ? std::string("katalog")
                                                        : trace.what) +
                          "); slad zapisuje sie tylko do zwyklego pliku");
  }
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "."
                       : slash == 0               ? "/"
                                                  : path.substr(0, slash);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  FileStatus folder_status, contest_folder;
  PathStatus(folder, &folder_status);
  PathStatus(FilesDirectory(), &contest_folder);
  const char kWhy[] = "to plik zawodow, slad by go nadpisal";
  if (SameFile(folder_status, contest_folder) && IsContestExtension(name)) {
    RefuseTrace(path, kWhy);
  }
  // A link or a second name of a contest file.
  for (const std::string& entry : MatchingNames("*")) {
    if (!IsContestExtension(entry))
      continue;
    FileStatus st;
    ContestFileStatus(entry, &st);
    if (SameFile(trace, st))
      RefuseTrace(path, std::string(kWhy) + " (" + entry + ")");
  }
}

void OpenContest(const std::string& base) {
  if (ContestFiles.opened && ContestFiles.base_name == UpperCase(base))
    return;
  SetContestNames(base);
  ContestFiles.lock_name = ContestFiles.base_name + ".LCK";
  CheckFile(ContestFiles.par_name, true);
  CheckFile(ContestFiles.log_name, true);
  // Each QSO's frequency is appended as it is logged.
  CheckFile(ContestFiles.base_name + ".FRQ", true);
  // The rules are written only when missing (their template).
  CheckFile(ContestFiles.cfg_name, !FileExists(ContestFiles.cfg_name));
  std::string why;
  // The call databases are read here; whether they are written is known
  // once the parameters are read (CheckDatabasesWritable).
  CheckFile(DatabaseFileFor(false), false);
  CheckFile(DatabaseFileFor(true), false);
  if (CheckParamsSize(FileSize(ContestFiles.par_name), &why)) {
    RuntimeError(kErrRead, ContestFiles.par_name, why);
  }
  // A log the table cannot take is refused from its size, unread.
  if (FileExists(ContestFiles.log_name)) {
    if (CheckLogSize(FileSize(ContestFiles.log_name), kLogCapacity, &why)) {
      RuntimeError(kErrRead, ContestFiles.log_name, why);
    }
  }
  std::string err;
  int rc = LockContest(ContestFiles.lock_name, &err);
  if (rc == kFileLocked) {
    Fatal(kErrAccessDenied, "zelmont: zawody " + ContestFiles.base_name +
                                " sa juz otwarte w innej kopii programu (" +
                                err + "); najpierw zamknij tamta");
  }
  if (rc != kFileOk)
    RuntimeError(rc, ContestFiles.lock_name, err);
  RemoveStaleTemporaries(ContestFiles.base_name,
                         {DatabaseFileFor(false), DatabaseFileFor(true)});
  ContestFiles.opened = true;
}

void StartUp(const CommandLine& cmd, const TickSource& ticks) {
  // The screen cleared in one full-screen window; Caps Lock and the totals
  // from zero.
  WindowStackReset();
  ClearCapsLockFlag();
  FullScreenWindow();
  NormalVideo();
  ClearWindow();
  ScoringReset();
  // The ports present, the log table, the HF start band in SSB, CW timing.
  std::string err;
  CheckTraceFile(cmd.ports.trace_path);
  if (ReadPortList(cmd.ports, &err) != 0)
    Fatal(2, "zelmont: " + err);
  AllocateLog(kLogCapacity);
  SwitchBand(kBand35);
  SetCurrentMode(kModeSsb);
  SetCwTimingDefaults();
  // The contest's name and files; the form when the contest is new.
  OpenContest(cmd.has_contest ? cmd.contest : AskBaseName());
  if (!FileExists(ContestFiles.par_name))
    ContestForm();
  // The log window, framed and selected.
  FullScreenWindow();
  TextBackground(0);
  ClearWindow();
  DrawLogFrame();
  SelectLogWindow();
  ClearWindow();
  TextColor(15);
  // The contest's parameters, rules and log as its files hold them.
  ReadParams();
  ApplyContestParams();
  CheckDatabasesWritable();
  LoadKeyerMessages();
  // A new contest runs on the template it is given, read as any rules
  // file: its first session and every later one score alike.
  if (!FileExists(ContestFiles.cfg_name)) {
    WriteRulesTemplate(ContestFiles.cfg_name, Rules.cw_points,
                       Rules.ssb_points);
  }
  if (!ReadRulesFile(ContestFiles.base_name))
    EndForMissingDxcc(ContestFiles.base_name);
  if (FileExists(ContestFiles.log_name))
    LoadExistingLog();
  OpenFrequencyLog(ContestFiles.base_name + ".FRQ", Log.next_qso - 1);
  std::string station_log_notice = OpenStationLog(ContestFiles.base_name);
  // The call database, the key line, the status panel, the rig and the
  // network, the statistics, the command words with the help, and the
  // worked-before window.
  OpenCallDatabase();
  SetKeyerMode(Current.current_mode);
  // The sidetone as the station last set it, on at 500 Hz by default.
  SidetoneOn = StationValue(cmd.station, "sidetone") != "off";
  long hz = StationNumber(cmd.station, "sidetone-hz");
  if (hz > 0 && hz <= kMaxSidetoneHz)
    SidetoneHz = static_cast<int>(hz);
  std::string port_name = SwitchKeyLine(Params.key_port);
  ShowPortNotice(port_name, Params.key_port);
  DrawStatusPanel(port_name, ContestFiles.base_name);
  StartRigFromSettings(cmd.station, PortDevicePath(Params.key_port));
  SetQsoFrequencySource(QsoFrequencyNow);
  StartNetFromSettings(cmd.station, ContestFiles.base_name);
  StartUdpFromSettings(cmd.station, ContestFiles.base_name);
  ShowRecountedStatistics();
  CommandWordsInit(ContestFiles.base_name);
  DispatchCommandWord("POMOC");
  CheckDuplicate("SP", "", "");
  // On the notice line once the worked-before window, which shares it, is
  // drawn.
  if (!station_log_notice.empty())
    ShowNotice(station_log_notice);
  SelectLogWindow();
  // The operator confirms the clock; the tick starts last, just before
  // the entry loop.
  ConfirmClock();
  SelectLogWindow();
  ConnectTickToScreen();
  if (int error = StartTicks(ticks)) {
    Fatal(1, std::string("zelmont: the keyer's tick thread cannot start: ") +
                 std::strerror(error));
  }
  StartKeepingParams();
}

void KeyWaitWork() {
  // Under the help or a dialog what these draw would go with the box when
  // it closes, and what was drawn is not drawn again: they wait for it.
  if (!ScreenCovered()) {
    FollowRig();
    UdpBroadcastKeyWait(MonotonicMillis());
    TakeNetMessages(MonotonicMillis());
  }
  // The rest needs no more than twice a second.
  constexpr int kEvery = 500 / kKeyWaitMs;
  static_assert(kEvery * kKeyWaitMs == 500);
  if (++KeyWaits.count < kEvery)
    return;
  KeyWaits.count = 0;
  WatchKeyLine();
  WatchForeignChanges();
  KeepParams();
}

void RunLogger(const CommandLine& cmd, const TickSource& ticks) {
  StartUp(cmd, ticks);
  QsoEntryLoop();
}
