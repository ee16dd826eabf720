#include "app/startup.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/confirm_exit.h"
#include "app/log_window.h"
#include "contest/band_mode.h"
#include "contest/contest_params.h"
#include "contest/log_table.h"
#include "cw/key_line.h"
#include "platform/console_screen.h"
#include "platform/exit_path.h"
#include "platform/files.h"
#include "platform/files_memory.h"
#include "platform/keys.h"
#include "platform/ports.h"
#include "testing/contest_run.h"
#include "testing/module_resets.h"
#include "ui/file_picker.h"

namespace {

// The station's .PAR, its messages with the call in them.
std::string ParFile(const std::string& call) {
  TestPar par;
  par.own_call = call;
  par.cw_points = "1";
  par.ssb_points = "2";
  par.messages[1] = "CQ TEST  " + call + "  " + call;
  par.messages[3] = "TU  " + call;
  par.messages[4] = call;
  par.messages[6] = "QRZ ? " + call;
  par.messages[9] = "SRI QSO B4 ";
  par.contest_name = "TEST CONTEST";
  return par.Text();
}

// Records 1 to count on 3.5 SSB, each holding `points` (its own number
// when points is 0).
std::string LogBytes(int count, int points = 0) {
  return ::LogBytes(count, [points](int n) {
    QsoRecord q = TestQso(n, "SP" + std::to_string(n) + "AA", "3.5", "S");
    q.time.Set("1000");
    q.rst_received.Set("59 ");
    q.number_received.Set("001");
    q.exchange = {};
    q.points = static_cast<int16_t>(points != 0 ? points : n);
    return q;
  });
}

// Start-up itself on each test's command line (no contest named unless it
// names one); a script that runs out ends the program with -1.
class StartupTest : public ContestRunTest {
 protected:
  void SetUp() override {
    ContestRunTest::SetUp();
    console_.OnExhausted([] { throw ProgramExit{-1, "script ran out"}; });
    cmd_ = CommandLine();
    cmd_.ports.simulated = true;
  }
};

}  // namespace

TEST_F(StartupTest, MissingDxccFileEndsTheProgramWithThreeLines) {
  WriteFile("TEST.PAR", ParFile("SP9ABC"));
  WriteFile("TEST.CFG", "pole_mnoznika=dxcc\r\n");
  cmd_.has_contest = true;
  cmd_.contest = "TEST";
  EXPECT_EQ(Run([&] { StartUp(cmd_); }), 0) << message_;
  const char* want[] = {
      "Pole mnoznika skonfigurowano jako \"DXCC\" (patrz TEST.CFG)",
      "W tym wypadku niezbedny jest plik TEST.DXC ktorego brak!",
      "Wykonanie programu przerwane!"};
  for (int row = 1; row <= 3; ++row) {
    std::string line = want[row - 1];
    EXPECT_EQ(ScreenRowText(row), line + std::string(80 - line.size(), ' '));
  }
  EXPECT_EQ(CellAttr(1, 1), 0x07);
  EXPECT_EQ(CellAttr(80, 25), 0x07) << "the whole screen is cleared";
  // The same lines once the terminal's own screen is back.
  EXPECT_EQ(message_, std::string(want[0]) + "\n" + want[1] + "\n" + want[2]);
}

TEST_F(StartupTest, ExistingContestShowsItsLastQsosAndIsWrittenBackWhole) {
  std::string log = LogBytes(12);
  WriteFile("TEST.PAR", ParFile("SP9ABC"));
  WriteFile("test.log", log);  // copied from DOS in lower case
  cmd_.has_contest = true;
  cmd_.contest = "TEST";
  console_.PushKeys("\x1b\x1b");  // close the help; leave the clock as it is
  ASSERT_EQ(Run([&] { StartUp(cmd_); }), -2) << message_;
  for (int row = 10; row <= 16; ++row) {
    EXPECT_EQ(CellsText(4, row, 4), SlotNumberText(row - 4)) << row;
  }
  EXPECT_EQ(Log.current_row(), 8);  // the entry line on screen row 17
  EXPECT_EQ(CellsText(4, 17, 4), "  13");
  EXPECT_EQ(CellsText(14, 16, 5), "SP12A");

  console_.PushKeys("t");
  EXPECT_EQ(Run([] { ConfirmExit(); }), 0);
  // Loading re-scored the stored points with the parameters' 2 SSB points.
  EXPECT_EQ(ReadFile("test.log"), LogBytes(12, 2));
  EXPECT_FALSE(Exists("TEST.LOG"));
  EXPECT_EQ(ReadFile("TEST.PAR").substr(0, 8), "SP9ABC\r\n");
}

TEST_F(StartupTest, ExitBoxAsksAndOtherKeysReturnToEditing) {
  WriteFile("TEST.PAR", ParFile("SP9ABC"));
  WriteFile("TEST.LOG", LogBytes(3));
  cmd_.has_contest = true;
  cmd_.contest = "TEST";
  console_.PushKeys("\x1b\x1b");  // the help, the clock
  ASSERT_EQ(Run([&] { StartUp(cmd_); }), -2) << message_;
  // The box while it waits for the key.
  uint8_t before[kScreenBytes];
  CopyScreenBuffer(before);
  EXPECT_EQ(Run([] { ConfirmExit(); }), -1);
  // The text at (2, 1) of the inside, which starts at screen column 19.
  EXPECT_EQ(CellsText(18, 22, 28), "\xC9" + std::string(8, '\xCD') +
                                       " ZAKONCZ " + std::string(9, '\xCD') +
                                       "\xBB");
  EXPECT_EQ(CellsText(18, 23, 28), "\xBA   Jestes pewien ? (T/N)  \xBA");
  EXPECT_EQ(CellsText(18, 24, 1), "\xC8");
  EXPECT_EQ(Screen.window.x1 + CursorColumn() - 1, 39);
  EXPECT_EQ(Screen.window.y1 + CursorRow() - 1, 23);

  RestoreScreenBuffer(before);
  SelectLogWindow();
  for (int key : {int('n'), kKeyEsc, kKeyF1}) {
    Slot(4).call.Set("SP9XYZ");
    ShowLogLine(4, Log.current_row());
    console_.PushKey(key);
    EXPECT_EQ(Run([] { ConfirmExit(); }), -2) << key;
    EXPECT_EQ(console_.KeysLeft(), 0);
    // The box's cells are back; only the call field of the entry line
    // (window column 13, screen row 9 + 4) is blanked.
    uint8_t after[kScreenBytes];
    CopyScreenBuffer(after);
    for (int y = 20; y <= 25; ++y) {
      for (int x = 1; x <= 80; ++x) {
        int at = ((y - 1) * 80 + x - 1) * 2;
        EXPECT_EQ(after[at], before[at]) << key << " at " << x << "," << y;
        EXPECT_EQ(after[at + 1], before[at + 1]) << key << " " << x << "," << y;
      }
    }
    EXPECT_EQ(CellsText(14, 13, 14), std::string(14, ' ')) << key;
    EXPECT_EQ(CellAttr(14, 13), 0x2F) << key;
    EXPECT_EQ(CursorColumn(), 13) << key;
    EXPECT_EQ(CursorRow(), 4) << key;
    EXPECT_EQ(Screen.window.x1, 2);
    EXPECT_EQ(Screen.window.y1, 10);
  }
  EXPECT_EQ(ReadFile("TEST.LOG"), LogBytes(3));
  // Enter confirms as T does: the whole log is written back.
  Slot(2).call.Set("SQ2NEW");
  console_.PushKeys("\r");
  EXPECT_EQ(Run([] { ConfirmExit(); }), 0);
  std::string saved = ReadFile("TEST.LOG");
  ASSERT_EQ(saved.size(), 3u * 72);
  EXPECT_EQ(saved.substr(72 + 22, 6), "SQ2NEW");
}

TEST_F(StartupTest, WithoutANameTheContestsAreListedAndAskedFor) {
  WriteFile("OLD.PAR", ParFile("SP9ABC"));
  // The dot makes this an invalid name, so the prompt asks again and takes the next one.
  console_.PushKeys("a.b\r");
  console_.PushKeys("old\r");
  console_.PushKeys("\x1b\x1b");  // the help, the clock
  ASSERT_EQ(Run([&] { StartUp(cmd_); }), -2) << message_;
  EXPECT_EQ(ContestFiles.par_name, "OLD.PAR");
  EXPECT_EQ(Params.own_call, "SP9ABC");
  EXPECT_EQ(console_.KeysLeft(), 0);
}

TEST_F(StartupTest, ThePromptRefusesLongNamesAndSaysWhatIsAllowed) {
  WriteFile("OLD.PAR", ParFile("SP9ABC"));
  WriteFile("OLDCONTE.PAR", ParFile("SP9XYZ"));
  // Nine characters would have opened OLDCONTE; "|" is no DOS name.
  console_.PushKeys("oldcontest\r");
  console_.PushKeys("o|d\r");
  console_.OnExhausted([] { throw ProgramExit{-1, "script ran out"}; });
  EXPECT_EQ(Run([&] { StartUp(cmd_); }), -1) << message_;
  bool shown = false;
  for (int row = 1; row <= 25; ++row) {
    shown =
        shown || RowText(row).find(kContestNameRulePolish) != std::string::npos;
  }
  EXPECT_TRUE(shown) << "no rule under the prompt";
  console_.PushKeys("oldconte\r\x1b\x1b");  // eight: at the limit
  StartupReset();
  ASSERT_EQ(Run([&] { StartUp(cmd_); }), -2) << message_;
  EXPECT_EQ(Params.own_call, "SP9XYZ");
}

TEST_F(StartupTest, EscAtTheNamePromptEndsCreatingNothing) {
  WriteFile("OLD.PAR", ParFile("SP9ABC"));
  // Esc comes after part of a name, so the typed text must not be taken as a choice.
  console_.PushKeys("NEW\x1b");
  EXPECT_EQ(Run([&] { StartUp(cmd_); }), 0) << message_;
  // Neither a file of the new contest nor a lock was made.
  EXPECT_EQ(MatchingNames("*"),
            (std::vector<std::string>{".", "..", "OLD.PAR"}));
  EXPECT_EQ(RowText(3), std::string(80, ' '));  // the list is gone
}

TEST_F(StartupTest, DamagedLogStopsWithAReadErrorAndIsLeftAlone) {
  WriteFile("TEST.PAR", ParFile("SP9ABC"));
  // Two whole records and three stray bytes. The message gives the offset where the whole ones
  // end, 2 * 72 = 144.
  std::string damaged = LogBytes(2) + "abc";
  WriteFile("TEST.LOG", damaged);
  cmd_.has_contest = true;
  cmd_.contest = "TEST";
  EXPECT_EQ(Run([&] { StartUp(cmd_); }), 100);
  EXPECT_NE(message_.find("Runtime error 100"), std::string::npos) << message_;
  EXPECT_NE(message_.find("TEST.LOG"), std::string::npos) << message_;
  EXPECT_NE(message_.find("byte 144"), std::string::npos) << message_;
  // The two good records are not saved on their own; the file stays as it was found.
  EXPECT_EQ(ReadFile("TEST.LOG"), damaged);
}

TEST_F(StartupTest, NewContestFromTheFormToALoggedQsoAndBack) {
  wall_.now = UtcMicros(2026, 12, 22, 14, 7, 30);
  cmd_.has_contest = true;
  cmd_.contest = "new";
  // The form: call, operator, two addresses, points, no locator, the port
  // menu's second line (COM2), contest name, accept.
  console_.PushKeys("sp9abc\rOP\rADDR\rFIELD\r1\r2\r\r\rTEST CONTEST\r\r");
  console_.PushKeys("\x1b\x1b");  // the help closed, the clock as it is
  // One QSO on 3.5 MHz SSB, then Alt-X and T.
  console_.PushKeys("sp5xyz\r\r\r7\rkr\r");
  console_.PushKey(kKeyAltX);
  console_.PushKeys("T");
  EXPECT_EQ(Run([&] { RunLogger(cmd_); }), 0) << message_;

  std::vector<std::string> par = SplitTextLines(ReadFile("NEW.PAR"));
  ASSERT_EQ(par.size(), 23u);
  EXPECT_EQ(par[0], "SP9ABC");
  EXPECT_EQ(par[7], std::to_string(Ports.com_base[2] + 4));
  EXPECT_EQ(par[9], "CQ TEST  SP9ABC  SP9ABC");
  EXPECT_EQ(par[22], "TEST CONTEST");
  std::string log = ReadFile("NEW.LOG");
  ASSERT_EQ(log.size(), 72u);
  QsoRecord q;
  std::memcpy(&q, log.data(), sizeof q);
  EXPECT_EQ(q.number.Get(), "   1");
  EXPECT_EQ(q.call.Get(), "SP5XYZ");
  EXPECT_EQ(q.time.Get(), "1407");
  EXPECT_EQ(q.date.Get(), "221226");
  EXPECT_EQ(q.band.Get(), "3.5");
  EXPECT_EQ(q.mode.Get(), "S");
  EXPECT_EQ(q.rst_sent.Get(), "59 ");
  EXPECT_EQ(q.number_received.Get(), "007");
  EXPECT_EQ(q.exchange.Get(), "KR");

  // A restart shows the QSO above the entry line.
  ResetAllModules();
  FilesSetDirectory(dir_);
  ScreenInit(&console_, &sound_);
  ClockInit(&wall_);
  console_.PushKeys("\x1b\x1b");  // the help, the clock
  ASSERT_EQ(Run([&] { StartUp(cmd_); }), -2) << message_;
  EXPECT_EQ(CellsText(14, 10, 6), "SP5XYZ");
  EXPECT_EQ(Log.current_row(), 2);
  EXPECT_EQ(Log.next_qso, 2);
}

// A .PAR naming COM3 on a machine with COM1, COM2 and LPT1: the notice
// names the missing port, nothing is keyed, and the exit writes COM3 back.
TEST_F(StartupTest, PortOfTheParMissingHereStaysInTheFile) {
  std::string par = ParFile("SP9ABC");
  par.replace(par.find("\r\n1020\r\n"), 8, "\r\n1004\r\n");  // COM3
  WriteFile("TEST.PAR", par);
  cmd_.has_contest = true;
  cmd_.contest = "TEST";
  // The script ends at the notice, which waits for a key.
  ASSERT_EQ(Run([&] { StartUp(cmd_); }), -1) << message_;
  std::string screen;
  for (int row = 1; row <= 25; ++row)
    screen += RowText(row) + "\n";
  EXPECT_NE(screen.find("PORT CW"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Port COM3 z pliku .PAR: brak tego portu"),
            std::string::npos)
      << screen;

  ResetAllModules();
  FilesSetDirectory(dir_);
  ScreenInit(&console_, &sound_);
  ClockInit(&wall_);
  console_.PushKeys("x\x1b\x1b");  // the notice, the help, the clock
  ASSERT_EQ(Run([&] { StartUp(cmd_); }), -2) << message_;
  EXPECT_EQ(KeyLineName(), "");
  console_.PushKeys("t");
  EXPECT_EQ(Run([] { ConfirmExit(); }), 0) << message_;
  EXPECT_EQ(SplitTextLines(ReadFile("TEST.PAR"))[7], "1004");
}

// Hand-edited or damaged files: whatever bytes a .LOG or .PAR holds, start-up
// either opens the contest or ends with a runtime error naming the file;
// it never crashes (the sanitizer build runs this too).
TEST_F(StartupTest, ArbitraryFileContentsNeverCrashStartUp) {
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<uint8_t>(seed >> 16);
  };
  cmd_.has_contest = true;
  cmd_.contest = "FUZZ";
  int opened = 0, refused = 0;
  for (int round = 0; round < 30; ++round) {
    std::string log(72 * (round % 7), '\0');
    for (char& c : log)
      c = static_cast<char>(next());
    std::string par;
    for (int i = 0, n = next() % 600; i < n; ++i) {
      uint8_t c = next();
      par += static_cast<char>(round % 2 ? c : (c % 3 == 0 ? '\n' : c));
    }
    if (round % 3 == 0)
      par = ParFile("SP9ABC") + par;
    ResetAllModules();
    FilesSetDirectory(dir_);
    ScreenInit(&console_, &sound_);
    ClockInit(&wall_);
    WriteFile("FUZZ.PAR", par);
    WriteFile("FUZZ.LOG", log);
    console_.PushKeys("\x1b\x1b");  // the help, the clock
    int code = Run([&] { StartUp(cmd_); });
    if (code == -2) {
      ++opened;
      EXPECT_EQ(Log.next_qso, static_cast<int>(log.size() / 72) + 1);
    } else {
      ++refused;
      EXPECT_EQ(code, 106) << round;
      EXPECT_NE(message_.find("FUZZ.PAR"), std::string::npos)
          << round << ": " << message_;
    }
  }
  EXPECT_GT(opened, 0);
  EXPECT_GT(refused, 0);
}

// What OpenContest refuses, each before any file is changed.
TEST_F(StartupTest, FilesThatCouldNotBeUsedAreRefusedBeforeAnyWork) {
  static const struct {
    const char* what;
    void (*prepare)(MemoryFiles*);
    int code;
    const char* says;
  } cases[] = {
      {"second copy",
       [](MemoryFiles* m) { m->HoldLock("/c/TEST.LCK", "4321"); }, 5,
       "zawody TEST sa juz otwarte w innej kopii programu (TEST.LCK: proces "
       "4321)"},
      {"read-only log", [](MemoryFiles* m) { m->Put("/c/TEST.LOG", "", 0444); },
       5, "Runtime error 5 TEST.LOG"},
      {"read-only disk", [](MemoryFiles* m) { m->SetReadOnly(true); }, 5,
       "Runtime error 5 TEST.PAR"},
      {"FIFO",
       [](MemoryFiles* m) {
         m->PutOther("/c/TEST.LOG", kKindOther, "is a FIFO, not a file");
       },
       5, "Runtime error 5 TEST.LOG: is a FIFO"},
      {"directory",
       [](MemoryFiles* m) { m->PutOther("/c/TEST.CFG", kKindDirectory, ""); },
       5, "Runtime error 5 TEST.CFG: is a directory"},
      {"log too long",
       [](MemoryFiles* m) { m->Put("/c/TEST.LOG", std::string(1001 * 72, 0)); },
       100, "Runtime error 100 TEST.LOG: record 1001"},
      {"database FIFO",
       [](MemoryFiles* m) {
         m->PutOther("/c/VHF.DAT", kKindOther, "is a FIFO, not a file");
       },
       5, "Runtime error 5 VHF.DAT: is a FIFO"},
  };
  for (const auto& c : cases) {
    MemoryFiles mem;
    UseMemoryFiles(&mem);
    StartupReset();
    mem.Put("/c/TEST.PAR", "SP9ABC\r\n");
    c.prepare(&mem);
    std::vector<std::string> before = mem.Paths();
    EXPECT_EQ(Run([] { OpenContest("test"); }), c.code) << c.what;
    EXPECT_NE(message_.find(c.says), std::string::npos)
        << c.what << ": " << message_;
    EXPECT_EQ(mem.Paths(), before) << c.what;
  }
}

TEST_F(StartupTest, AContestIsLockedOnceAndTheLockGoesAtExit) {
  MemoryFiles mem;
  UseMemoryFiles(&mem);
  OpenContest("test");
  EXPECT_TRUE(mem.Has("/c/TEST.LCK"));
  OpenContest("TEST");  // start-up after main: the same contest, no refusal
  RunExitCleanups();
  EXPECT_FALSE(mem.Has("/c/TEST.LCK"));
}

TEST_F(StartupTest, AReadOnlyDatabaseIsRefusedOnlyWhenItIsOn) {
  for (bool on : {false, true}) {
    MemoryFiles mem;
    UseMemoryFiles(&mem);
    ResetAllModules();
    std::string par = ParFile("SP9ABC");
    if (on)
      par.replace(par.find("FALSE"), 5, "TRUE");
    mem.Put("/c/TEST.PAR", par);
    mem.Put("/c/HF.DAT", "SP1AAA KR\r\n", 0444);
    cmd_.has_contest = true;
    cmd_.contest = "TEST";
    console_.PushKeys("\x1b\x1b");
    int code = Run([&] { StartUp(cmd_); });
    if (on) {
      EXPECT_EQ(code, kErrAccessDenied) << message_;
      EXPECT_NE(message_.find("Runtime error 5 HF.DAT"), std::string::npos)
          << message_;
    } else {
      EXPECT_EQ(code, -2) << message_;
    }
    EXPECT_EQ(mem.Get("/c/HF.DAT"), "SP1AAA KR\r\n");
  }
}
