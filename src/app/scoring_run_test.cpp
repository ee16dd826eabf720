// A contest run through start-up and the entry line: the rules file's
// scoring at entry, after a correction, and unchanged across a restart.
#include <ostream>
#include <string>
#include <vector>

#include "contest/band_mode.h"
#include "contest/contest_params.h"
#include "contest/log_table.h"
#include "cw/morse_sender.h"
#include "platform/console_screen.h"
#include "platform/keys.h"
#include "rules/multipliers.h"
#include "rules/scoring.h"
#include "testing/contest_run.h"

namespace {

class ScoringRunTest : public ContestRunTest {
 protected:
  void SetUp() override {
    ContestRunTest::SetUp();
    WriteFile("TEST.PAR", TestPar().Text());
  }
  struct Scored {
    std::string call, multiplier;
    int points;
    bool operator==(const Scored&) const = default;
    friend void PrintTo(const Scored& s, std::ostream* os) {
      *os << s.call << " \"" << s.multiplier << "\" " << s.points;
    }
  };
  std::vector<Scored> Scores() {
    std::vector<Scored> out;
    for (int i = 1; i < Log.next_qso; ++i)
      out.push_back(
          {Slot(i).call.Get(), Slot(i).multiplier.Get(), Slot(i).points});
    return out;
  }
  std::vector<std::string> Panel() {
    std::vector<std::string> rows;
    for (int y = 2; y <= 23; ++y)
      rows.push_back(CellsText(62, y, 19));
    return rows;
  }

  // The log scores as wanted, and after the confirmed exit and a new start
  // the scores and the statistics column are unchanged.
  void ExpectScoresSurviveARestart(const std::vector<Scored>& want) {
    EXPECT_EQ(Scores(), want);
    // Copied before Exit(), which clears the screen.
    std::vector<std::string> panel = Panel();
    Exit();
    Start();
    EXPECT_EQ(Scores(), want);
    EXPECT_EQ(Panel(), panel);
  }

  // Logs the standard run: two bands, two modes, a dupe and a correction.
  void LogTheRun() {
    // Band 2 is 3.5 MHz and band 3 is 7 MHz. The exchanges are chosen so that KR comes twice on
    // 3.5, as KRA and KRB, and once more on 7.
    Qso(2, kModeSsb, "SP1ABC", "KRA");
    Qso(2, kModeSsb, "SP9ABD", "WAW");
    Qso(2, kModeCw, "SP1ABC", "KRB");
    Qso(2, kModeSsb, "SP1ABC/P", "POZ");  // a dupe of QSO 1
    Qso(3, kModeCw, "SP1ABC", "KRA");
  }
};

TEST_F(ScoringRunTest, ExchangeMultiplierAtEntryAfterACorrectionAndRestart) {
  WriteFile(
      "TEST.CFG",
      Crlf({"pkt_za_qso_cw=3", "pkt_za_qso_ssb=1", "duplikat_rozne_emisje=nie",
            "pole_mnoznika=wymiana", "mnoznik_index=1", "mnoznik_licznik=2",
            "znaki_specjalne", "SP9ABD,CW=10,SSB=5,"}));
  Start();
  LogTheRun();
  ASSERT_EQ(Log.next_qso, 6);
  EXPECT_EQ(Scores(), (std::vector<Scored>{{"SP1ABC", "KR", 1},
                                           {"SP9ABD", "WA", 5},
                                           {"SP1ABC", "", 3},
                                           {"SP1ABC/P", "", 0},
                                           {"SP1ABC", "KR", 3}}));
  // Log window rows 10-14 hold QSOs 1-5 with their marks in column 59.
  std::string marks;
  for (int y = 10; y <= 14; ++y)
    marks += CellsText(59, y, 1);
  EXPECT_EQ(marks, "**  *");
  EXPECT_EQ(CellsText(62, 8, 19), "  SSB     3     6  ");
  EXPECT_EQ(CellsText(62, 9, 19), "  CW      2     6  ");
  EXPECT_EQ(CellsText(62, 11, 19), " RAZEM    5    12  ");
  EXPECT_EQ(CellsText(62, 16, 19), "  MNOZN(7.0)    1  ");
  // The worked-before window of the last QSO: 3.5 in white, not a dupe.
  EXPECT_EQ(CellsText(6, 21, 30), "   4 1000 SP1ABC/P SSB 59  59 ");
  EXPECT_EQ(CellsText(6, 22, 24), "                        ");

  // QSO 1 was SP2XYZ: QSO 4 is no dupe any more and earns PO.
  PlaceLogCursor(1, 1);
  Type("\b\b\b\b\b\bSP2XYZ\r\r\r\r\r");
  EXPECT_EQ(Scores(), (std::vector<Scored>{{"SP2XYZ", "KR", 1},
                                           {"SP9ABD", "WA", 5},
                                           {"SP1ABC", "", 3},
                                           {"SP1ABC/P", "PO", 1},
                                           {"SP1ABC", "KR", 3}}));
  // The shown lines follow the re-scoring.
  EXPECT_EQ(CellsText(54, 13, 6), "   1 *");
  EXPECT_EQ(CellsText(54, 12, 6), "   3  ");
  std::string file = ReadFile("TEST.LOG");
  ASSERT_EQ(file.size(), 5u * 72);
  EXPECT_EQ(file, std::string(reinterpret_cast<const char*>(&Slot(1)), 5 * 72))
      << "the correction is written at once, and QSO 4 that it re-scored";
  std::vector<Scored> before = Scores();
  std::vector<std::string> panel = Panel();
  EXPECT_EQ(panel[6], "  SSB     3     7  ");
  Exit();

  Start();
  EXPECT_EQ(Scores(), before);
  EXPECT_EQ(Panel(), panel);
  EXPECT_EQ(Current.current_band, 3);
}

// Each change to a logged QSO is on disk as soon as it shows, re-scored:
// the band key at once, the time at once, a typed call once its line is
// left. A restart with no exit, as after a crash, shows what was shown.
TEST_F(ScoringRunTest, CorrectionsAreOnDiskAsSoonAsTheyShow) {
  WriteFile("TEST.CFG", Crlf({"pkt_za_qso_cw=3", "pkt_za_qso_ssb=1",
                              "pole_mnoznika=wymiana", "mnoznik_index=1",
                              "mnoznik_licznik=2", "znaki_specjalne",
                              "SP9ABD,CW=10,SSB=5,"}));
  Start();
  LogTheRun();
  auto file_holds_the_log = [this] {
    std::string file = ReadFile("TEST.LOG");
    return file == std::string(reinterpret_cast<const char*>(&Slot(1)),
                               static_cast<size_t>(Log.next_qso - 1) * 72);
  };
  for (int i = 0; i < 5; ++i)
    console_.PushKey(kKeyUp);
  console_.PushKey(ExtendedKey(kScanAltF1 + 3));  // QSO 1: 3.5 -> 1.8 MHz
  Type("");
  ASSERT_EQ(Log.current(), 1);
  // On 3.5 QSO 3 now earns KR and QSO 4 (SP1ABC/P) is no dupe any more.
  EXPECT_EQ(Scores(), (std::vector<Scored>{{"SP1ABC", "KR", 1},
                                           {"SP9ABD", "WA", 5},
                                           {"SP1ABC", "KR", 3},
                                           {"SP1ABC/P", "PO", 1},
                                           {"SP1ABC", "KR", 3}}));
  EXPECT_TRUE(file_holds_the_log()) << "after the band key";
  EXPECT_EQ(CellsText(54, 13, 6), "   1 *");

  console_.PushKey(ExtendedKey(kScanAltF));
  Type("\b\b15\r\x1b");
  EXPECT_EQ(Slot(1).time.Get(), "1015");
  EXPECT_TRUE(file_holds_the_log()) << "after the time";

  // QSO 2's call corrected and its line left with Down, not completed:
  // SP9ABE is no special station.
  console_.PushKey(kKeyDown);
  Type("\bE");
  console_.PushKey(kKeyDown);
  Type("");
  ASSERT_EQ(Log.current(), 3);
  EXPECT_EQ(Slot(2).call.Get(), "SP9ABE");
  EXPECT_EQ(Slot(2).points, 1);
  EXPECT_TRUE(file_holds_the_log()) << "after leaving the corrected line";
  std::vector<Scored> shown = Scores();
  std::vector<std::string> panel = Panel();

  Start();
  EXPECT_EQ(Scores(), shown);
  EXPECT_EQ(Panel(), panel);
  EXPECT_EQ(Slot(1).time.Get(), "1015");
  EXPECT_EQ(Slot(1).band.Get(), "1.8");
}

TEST_F(ScoringRunTest, DxccTableSurvivesARestart) {
  WriteFile("TEST.CFG",
            Crlf({"pkt_za_qso_cw=3", "pkt_za_qso_ssb=1", "pole_mnoznika=dxcc",
                  "znaki_specjalne", "SP9ABD,CW=10,SSB=5,"}));
  WriteFile("TEST.DXC", Crlf({"# test table", " 1SP   Polska,SP,SQ,3Z,",
                              " 5DL   Niemcy,DL,DA,"}));
  Start();
  LogTheRun();
  Qso(3, kModeSsb, "DL1AA", "X");
  Qso(3, kModeSsb, "K1AA", "X");
  EXPECT_EQ(CellsText(21, 20, 35), "  K1AA - prefix nierozpoznany!     ");
  std::vector<Scored> want = {{"SP1ABC", "SP   ", 1}, {"SP9ABD", "", 5},
                              {"SP1ABC", "", 1},      {"SP1ABC/P", "", 0},
                              {"SP1ABC", "SP   ", 1}, {"DL1AA", "DL   ", 5},
                              {"K1AA", "", 0}};
  ExpectScoresSurviveARestart(want);
}

TEST_F(ScoringRunTest, SpecialMultipliersSurviveARestart) {
  WriteFile("TEST.CFG", Crlf({"pkt_za_qso_cw=3", "pkt_za_qso_ssb=1",
                              "mnozniki_specjalne"}));
  WriteFile("MNOZNIKI.DAT", Crlf({"; name SSB CW", "KR    0510"}));
  Start();
  LogTheRun();
  std::vector<Scored> want = {{"SP1ABC", "KR", 5},
                              {"SP9ABD", "", 1},
                              {"SP1ABC", "", 3},
                              {"SP1ABC/P", "", 0},
                              {"SP1ABC", "KR", 10}};
  ExpectScoresSurviveARestart(want);
}

TEST_F(ScoringRunTest, ADupeStopsTheKeyerAndQueuesTheF9Message) {
  Start();
  SetMessage(9, "QSO B4");
  Qso(2, kModeSsb, "SP1ABC", "KRA");
  Type("SP1ABC\r");  // a dupe, with nothing to send
  EXPECT_EQ(SendBufferCopy(), "");
  PlaceLogCursor(Log.next_qso, Log.current_row());
  BlankSlot(Log.current());
  AppendToSendBuffer("SP1ABC 5NN");
  Type("SP1ABC\r");
  EXPECT_EQ(SendBufferCopy(), "  QSO B4");
  PlaceLogCursor(Log.next_qso, Log.current_row());
  BlankSlot(Log.current());
  ReplaceSendBuffer("TU");
  Type("SP1ABC/P\r");
  EXPECT_EQ(SendBufferCopy(), "  QSO B4") << "a portable is the same station";
}

}  // namespace

// A new contest on 144 MHz: the first session writes the rules template and
// scores by it, so the first restart (with no exit, as after a crash)
// changes no multiplier and no point.
TEST_F(ScoringRunTest, NewContestScoresByItsTemplateFromTheFirstSession) {
  TestPar par;
  par.own_locator = "JO90KA";  // valid: 144 MHz, points by distance
  WriteFile("TEST.PAR", par.Text());
  Start();
  ASSERT_TRUE(FileExists("TEST.CFG"));
  EXPECT_EQ(Current.current_band, 8);
  const char* locators[] = {"JO90LA", "JO91AB", "KO00AA", "JO80XX",
                            "KO01BB", "JN99AA", "JN89XX", "KN09AA",
                            "JO70AA", "KO10AA", "JN79AA", "JO92CC"};
  int n = 0;
  for (const char* locator : locators)
    Qso(8, kModeCw, "SP" + std::to_string(++n) + "AAA", locator);
  ASSERT_EQ(Log.next_qso, 13);
  EXPECT_EQ(MultiplierEntryCount(8), 4) << "JO, KO, JN and KN";
  std::vector<Scored> first = Scores();
  std::vector<std::string> panel = Panel();
  for (const Scored& s : first)
    EXPECT_GT(s.points, 1) << s.call;

  Start();
  EXPECT_EQ(Scores(), first);
  EXPECT_EQ(Panel(), panel);
  EXPECT_EQ(MultiplierEntryCount(8), 4);
}
