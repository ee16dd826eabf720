/*
 * Runs the command words against a simulated console and simulated ports, mostly by calling
 * DispatchCommandWord directly. The checks read back three things: the result code, the setting
 * left behind, and the screen cells with their colour attributes. Many tests send several words in
 * a row, and each word starts from the state the one before it left, so the order of calls and of
 * table rows matters. Words that open a dialogue get their keys pushed beforehand, and a count of
 * zero keys left shows that the dialogue really ran. The test of the call field goes through the
 * entry line instead, to cover what becomes of the result code.
 */
#include "app/command_words.h"

#include <string>

#include "app/entry_loop.h"
#include "app/field_editor.h"
#include "app/log_window.h"
#include "app/status_panel.h"
#include "contest/band_mode.h"
#include "contest/contest_params.h"
#include "contest/log_table.h"
#include "contest/settings.h"
#include "cw/cw_messages.h"
#include "cw/key_line.h"
#include "cw/keyer_timing.h"
#include "platform/console_screen.h"
#include "platform/keys.h"
#include "platform/ports.h"
#include "rules/call_database.h"
#include "rules/contest_rules.h"
#include "rules/multipliers.h"
#include "rules/rules_file.h"
#include "testing/contest_run.h"

namespace {

// Shared start for the tests: the entry loop set up, simulated ports, the tone on and the base
// name TEST. A test that needs another base name calls CommandWordsInit again.
class CommandWordsTest : public ContestRunTest {
 protected:
  void SetUp() override {
    ContestRunTest::SetUp();
    StartEntryLoop();
    PortOptions options;
    options.simulated = true;  // COM1, COM2 and LPT1
    // A failed ASSERT here keeps the test body from running, so no port word is tried without a
    // port list.
    ASSERT_EQ(ReadPortList(options), kPortsOk);
    SidetoneOn = true;  // as start-up leaves it
    CommandWordsInit("TEST");
    // A word that asks for more keys than the test pushed fails at once with a clear message.
    console_.OnExhausted([] { FAIL() << "a word waited for a key"; });
  }
  // The log window is current again in white on green after every word.
  void ExpectLogWindowCurrent(const std::string& word) {
    EXPECT_EQ(Screen.window.x1, 2) << word;
    EXPECT_EQ(Screen.window.y1, 10) << word;
    EXPECT_EQ(Screen.window.x2, 60) << word;
    EXPECT_EQ(Screen.window.y2, 18) << word;
    // 0x2F is background 2 (green) in the high half and foreground 15 (white) in the low half. The
    // other attributes checked here are built the same way.
    EXPECT_EQ(TextAttr(), 0x2F) << word;
  }
};

// Status panel position (x, y) is screen column x + 1 of row y.
std::string PanelText(int x, int y, int count) {
  return CellsText(x + 1, y, count);
}

}  // namespace

// Each word's result and the value it writes, with the settings it leaves.
TEST_F(CommandWordsTest, WordsSwitchTheirSettingAndShowItOnThePanel) {
  // The rows form one sequence, so they cannot be reordered or removed singly. DZW7501 finds the
  // tone on, turns it off and leaves 750 behind, which the next DZW then shows. The bare QRQ
  // repeats the 8 that QRQ8 set.
  static const struct {
    const char* word;
    int result;
    int x, y;  // status panel position of the value written
    const char* shown;
  } cases[] = {
      {"SKR", kCommandDone, 46, 7, "WYLACZ."},
      {"SKR", kCommandDone, 46, 7, "WLACZ. "},
      {"DZW", kCommandDone, 46, 5, "WYL   "},
      {"DZW", kCommandDone, 46, 5, "500 Hz  "},
      {"DZW7501", kCommandDone, 46, 5, "WYL   "},  // off; the pitch is 750
      {"DZW", kCommandDone, 46, 5, "750 Hz  "},
      {"QRQ8", kCommandDone, 19, 8, "8 WPM "},
      {"QRQ", kCommandDone, 19, 8, "8 WPM "},
      {"QRQ99", kCommandDone, 19, 8, "28 WPM "},  // 32 + 28 is the top speed
      {"CQCQ", kCommandDone, 46, 8, "WLACZ/3s"},
      {"CQCQ", kCommandDone, 46, 8, "WYLACZ      "},
      {"CQCQ10", kCommandDone, 46, 8, "WLACZ/10s"},
      {"COM1", kCommandDone, 19, 7, "COM1"},
      {"LPT1", kCommandDone, 19, 7, "LPT1"},
      {"COM2", kCommandDone, 19, 7, "COM2"},
      {"PARIS", kCommandDone, 53, 6, "PARIS"},
      {"PARIS", kCommandDone, 53, 6, "     "},
      {"PARIS", kCommandDone, 53, 6, "PARIS"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DispatchCommandWord(c.word), c.result) << c.word;
    std::string shown = c.shown;
    // Only as many cells as the expected text has are compared. Blanks at the end of an expected
    // text are therefore part of the check: they show that a longer earlier value was wiped.
    EXPECT_EQ(PanelText(c.x, c.y, static_cast<int>(shown.size())), shown)
        << c.word;
    EXPECT_EQ(CellAttr(c.x + 1, c.y), 0x4F) << c.word;
    ExpectLogWindowCurrent(c.word);
  }
  // The end state after all rows: two SKR and four DZW leave both settings as they began, while
  // three PARIS leave the timing switched over.
  EXPECT_TRUE(CutNumbers);
  EXPECT_TRUE(SidetoneOn);
  EXPECT_EQ(SidetoneHz, 750);
  EXPECT_EQ(QrqIncrement, 28);
  EXPECT_TRUE(CqRepeatCopy().on);
  // The third CQCQ switched the repeat on again with its own argument, 10 * 18 = 180 ticks, not
  // with the 60 of the first.
  EXPECT_EQ(CqRepeatCopy().delay, 180);
  EXPECT_EQ(Key.name, "COM2");
  // COM2 was the last port word, and its register is the base plus 4.
  EXPECT_EQ(Params.key_port, Ports.com_base[2] + 4);
  EXPECT_TRUE(StandardTiming());
}

TEST_F(CommandWordsTest, ParisKeepsItsChoiceInTheStationFile) {
  // Switches standard timing on in memory alone, so the next word, the first with a file, has to
  // store "off".
  EXPECT_EQ(DispatchCommandWord("PARIS"), kCommandDone);  // no file: kept
  SetStationSettingsFile(Path("cfg/zelmont/station.conf"));
  EXPECT_EQ(DispatchCommandWord("PARIS"), kCommandDone);
  EXPECT_FALSE(StandardTiming());
  EXPECT_EQ(ReadFile("cfg/zelmont/station.conf"), "standard-timing = off\n");
  EXPECT_EQ(DispatchCommandWord("PARIS"), kCommandDone);
  EXPECT_TRUE(StandardTiming());
  // The whole file is compared, so this also shows that the second save replaced the line and did
  // not add another.
  EXPECT_EQ(ReadFile("cfg/zelmont/station.conf"), "standard-timing = on\n");
}

TEST_F(CommandWordsTest, SidetoneTakesThreeDigitsAndNeverZeroHertz) {
  EXPECT_EQ(DispatchCommandWord("DZW1200"), kCommandDone);
  EXPECT_FALSE(SidetoneOn);
  // The fourth digit is dropped: 1200 is read as 120. The pitch is stored although this word
  // turned the tone off.
  EXPECT_EQ(SidetoneHz, 120);
  EXPECT_EQ(DispatchCommandWord("DZW0"), kCommandDone);
  EXPECT_TRUE(SidetoneOn);
  // The 0 is refused as a pitch, but the word still switches the tone back on.
  EXPECT_EQ(SidetoneHz, 120);
  EXPECT_EQ(PanelText(46, 5, 8), "120 Hz  ");
  EXPECT_EQ(DispatchCommandWord("DZW12X"), kCommandDone);  // no number
  EXPECT_EQ(SidetoneHz, 120);
}

TEST_F(CommandWordsTest, CqRepeatDelayFromItsTwoDigits) {
  static const struct {
    const char* word;
    int delay;
  } cases[] = {{"CQCQ", 60},     {"CQCQ10", 180}, {"CQCQ0", 60},
               {"CQCQ00", 60},   {"CQCQ1", 18},   {"CQCQ99", 1782},
               {"CQCQ123", 216}, {"CQCQX", 60},   {"CQCQ5A", 60}};
  // The function only computes, so these rows do not switch the repeat and do not depend on each
  // other. CQCQ123 uses the two digits 12, 12 * 18 = 216; 5A is refused as a whole and gives the
  // default.
  for (const auto& c : cases)
    EXPECT_EQ(CqRepeatDelayOf(c.word), c.delay) << c.word;

  // Paused beforehand so that the check below can show that CQCQ also ends a pause.
  PauseCqRepeat();
  DispatchCommandWord("CQCQ5");
  CqRepeatState cq = CqRepeatCopy();
  EXPECT_TRUE(cq.on);
  EXPECT_FALSE(cq.paused);
  EXPECT_EQ(cq.delay, 90);
  // The counter starts 5 ticks short of the delay: 90 - 5 = 85.
  EXPECT_EQ(cq.counter, 85);  // the first CQ within six ticks
  EXPECT_EQ(PanelText(46, 8, 8), "WLACZ/5s");
}

TEST_F(CommandWordsTest, FixedPrefixFillsAndEmptiesEveryFreeSlot) {
  // Makes slots 1 to 3 logged and 4 the first free one, so slot 3 lies right at the edge of the
  // range the word rewrites.
  Log.next_qso = 4;
  Slot(3).call.Set("SP3AAA");  // logged: never touched
  EXPECT_EQ(DispatchCommandWord("FIXSP"), kFixedPrefixSwitched);
  EXPECT_TRUE(FixedPrefixOn);
  // Runs up to and including the last slot to catch a loop that stops one short. ASSERT ends the
  // test at the first wrong slot instead of reporting hundreds.
  for (int n = 4; n <= Log.capacity; ++n)
    ASSERT_EQ(Slot(n).call.Get(), "SP");
  EXPECT_EQ(Slot(3).call.Get(), "SP3AAA");
  EXPECT_EQ(DispatchCommandWord("FIXSP"), kFixedPrefixSwitched);
  EXPECT_FALSE(FixedPrefixOn);
  // Switching off has to empty the slots again, not leave "SP" in them.
  for (int n = 4; n <= Log.capacity; ++n)
    ASSERT_TRUE(Slot(n).call.Empty());
  EXPECT_EQ(Slot(3).call.Get(), "SP3AAA");
}

TEST_F(CommandWordsTest, ClockWordKeepsTheFixedPrefix) {
  // Escape leaves the clock dialogue; each CZAS needs one of its own.
  console_.PushKeys("\x1b");
  EXPECT_EQ(DispatchCommandWord("CZAS"), kCommandDone);
  DispatchCommandWord("FIXSP");
  console_.PushKeys("\x1b");
  EXPECT_EQ(DispatchCommandWord("CZAS"), kFixedPrefixSwitched);
  // The prefix is still on here, yet SKR answers with the plain result: unlike CZAS, it does not
  // look at the prefix.
  EXPECT_EQ(DispatchCommandWord("SKR"), kCommandDone);
  EXPECT_EQ(console_.KeysLeft(), 0);
  ExpectLogWindowCurrent("CZAS");
}

TEST_F(CommandWordsTest, PortWordsRefuseNumbersWithoutAPort) {
  static const struct {
    const char* word;
    const char* message;
  } cases[] = {
      {"COM3", "  No COM3on this machine..."},
      {"COM9", "  No COM9on this machine..."},
      {"COM0", "  No COM0on this machine..."},
      {"COM", "  No COMon this machine..."},
      {"COMX", "  No COMXon this machine..."},
      {"LPT2", "  No LPT2on this machine..."},
  };
  for (const auto& c : cases) {
    // Selecting COM2 anew in each round gives every refused word the same start, with a working
    // port to fall back on.
    ASSERT_EQ(DispatchCommandWord("COM2"), kCommandDone);
    uint16_t reg = Key.key_port;
    // Without the key held down, the check for released lines below would pass even if the word
    // did nothing.
    SetRegisterBit(reg, 0, true);  // the key down on COM2
    EXPECT_EQ(DispatchCommandWord(c.word), kCommandDone) << c.word;
    std::string message = c.message;
    // Padding to 35 cells checks that the rest of the line, up to column 37, was cleared of the
    // earlier message.
    EXPECT_EQ(CellsText(3, 25, 35),
              message + std::string(35 - message.size(), ' '))
        << c.word;
    EXPECT_EQ(CellAttr(3, 25), 0x6F) << c.word;
    EXPECT_EQ(CellAttr(37, 25), 0x6F) << c.word;
    // Column 38 is the first one outside the default message line.
    EXPECT_NE(CellAttr(38, 25), 0x6F) << c.word;
    // The old port stays selected, its lines released.
    EXPECT_EQ(Key.key_port, reg) << c.word;
    EXPECT_EQ(ReadRegister(reg) & 0x03, 0) << c.word;
    EXPECT_EQ(PanelText(19, 7, 4), "COM2") << c.word;
    ExpectLogWindowCurrent(c.word);
  }
}

TEST_F(CommandWordsTest, ParallelPortIsSetIdleAndTheSerialOneReleased) {
  ASSERT_EQ(DispatchCommandWord("COM1"), kCommandDone);
  uint16_t com = Key.key_port;
  SetRegisterBit(com, 0, true);
  // Bits 0 and 1 are DTR and RTS, both raised here so that the change to LPT1 has something to
  // release.
  SetRegisterBit(com, 1, true);
  ASSERT_EQ(DispatchCommandWord("LPT1"), kCommandDone);
  EXPECT_EQ(ReadRegister(com) & 0x0B, 0);  // DTR, RTS and OUT2 cleared
  uint16_t lpt = static_cast<uint16_t>(Ports.lpt_base[1] + 2);
  EXPECT_EQ(Key.key_port, lpt);
  EXPECT_EQ(Params.key_port, lpt);
  EXPECT_EQ(Key.kind, kKeyLineLpt);
  // Idle looks the opposite way on the two kinds of port: the same three bits are cleared on the
  // serial register and set on the parallel one.
  EXPECT_EQ(ReadRegister(lpt) & 0x0B, 0x0B);  // key up, PTT off
}

TEST_F(CommandWordsTest, MemoryWordCountsTheFreeSlots) {
  // Ten slots are used and the eleventh is free, so 1000 - 11 + 1 = 990 are left.
  Log.next_qso = 11;
  EXPECT_EQ(DispatchCommandWord("PAM"), kCommandDone);
  EXPECT_EQ(CellsText(3, 25, 36), "  Dostepna pamiec dla 990 QSO`s     ");
  EXPECT_EQ(CellAttr(38, 25), 0x6F);  // one column wider than the others
  EXPECT_NE(CellAttr(39, 25), 0x6F);
}

TEST_F(CommandWordsTest, DatabaseWordSwitchesTheLookup) {
  // Set explicitly, because the word toggles and the first call has to be the one that switches
  // off.
  CallDatabaseOn = true;
  EXPECT_EQ(DispatchCommandWord("DB"), kCommandDone);
  EXPECT_FALSE(CallDatabaseOn);
  // Statistics column position (13, 22) is screen column 74 of row 23.
  EXPECT_EQ(CellsText(74, 23, 5), "  WYL");
  // Changed while the lookup is off, so the 42 shown must have been read when the word switched it
  // on. It is padded to five cells and covers the "WYL".
  CallDatabase.line_count = 42;
  EXPECT_EQ(DispatchCommandWord("DB"), kCommandDone);
  EXPECT_TRUE(CallDatabaseOn);
  EXPECT_EQ(CellsText(74, 23, 5), "   42");
  ExpectLogWindowCurrent("DB");
}

TEST_F(CommandWordsTest, ExitWordAsksThroughTheConfirmedExit) {
  // N declines the exit, so the word comes back and the test can go on.
  console_.PushKeys("N");
  EXPECT_EQ(DispatchCommandWord("KONIEC"), kCommandDone);
  EXPECT_EQ(console_.KeysLeft(), 0) << "the question took the answer";
  ExpectLogWindowCurrent("KONIEC");
}

TEST_F(CommandWordsTest, QrbCalculatorOnlyOnVhf) {
  uint8_t before[kScreenBytes], after[kScreenBytes];
  // Taken before the band changes, so the comparison demands that neither SwitchBand nor the word
  // alters a single cell or attribute.
  CopyScreenBuffer(before);
  SwitchBand(6);  // 28 MHz
  EXPECT_EQ(DispatchCommandWord("QRB"), kCommandDone);
  CopyScreenBuffer(after);
  EXPECT_EQ(std::string(before, before + kScreenBytes),
            std::string(after, after + kScreenBytes));
  SwitchBand(kBand144);
  // On 144 MHz the calculator opens and waits; that this Escape is used up proves it did.
  console_.PushKeys("\x1b");
  EXPECT_EQ(DispatchCommandWord("QRB"), kCommandDone);
  EXPECT_EQ(console_.KeysLeft(), 0);
  ExpectLogWindowCurrent("QRB");
}

TEST_F(CommandWordsTest, NoticeIsCutToItsBoxInCapitals) {
  CommandWordsInit("ABCDEFGH");
  ShowNotice("Conversion ready -> x.ADI !");
  // The text has 27 characters and the box 29, from column 14 to 42, with one blank at each end.
  EXPECT_EQ(CellsText(14, 20, 29), " CONVERSION READY -> X.ADI ! ");
  EXPECT_EQ(CellAttr(14, 20), 0x5F);
  EXPECT_EQ(CellAttr(42, 20), 0x5F);  // the text plus two cells
  EXPECT_NE(CellAttr(43, 20), 0x5F);
  ExpectLogWindowCurrent("notice");

  EXPECT_EQ(DispatchCommandWord("LOG2LVG"), kCommandDone);
  // Here the text is longer than 35 characters and loses its end; the closing blank stays, 37
  // cells in all.
  EXPECT_EQ(CellsText(14, 20, 37), " KONVERSJA GOTOWA -> ABCDEFGH.LXT(.R ");
}

TEST_F(CommandWordsTest, TextsThatAreNoWordAreCalls) {
  // Each text misses in its own way: small letters, extra characters after a word that must match
  // whole, a prefix word cut short, a prefix not at the start, and the empty field.
  for (const char* text : {"RTS", "SP9ABC", "pomoc", "DB1", "ADIFX", "CQC",
                           "KONIEC1", "FIXSPX", "XCOM1", "MNO", ""}) {
    EXPECT_EQ(DispatchCommandWord(text), kNoCommand) << text;
  }
}

TEST_F(CommandWordsTest, RulesListingScrollsInTheLowerArea) {
  Rules.cw_points = 3;
  Rules.ssb_points = 1;
  Rules.dupe_across_modes = false;
  // An exchange field brings the start/length line, which makes the seven lines that the scrolling
  // check below needs.
  Rules.multiplier_field = kMultExchange;
  Rules.multiplier_start = 2;
  Rules.multiplier_length = 3;
  Rules.number_received_used = false;
  Rules.exchange_required = true;
  Rules.special_stations.resize(4);
  std::vector<std::string> lines = RulesListing();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], " PUNKTY_QSO CW/SSB =  3/1");
  EXPECT_EQ(lines[1], " POWT_EMISJE       =  dozwolone");
  EXPECT_EQ(lines[2], " POLE MNOZNIKA     =  wymiana");
  EXPECT_EQ(lines[3], " MNOZN.INDEX/LICZN.=  2/3");
  EXPECT_EQ(lines[4], " NUMER ODEBRANY    =  nieuzywany");
  EXPECT_EQ(lines[5], " WPIS POLE WYMIANA =  konieczny");
  EXPECT_EQ(lines[6], " STACJE SPECJALNE  =  4");

  // Seven lines in six rows: the first scrolls away; the rest of each row
  // keeps what it showed.
  FullScreenWindow();
  TextBackground(0);
  SetWindow(1, 20, 61, 25);
  // Marks all cells of the lower area, so those the word leaves alone can be told from those it
  // writes or clears.
  FillWindow('x', 0x07);
  SelectLogWindow();
  EXPECT_EQ(DispatchCommandWord("CFG"), kCommandDone);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(CellsText(1, 19 + i, 40).substr(0, lines[i].size()), lines[i]);
    EXPECT_EQ(CellAttr(1, 19 + i), 0x1F);
    EXPECT_EQ(CellsText(40, 19 + i, 1), "x") << i;
  }
  EXPECT_EQ(CellsText(1, 25, 23), lines[6]);
  // Columns 24 to 61 of the bottom row are blank instead of "x", because scrolling brought in an
  // empty row.
  EXPECT_EQ(CellsText(24, 25, 38), std::string(38, ' '));  // the new row
  ExpectLogWindowCurrent("CFG");
}

// Covers the branches of the listing: fields with start and length, the dxcc table, no field, and
// distinguished strings.
TEST_F(CommandWordsTest, RulesListingNamesEachMultiplierSource) {
  Rules.dxcc_table.resize(12);
  static const struct {
    MultiplierField field;
    std::string third, fourth;
  } cases[] = {
      {kMultCall, " POLE MNOZNIKA     =  znak", " MNOZN.INDEX/LICZN.=  1/2"},
      {kMultSpecial, " POLE MNOZNIKA     =  wymiana (mnozniki specjalne)",
       " MNOZN.INDEX/LICZN.=  1/2"},
      {kMultDxcc, " POLE MNOZNIKA     =  dxcc", " PREFIX.REJESTR.   =  12"},
      {kMultNone, " POLE MNOZNIKA     =  ", " NUMER ODEBRANY    =  uzywany"},
  };
  for (const auto& c : cases) {
    Rules.multiplier_field = c.field;
    std::vector<std::string> lines = RulesListing();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[2], c.third) << c.field;
    EXPECT_EQ(lines[3], c.fourth) << c.field;
  }
  Rules.dupe_across_modes = true;
  Rules.distinguished_on = true;
  Rules.distinguished = {"SPDX", "SP"};
  std::vector<std::string> lines = RulesListing();
  EXPECT_EQ(lines[1], " POWT_EMISJE       =  niedozwolone");
  EXPECT_EQ(lines[2], " WYROZNIK(i) = SPDX,SP,");
  EXPECT_EQ(lines[3], " NUMER ODEBRANY    =  uzywany");
  // The strings are still in place, but the flag wins and the listing gives the source instead of
  // the strings.
  Rules.distinguished_from_file = true;
  EXPECT_EQ(RulesListing()[2], " WYROZNIK(i) = z pliku wyroznika");
}

TEST_F(CommandWordsTest, MultipliersOfTheCurrentBandInTheLowerArea) {
  SwitchBand(4);
  Multipliers.bands[4].entries[0] = "KR";
  Multipliers.bands[4].entries[1] = "WA";
  // An entry on another band, which must not show up in the listing of band 4.
  Multipliers.bands[3].entries[0] = "PO";
  EXPECT_EQ(DispatchCommandWord("MNOZ"), kCommandDone);
  // Each entry is followed by a blank and the list by one more, so the text fills seven cells and
  // the eighth keeps its old attribute.
  EXPECT_EQ(CellsText(1, 20, 7), "KR WA  ");
  EXPECT_EQ(CellAttr(7, 20), 0x1F);
  EXPECT_EQ(CellAttr(8, 20), 0x07);  // the lower area is not cleared
  ExpectLogWindowCurrent("MNOZ");
}

TEST_F(CommandWordsTest, ExportWordsWriteTheirFilesAndSayWhere) {
  CommandWordsInit("ABCDEFGH");
  // No contact is logged, so this also shows that an empty log still gives its files.
  Log.next_qso = 1;
  EXPECT_EQ(DispatchCommandWord("ADIF"), kCommandDone);
  EXPECT_TRUE(Exists("ABCDEFGH.ADI"));
  EXPECT_EQ(CellsText(14, 20, 36), " CONVERSION READY -> ABCDEFGH.ADI ! ");

  // The printing dialogue: equipment, power, antenna, lines per page.
  console_.PushKeys("TS-50\r100\rDIPOL\r40\r");
  EXPECT_EQ(DispatchCommandWord("DRUKUJLOG"), kCommandDone);
  EXPECT_EQ(console_.KeysLeft(), 0);
  EXPECT_TRUE(Exists("ABCDEFGH.FIL"));
  EXPECT_TRUE(Exists("ABCDEFGH.CBR"));
  // Cut at 35 characters: the second name keeps two of its letters.
  EXPECT_EQ(CellsText(14, 20, 37), " LOG ZAWODOW OK -> ABCDEFGH.FIL I AB ");
  // A full notice ends at column 14 + 37 - 1 = 50, so 51 must not have its colour.
  EXPECT_NE(CellAttr(51, 20), 0x5F);
  ExpectLogWindowCurrent("DRUKUJLOG");
}

TEST_F(CommandWordsTest, HelpWordRestoresTheEditingCursor) {
  for (bool insert : {false, true}) {
    Editors.insert_mode = insert;
    console_.PushKeys("\x1b");
    EXPECT_EQ(DispatchCommandWord("POMOC"), kCommandDone);
    EXPECT_EQ(Screen.cursor_start, insert ? 0 : 30);
    EXPECT_EQ(Screen.cursor_end, 31);
    ExpectLogWindowCurrent("POMOC");
  }
}

TEST_F(CommandWordsTest, QrqIsCappedAtTheTopSpeed) {
  // Nine steps of 2 raise the speed from 32 to 50, close enough to the top speed of 60 for the cap
  // to matter.
  for (int i = 0; i < 9; ++i)
    TakeTimingKey(kScanCtrlRight, true);
  ASSERT_EQ(CwSpeed(), 50);
  EXPECT_EQ(PanelText(46, 6, 3), "50 ");  // the speed key's own update
  EXPECT_EQ(DispatchCommandWord("QRQ15"), kCommandDone);
  // 50 + 15 would be 65, so 10 is kept. The following 5 gives 55 and passes unchanged.
  EXPECT_EQ(QrqIncrement, 10);
  EXPECT_EQ(PanelText(19, 8, 7), "10 WPM ");
  EXPECT_EQ(DispatchCommandWord("QRQ5"), kCommandDone);
  EXPECT_EQ(QrqIncrement, 5);
}

// Through the entry line, as typed into the call field: a word's result
// decides what the call field holds when the line starts again.
TEST_F(CommandWordsTest, CallFieldAfterEachWord) {
  auto type = [&](const std::string& keys) {
    console_.PushKey(ExtendedKey(kScanAltW));  // the line cleared first
    Type(keys);
  };
  // One sequence again: FIXSP stays on from the second row to the sixth. The SKR between them
  // shows that a plain result empties the field even then, and PAM that a blank ends a word as
  // well as Return does.
  static const struct {
    const char* keys;
    const char* call;  // the call field once the line starts again
  } cases[] = {
      {"SKR\r", ""}, {"FIXSP\r", "SP"}, {"CZAS\r\x1b", "SP"}, {"SKR\r", ""},
      {"PAM ", ""},  {"FIXSP\r", ""},   {"CZAS\r\x1b", ""},
  };
  for (const auto& c : cases) {
    type(c.keys);
    EXPECT_EQ(CurrentQso().call.Get(), c.call) << c.keys;
    std::string shown = c.call;
    // Compares the 14 cells of the call field on the current log row, blanks included, so no
    // letter of the typed word may remain.
    EXPECT_EQ(CellsText(14, 9 + Log.current_row(), 14),
              shown + std::string(14 - shown.size(), ' '))
        << c.keys;
    EXPECT_EQ(Log.next_qso, 1) << c.keys;  // no word is logged as a QSO
  }
}

TEST_F(CommandWordsTest, RulesListingSaysWhenTheStringsComeFromAFile) {
  WriteFile("WYR.TXT", "SPDX\r\nSP\r\n");
  ParseDistinguished("wyroznik=plik WYR.TXT");
  Rules.distinguished_on = true;
  // The file's two lines were read as two strings, although the listing names only the source.
  ASSERT_EQ(Rules.distinguished.size(), 2u);
  EXPECT_EQ(RulesListing()[2], " WYROZNIK(i) = z pliku wyroznika");
  // A list given directly must also clear the mark for a file, or the listing would still name
  // one. The comma at the end adds no empty string, as that would show up as a second comma.
  ParseDistinguished("wyroznik=SP,SQ,");
  EXPECT_EQ(RulesListing()[2], " WYROZNIK(i) = SP,SQ,");
}
