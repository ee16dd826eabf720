#include "app/entry_loop.h"

#include <cstring>
#include <string>

#include "app/field_editor.h"
#include "app/log_window.h"
#include "contest/band_mode.h"
#include "contest/contest_params.h"
#include "contest/log_table.h"
#include "contest/settings.h"
#include "cw/morse_sender.h"
#include "platform/console_screen.h"
#include "platform/exit_path.h"
#include "platform/keys.h"
#include "rules/call_database.h"
#include "rules/contest_rules.h"
#include "testing/contest_run.h"

namespace {

// Characters of a script that stand for extended keys.
constexpr char kAltXChar = '\x01';
constexpr char kInsChar = '\x02';
constexpr char kUpChar = '\x03';
constexpr char kF2Char = '\x04';

class EntryLoopTest : public ContestRunTest {
 protected:
  void SetUp() override {
    ContestRunTest::SetUp();
    StartEntryLoop();
  }

  // Runs entry lines on the script, its stand-ins typed as their keys.
  void Type(const std::string& script) {
    for (char c : script) {
      if (c == kAltXChar) {
        console_.PushKey(kKeyAltX);
      } else if (c == kInsChar) {
        console_.PushKey(kKeyIns);
      } else if (c == kUpChar) {
        console_.PushKey(kKeyUp);
      } else if (c == kF2Char) {
        console_.PushKey(ExtendedKey(kScanF1 + 1));
      } else {
        console_.PushKeys(std::string(1, c));
      }
    }
    ContestRunTest::Type("");
  }

  // The field whose editor waits for the next key, by the cursor's column.
  std::string WaitingIn() const {
    // Window columns, as the field editors get them. Each range is the field's width plus one, for
    // a cursor behind the last character: the call starts at 13 and is 14 wide, giving 13 to 27.
    int x = waiting_column_;
    if (x >= 13 && x <= 27)
      return "call";
    if (x >= 32 && x <= 35)
      return "sent";
    if (x >= 36 && x <= 39)
      return "received";
    if (x >= 40 && x <= 43)
      return "number";
    if (x >= 44 && x <= 50)
      return "exchange";
    return "column " + std::to_string(x);
  }

  // Slots count from 1 and next_qso is the first free one, so an empty log has next_qso 1 and
  // gives 0.
  int Logged() const { return Log.next_qso - 1; }
};

TEST_F(EntryLoopTest, KeysMoveBetweenTheFields) {
  static const struct {
    const char* keys;
    bool number_used;
    bool exchange_required;
    const char* want_field;
    int want_logged;
  } cases[] = {
      {"\r", true, true, "number", 0},
      {"SP9ABC\r", true, true, "sent", 0},
      {"SP9ABC ", true, true, "number", 0},
      {"SP9ABC\t", true, true, "call", 0},
      {"SP9ABC\r ", true, true, "call", 0},
      {"SP9ABC\r\r", true, true, "received", 0},
      {"SP9ABC\r\r ", true, true, "call", 0},
      {"SP9ABC\r\r\r", true, true, "number", 0},
      {"SP9ABC\r\r\r ", true, true, "exchange", 0},
      {"SP9ABC\r\r\r001\rKR ", true, true, "call", 0},
      {"SP9ABC\r\r\r001\r\t", true, true, "number", 0},
      {"SP9ABC\r\r\r001\r\t\t", true, true, "received", 0},
      {"SP9ABC\r\r\r001\r\t\t\t", true, true, "sent", 0},
      {"SP9ABC\r\r\r001\r\t\t\t\t", true, true, "call", 0},
      // The completeness checks: the last one that fails decides.
      {"SP9ABC\r\r\r001\rKR\r", true, true, "call", 1},
      {"SP9ABC\r\r\r001\r\r", true, true, "exchange", 0},
      {"SP9ABC\r\r\r001\r\r", true, false, "call", 1},
      {"SP9ABC\r\r\r\rKR\r", true, true, "number", 0},
      {"\r001\rKR\r", true, true, "call", 0},
      {"\r\r\r", true, true, "exchange", 0},
      {"\r\r\r", true, false, "number", 0},
      // Without the number received its field is never opened.
      {"\r", false, true, "exchange", 0},
      {"SP9ABC ", false, true, "exchange", 0},
      {"SP9ABC\r\r\r", false, true, "exchange", 0},
      {"SP9ABC\r\r\rKR\t", false, true, "exchange", 0},
      {"SP9ABC\r\r\rKR\r", false, true, "call", 1},
      {"\rKR\r", false, true, "call", 0},
  };
  for (const auto& c : cases) {
    StartEntryLoop();
    Rules.number_received_used = c.number_used;
    Rules.exchange_required = c.exchange_required;
    Type(c.keys);
    EXPECT_EQ(WaitingIn(), c.want_field) << c.keys << "|" << c.number_used;
    EXPECT_EQ(Logged(), c.want_logged) << c.keys << "|" << c.number_used;
  }
}

TEST_F(EntryLoopTest, NumberReceivedIsPaddedToThreeDigits) {
  static const struct {
    const char* keys;
    const char* want;
  } cases[] = {
      {"SP9ABC\r\r\r5\rKR\r", "005"},
      {"SP9ABC\r\r\r12\rKR\r", "012"},
      {"SP9ABC\r\r\r123\rKR\r", "123"},
      {"SP9ABC\r\r\r7 KR\r", "007"},
  };
  for (const auto& c : cases) {
    StartEntryLoop();
    Type(c.keys);
    ASSERT_EQ(Logged(), 1) << c.keys;
    EXPECT_EQ(Slot(1).number_received.Get(), c.want) << c.keys;
  }
}

TEST_F(EntryLoopTest, CompletingANewQsoStampsWritesAndOpensTheNextLine) {
  SwitchBand(4);  // 14 MHz
  SetCurrentMode(kModeCw);
  Type("sp9abc\r\r\r12\rkr\r");
  ASSERT_EQ(Logged(), 1);
  const QsoRecord& q = Slot(1);
  EXPECT_EQ(q.number.Get(), "   1");
  EXPECT_EQ(q.call.Get(), "SP9ABC");
  EXPECT_EQ(q.time.Get(), "1000");
  EXPECT_EQ(q.date.Get(), "221226");
  EXPECT_EQ(q.band.Get(), "14 ");
  EXPECT_EQ(q.mode.Get(), "C");
  EXPECT_EQ(q.rst_sent.Get(), "599");
  EXPECT_EQ(q.rst_received.Get(), "599");
  EXPECT_EQ(q.exchange.Get(), "KR");
  EXPECT_EQ(ReadFile("TEST.LOG"), LogBytes(q));
  EXPECT_EQ(CellsText(9, kLogWindowY1, 4), "1000");
  // The next line is started and waits in its call field.
  EXPECT_EQ(Log.current(), 2);
  EXPECT_EQ(Log.current_row(), 2);
  EXPECT_EQ(Slot(2).band.Get(), "14 ");
  EXPECT_EQ(Slot(2).rst_sent.Get(), "599");
  EXPECT_EQ(WaitingIn(), "call");
}

TEST_F(EntryLoopTest, CurrentRowStopsAtTheLastRow) {
  static const struct {
    int row, want;
  } cases[] = {{1, 2}, {7, 8}, {8, 9}, {9, 9}};
  for (const auto& c : cases) {
    StartEntryLoop();
    PlaceLogCursor(Log.current(), c.row);
    Type("SP9ABC\r\r\r001\rKR\r");
    EXPECT_EQ(Log.current_row(), c.want) << c.row;
  }
}

TEST_F(EntryLoopTest, CompletingOnTheLastRowScrollsTheLogWindow) {
  static const struct {
    int row;
    int want_mark_row;  // window row of a line drawn on row 2 before
    int want_logged_row;
  } cases[] = {{8, 2, 8}, {9, 1, 8}};
  for (const auto& c : cases) {
    StartEntryLoop();
    MoveCursor(3, 2);
    WriteText("MARK");
    PlaceLogCursor(Log.current(), c.row);
    Type("SP9ABC\r\r\r001\rKR\r");
    int y = kLogWindowY1 - 1;
    EXPECT_EQ(CellsText(4, y + c.want_mark_row, 4), "MARK") << c.row;
    EXPECT_EQ(CellsText(14, y + c.want_logged_row, 6), "SP9ABC") << c.row;
    EXPECT_EQ(CellsText(54, y + c.want_logged_row, 4), "   0") << c.row;
    // The new line below it, with its number and reports.
    EXPECT_EQ(Log.current_row(), 9) << c.row;
    EXPECT_EQ(CellsText(4, y + 9, 5), "   2 ") << c.row;
    EXPECT_EQ(CellsText(14, y + 9, 6), "      ") << c.row;
    EXPECT_EQ(CellsText(33, y + 9, 7), "59  59 ") << c.row;
  }
}

TEST_F(EntryLoopTest, StartingANewLineResetsTheReports) {
  // The first Tab leads from the received report back to the sent one, the second to the start of
  // the line. The QSO is still new, so the defaults replace the typed change; a logged QSO would
  // keep its reports.
  Type("SP9ABC\r4\r\t\t");
  EXPECT_EQ(WaitingIn(), "call");
  EXPECT_EQ(CurrentQso().rst_sent.Get(), "59 ");
  EXPECT_EQ(CellsText(33, kLogWindowY1, 3), "59 ");
}

TEST_F(EntryLoopTest, CompletingACorrectionKeepsItsStampsAndRewritesItsRecord) {
  std::string original;
  for (int n = 1; n <= 3; ++n) {
    QsoRecord& q = Slot(n);
    q.call.Set("SP" + std::to_string(n) + "AAA");
    q.time.Set("0900");
    q.date.Set("011226");
    q.band.Set("3.5");
    q.mode.Set("S");
    q.rst_sent.Set("59 ");
    q.rst_received.Set("59 ");
    q.number_received.Set("00" + std::to_string(n));
    q.exchange.Set("KR");
    original += LogBytes(q);
  }
  Log.next_qso = 4;
  SaveLog();
  PlaceLogCursor(2, 2);
  Type("\r\r\r\rWA\r");
  EXPECT_EQ(Slot(2).exchange.Get(), "WA");
  EXPECT_EQ(Slot(2).time.Get(), "0900");
  EXPECT_EQ(Slot(2).date.Get(), "011226");
  std::string file = ReadFile("TEST.LOG");
  ASSERT_EQ(file.size(), 3u * sizeof(QsoRecord));
  EXPECT_EQ(file.substr(0, 72), original.substr(0, 72));
  EXPECT_EQ(file.substr(72, 72), LogBytes(Slot(2)));
  EXPECT_EQ(file.substr(144), original.substr(144));
  EXPECT_EQ(Log.current(), 3);
  EXPECT_EQ(Log.next_qso, 4);
}

TEST_F(EntryLoopTest, PlusLogsAndQueuesMessage3) {
  static const struct {
    const char* keys;
    const char* want_buffer;
  } cases[] = {
      {"SP9ABC\r\r\r001\rKR+", "TU"},
      {"SP9ABD\x02\r\r\r001\rKR+", "5NN TU"},  // Ins, call unchanged
      {"SP9AB\x02"
       "D\r\r\r001\rKR+",
       "+SP9ABD TU"},  // corrected behind Ins
      {"SP9ABC\r\r\r001\rKR\r", ""},
  };
  for (const auto& c : cases) {
    StartEntryLoop();
    SetMessage(3, "TU");
    SetMessage(10, "5NN");
    Type(c.keys);
    EXPECT_EQ(Logged(), 1) << c.keys;
    EXPECT_EQ(SendBufferCopy(), c.want_buffer) << c.keys;
    EXPECT_FALSE(Editors.send_tu_on_log);
    EXPECT_FALSE(Editors.message_sent);
    EXPECT_FALSE(Editors.call_corrected);
  }
}

// F2 and the QSO logged before the keyer reached the serial: the serial of
// the QSO the key was pressed on is queued, whatever is on the entry line
// by the time it goes out.
TEST_F(EntryLoopTest, AMessageKeepsTheQsoItsKeyWasPressedOn) {
  SetMessage(2, "%2 %3");
  SetMessage(3, "TU");
  SetCurrentMode(kModeCw);
  Type("SP9ABC\x04\r\r\r001\rKR+SP9XY");
  EXPECT_EQ(Logged(), 1);
  EXPECT_EQ(Slot(1).number.Get(), "   1");
  EXPECT_EQ(SendBufferCopy(), "5NN TT1 TU");
}

TEST_F(EntryLoopTest, CallWithoutADigitIsWarnedAbout) {
  FullScreenWindow();
  WriteStringAt(45, 23, "SP1ABCDEF", 0x1F);  // a call listed below the log
  SelectLogWindow();
  Type("SPABC\r");
  EXPECT_EQ(WaitingIn(), "sent");
  // The notice is written over the worked-before window, which the dupe
  // check has just redrawn, so it stays in view.
  EXPECT_EQ(CellsText(17, 23, 34), " znak powinien zawierac cyfre..   ");
  // Background 5 and text colour 15 make 5 * 16 + 15 = 0x5F. The notice has 31 characters, so it
  // covers columns 17 to 47, and 48 keeps its old colour.
  EXPECT_EQ(CellAttr(17, 23), 0x5F);
  EXPECT_EQ(CellAttr(47, 23), 0x5F);
  EXPECT_EQ(CellAttr(48, 23), 0x1B) << "the notice's window is not cleared";
  // The beep shows up as the tone 600 followed by 0 for silence, and its 500 ms in the console's
  // pause count.
  EXPECT_EQ(sound_.calls, (std::vector<int>{600, 0}));
  EXPECT_EQ(console_.paused_ms(), 500);
  EXPECT_EQ(CurrentQso().call.Get(), "SPABC");
}

TEST_F(EntryLoopTest, UnknownPrefixNoticeWithABeep) {
  ShowUnknownPrefix("K1ABC");
  std::string text = "  K1ABC - prefix nierozpoznany!";
  EXPECT_EQ(CellsText(21, 20, 35), text + "    ");
  EXPECT_EQ(CellAttr(21, 20), 0x5F);
  EXPECT_EQ(CellAttr(24 + static_cast<int>(text.size()), 20), 0x5F);
  EXPECT_EQ(sound_.calls, (std::vector<int>{400, 0}));
  EXPECT_EQ(console_.paused_ms(), 300);
  EXPECT_EQ(TextAttr(), 0x2F);
}

TEST_F(EntryLoopTest, AltXAsksAndReturnsToTheRightField) {
  static const struct {
    const char* keys;
    const char* want_field;
  } cases[] = {
      {"SP9ABC\x01", "call"},
      {"SP9ABC\r\x01", "sent"},
      {"SP9ABC\r\r\x01", "received"},
      {"SP9ABC\r\r\r\x01", "received"},
      {"SP9ABC\r\r\r001\r\x01", "number"},
  };
  for (const auto& c : cases) {
    // The keys run out while the question is open.
    StartEntryLoop();
    Type(c.keys);
    EXPECT_NE(ScreenRowText(23).find("Jestes pewien ? (T/N)"),
              std::string::npos)
        << c.keys;
    // Answered N, the question is gone and the line goes on where it was.
    StartEntryLoop();
    Type(std::string(c.keys) + "N");
    EXPECT_EQ(ScreenRowText(23).find("Jestes pewien"), std::string::npos)
        << c.keys;
    EXPECT_EQ(WaitingIn(), c.want_field) << c.keys;
  }
}

TEST_F(EntryLoopTest, AFullLogRefusesANewQsoButTakesCorrections) {
  StartEntryLoop(3);
  Type("SP1AAA\r\r\r001\rKR\rSP2BBB\r\r\r002\rKR\rSP3CCC\r\r\r003\rKR\r");
  ASSERT_EQ(Logged(), 3);  // the last slot takes a QSO too
  EXPECT_EQ(ReadFile("TEST.LOG").size(), 3u * sizeof(QsoRecord));
  sound_.calls.clear();

  Type("SP4DDD\r\r\r004\rKR\r");
  EXPECT_EQ(Logged(), 3);
  EXPECT_EQ(WaitingIn(), "exchange");
  EXPECT_EQ(CellsText(17, 23, 32), " LOG PELNY - brak miejsca na QSO");
  EXPECT_EQ(sound_.calls, (std::vector<int>{600, 0}));
  EXPECT_EQ(Slot(4).call.Get(), "SP4DDD");
  EXPECT_EQ(Slot(4).number_received.Get(), "004");
  EXPECT_EQ(ReadFile("TEST.LOG").size(), 3u * sizeof(QsoRecord));
}

TEST_F(EntryLoopTest, AFullLogStillTakesCorrections) {
  StartEntryLoop(3);
  // Refused on the full log, then Up in the exchange moves to QSO 3, whose
  // exchange is corrected.
  Type(
      "SP1AAA\r\r\r001\rKR\rSP2BBB\r\r\r002\rKR\rSP3CCC\r\r\r003\rKR\r"
      "SP4DDD\r\r\r004\rKR\r\x03WA\r");
  EXPECT_EQ(Logged(), 3);
  EXPECT_EQ(Slot(3).exchange.Get(), "WA");
  std::string file = ReadFile("TEST.LOG");
  ASSERT_EQ(file.size(), 3u * sizeof(QsoRecord));
  EXPECT_EQ(file.substr(144), LogBytes(Slot(3)));
  EXPECT_EQ(Log.current(), 4);
  EXPECT_EQ(Slot(4).call.Get(), "SP4DDD");
  EXPECT_EQ(Slot(4).exchange.Get(), "KR");
  EXPECT_EQ(WaitingIn(), "call");
}

// The call database on: new stations are appended with the multiplier part
// of their exchange, known ones fill the exchange of a new QSO.
class EntryDatabaseTest : public EntryLoopTest {
 protected:
  // The rules are set after the base set-up, which resets them. Start 1 and length 2 keep the
  // first two characters of an exchange, so KRA is stored as KR.
  void SetUp() override {
    EntryLoopTest::SetUp();
    Rules.multiplier_start = 1;
    Rules.multiplier_length = 2;
    CallDatabaseOn = true;
    OpenCallDatabase();
  }
};

TEST_F(EntryDatabaseTest, NewStationsAreAppendedKnownOnesFillTheExchange) {
  Type("SP9ABD\r\r\r001\rKRA\r");
  ASSERT_EQ(Logged(), 1);
  EXPECT_EQ(ReadFile("HF.DAT"), "SP9ABD  KR\r\n");
  EXPECT_EQ(CallDatabaseLineCount(), 1);

  // On another band the exchange comes from the database and the known
  // station is not appended again.
  SwitchBand(3);
  Type("SP9ABD\r\r\r002\r\r");
  ASSERT_EQ(Logged(), 2);
  EXPECT_EQ(Slot(2).exchange.Get(), "KR");
  EXPECT_EQ(ReadFile("HF.DAT"), "SP9ABD  KR\r\n");

  // A corrected QSO keeps its own exchange.
  Type("\x03\x03\r\r\r\r\r");
  EXPECT_EQ(Slot(1).exchange.Get(), "KRA");
  EXPECT_EQ(Log.current(), 2);
  EXPECT_EQ(ReadFile("HF.DAT"), "SP9ABD  KR\r\n");
}

TEST_F(EntryDatabaseTest, OnVhfTheWholeLocatorIsKept) {
  SwitchBand(8);
  OpenCallDatabase();
  Type("SP9ABD\r\r\r001\rJO90KB\r");
  ASSERT_EQ(Logged(), 1);
  EXPECT_EQ(ReadFile("VHF.DAT"), "SP9ABD  JO90KB\r\n");
  EXPECT_EQ(ReadFile("HF.DAT"), "");
}

TEST_F(EntryDatabaseTest, NothingIsLookedUpOrAppendedWhileOff) {
  WriteFile("HF.DAT", "SP9ABD  KR\r\n");
  CallDatabaseOn = false;
  // Lets the QSO be logged with an empty exchange; a lookup would have filled in KR from the file.
  Rules.exchange_required = false;
  Type("SP9ABD\r\r\r001\r\r");
  ASSERT_EQ(Logged(), 1);
  EXPECT_EQ(Slot(1).exchange.Get(), "");
  EXPECT_EQ(ReadFile("HF.DAT"), "SP9ABD  KR\r\n");
}

// The navigation and correction keys reach their operations from the call
// field, and the entry line shows what they changed.
TEST_F(EntryLoopTest, ModeAndBandKeysOnTheNewQsoSetTheNextLine) {
  console_.PushKey(ExtendedKey(kScanAltF1 + 1));  // CW
  console_.PushKey(ExtendedKey(kScanAltF1 + 4));  // 3.5 -> 7.0 MHz
  Type("SP9ABC\r\r\r001\rKR\r");
  ASSERT_EQ(Logged(), 1);
  EXPECT_EQ(Slot(1).mode.Get(), "C");
  EXPECT_EQ(Slot(1).rst_sent.Get(), "599");
  EXPECT_EQ(Slot(1).band.Get(), "7.0");
  EXPECT_EQ(Current.current_band, 3);
  EXPECT_EQ(CellsText(29, kLogWindowY1 + 1, 3), "7.0");  // the next line
  EXPECT_EQ(CellsText(52, kLogWindowY1 + 1, 1), "C");
}

TEST_F(EntryLoopTest, ACorrectedBandAndModeReachTheFileAtOnce) {
  Type("SP1AAA\r\r\r001\rKR\rSP2BBB\r\r\r002\rKR\r");
  ASSERT_EQ(Logged(), 2);
  console_.PushKey(kKeyUp);
  console_.PushKey(kKeyUp);
  console_.PushKey(ExtendedKey(kScanAltF1 + 3));  // 3.5 -> 1.8 MHz
  console_.PushKey(ExtendedKey(kScanAltF1 + 1));  // CW
  Type("");
  EXPECT_EQ(Log.current(), 1);
  EXPECT_EQ(Slot(1).band.Get(), "1.8");
  EXPECT_EQ(CellsText(29, kLogWindowY1, 3), "1.8");
  EXPECT_EQ(CellsText(33, kLogWindowY1, 3), "599");
  EXPECT_EQ(ReadFile("TEST.LOG").substr(0, 72), LogBytes(Slot(1)));
  EXPECT_EQ(Current.current_band, 2) << "the keys leave the current band";
  SwitchBand(4);  // meanwhile on 14 MHz: logging the correction goes back
  Type("\r\r\r\r\r");
  EXPECT_EQ(Log.current(), 2);
  EXPECT_EQ(Slot(1).band.Get(), "1.8");
  EXPECT_EQ(Slot(1).mode.Get(), "C");
  EXPECT_EQ(ReadFile("TEST.LOG").substr(0, 72), LogBytes(Slot(1)));
  EXPECT_EQ(Current.current_band, 2);  // the band of the last QSO
  EXPECT_EQ(Current.current_mode, kModeSsb);
}

TEST_F(EntryLoopTest, TimeAndDateOfALoggedQsoFromTheCallField) {
  Type("SP1AAA\r\r\r001\rKR\r");
  console_.PushKey(kKeyUp);
  console_.PushKey(ExtendedKey(kScanAltF));
  Type("\b\b15\r\x1b");
  EXPECT_EQ(Slot(1).time.Get(), "1015");
  EXPECT_EQ(CellsText(9, kLogWindowY1, 4), "1015");
  EXPECT_EQ(WaitingIn(), "call");
  EXPECT_EQ(Log.current(), 1);
}

}  // namespace
