/*
 * Drives the contest form and the port menu with scripted keys, and runs parameter files through
 * ReadParams and WriteParams. A test queues its keys with Type, runs the form, and then compares
 * the global Params, Current, Rules and Locator, the screen or the written file. Where the program
 * is expected to end, the call is wrapped in Ends, which hands back the exit code and message so
 * that the test can go on. Because the state is global, the table tests set up again before each
 * case whatever an earlier case could have left behind.
 */
#include "app/contest_form.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "contest/band_mode.h"
#include "contest/contest_params.h"
#include "contest/settings.h"
#include "platform/console_screen.h"
#include "platform/exit_path.h"
#include "platform/files.h"
#include "platform/files_memory.h"
#include "platform/keys.h"
#include "platform/ports.h"
#include "rules/contest_rules.h"
#include "rules/locator.h"
#include "testing/test_util.h"

namespace {

// These are register addresses, not bases: PortMenu adds 4 to a serial base and 2 to a parallel
// one. In decimal, as the parameter file stores them, they are 1020, 764 and 890.
constexpr uint16_t kCom1 = 0x3F8 + 4;
constexpr uint16_t kCom2 = 0x2F8 + 4;
constexpr uint16_t kLpt1 = 0x378 + 2;

// Stand-ins for the arrow keys inside key scripts.
const std::string kUp = "\x01";
const std::string kDown = "\x02";

// A complete file as WriteParams writes it.
std::vector<std::string> FullFile() {
  // Fields not set here keep the defaults of TestPar. The tests count on two of them: the own call
  // SP9ABC and 1 point for SSB.
  TestPar par;
  par.own_exchange = "/P";
  par.operator_name = "JAN KOWALSKI";
  par.permanent_address = "UL. DLUGA 1";
  par.field_address = "GORA";
  par.cw_points = "2";
  par.key_port = "764";
  par.own_locator = "JO90AA";
  for (int i = 1; i <= 10; ++i)
    par.messages[i] = "MESSAGE " + std::to_string(i);
  par.call_database = "TRUE";
  par.contest_name = "ZAWODY VHF";
  // Tests replace single lines by index: 0 to 4 are the call, exchange, operator and two
  // addresses, 5 and 6 the points, 7 the key port, 8 the locator, 9 to 18 the messages 1 to 10, 19
  // the working time, 20 the QRQ increment, 21 the call database switch and 22 the contest name.
  return par.Lines();
}

// Gives each test a machine with two serial ports and one parallel port, and TEST.PAR as the
// parameter file. Tests that need other ports change only the counts, since the base addresses
// stay filled in.
class ContestParamsTest : public ContestDirTest {
 protected:
  void SetUp() override {
    ContestDirTest::SetUp();
    // Ports is global, so it is emptied before it is filled. The base arrays are used from index
    // 1, as PortMenu reads com_base[row + 1] for a row counted from 0.
    Ports = PortList();
    Ports.com_count = 2;
    Ports.com_base[1] = 0x3F8;
    Ports.com_base[2] = 0x2F8;
    Ports.lpt_count = 1;
    Ports.lpt_base[1] = 0x378;
    SetParamsFileName("TEST.PAR");
  }
  void TearDown() override {
    Ports = PortList();
    ContestDirTest::TearDown();
  }

  // Queues the whole script before the form runs. The bytes 1 and 2 become arrow keys, and the
  // cast keeps a character above 0x7F from turning into a negative key code.
  void Type(const std::string& script) {
    for (char c : script) {
      if (c == kUp[0]) {
        console_.PushKey(kKeyUp);
      } else if (c == kDown[0]) {
        console_.PushKey(kKeyDown);
      } else {
        console_.PushKey(static_cast<unsigned char>(c));
      }
    }
  }

  // Screen rows as they were when the key script ran out.
  void CaptureWhenKeysRunOut() {
    // The callback fires when a key is wanted and none is left, before the form acts on the Esc it
    // then gets. That is why the picture still shows a form which the exit clears a moment later.
    console_.OnExhausted([this] {
      for (int y = 1; y <= kScreenRows; ++y)
        seen_[y] = RowText(y);
      frame_attr_ = CellAttr(1, 1);
      label_attr_ = CellAttr(5, 5);
      // The cursor is counted from the window's corner, so the corner is added to get screen
      // coordinates: column 3 in a window starting at 57 is 57 + 3 - 1 = 59.
      cursor_x_ = Screen.window.x1 + CursorColumn() - 1;
      cursor_y_ = Screen.window.y1 + CursorRow() - 1;
    });
  }
  // Takes screen coordinates from 1, while substr counts from 0: Seen(16, 2, 41) reads row 2 from
  // offset 15.
  std::string Seen(int x, int y, int count) const {
    return seen_[y].substr(x - 1, count);
  }

  // One element more than there are rows, so that a screen row is its own index; element 0 stays
  // empty.
  std::string seen_[kScreenRows + 1];
  uint8_t frame_attr_ = 0, label_attr_ = 0;
  int cursor_x_ = 0, cursor_y_ = 0;
};

// Every field, the port menu on its second line and the accepting key.
const std::string kWholeForm =
    "sp9abc\rjan kowalski\rul. dluga 1\rgora\r5\r10\rjo90aa\r\rtest vhf\r";

// The final "x" accepts, as would any key but Esc, Up and Down. Enter in the port menu takes its
// starting second line, COM2, hence 764. Messages 2 and 10 stay empty because the form sets no
// default for them.
TEST_F(ContestParamsTest, NewContestFileFromForm) {
  SetMessage(5, "5NN");  // kept by the form
  Type(kWholeForm + "x");
  ContestForm();
  EXPECT_EQ(ReadFile("TEST.PAR"), Crlf({"SP9ABC",
                                        "",
                                        "JAN KOWALSKI",
                                        "UL. DLUGA 1",
                                        "GORA",
                                        "5",
                                        "10",
                                        "764",
                                        "JO90AA",
                                        "CQ TEST  SP9ABC  SP9ABC",
                                        "",
                                        "TU  SP9ABC",
                                        "SP9ABC",
                                        "5NN",
                                        "QRZ ? SP9ABC",
                                        "RST?",
                                        "?",
                                        "SRI QSO B4 ",
                                        "",
                                        "0",
                                        "0",
                                        "FALSE",
                                        "TEST VHF"}));
  // 8 is the band a valid locator selects in these tests, and 2 the one chosen for any other text.
  EXPECT_EQ(Current.current_band, 8);
  EXPECT_TRUE(Locator.own_position_valid);
  // An empty queue proves that the form took exactly the keys of the script; a key too many would
  // point to a skipped step.
  EXPECT_EQ(console_.KeysLeft(), 0);
}

TEST_F(ContestParamsTest, DefaultMessagesCutTo35) {
  Type(std::string("sp9abcdefghijk\r\r\r\r5\r5\r\r\r\rx"));
  ContestForm();
  // The call has 14 characters, so the full text would be 9 + 14 + 2 + 14 = 39 long. Cutting it to
  // 35 leaves 10 characters of the second call.
  EXPECT_EQ(Params.messages[1], "CQ TEST  SP9ABCDEFGHIJK  SP9ABCDEFG");
  EXPECT_EQ(Params.messages[1].size(), 35u);
  EXPECT_EQ(Params.messages[6], "QRZ ? SP9ABCDEFGHIJK");
  EXPECT_EQ(Current.current_band, 2);  // no locator: HF
}

TEST_F(ContestParamsTest, FormScreen) {
  CaptureWhenKeysRunOut();
  // The script has no accepting key, so the keys run out at the final question. The screen is
  // captured there, and the Esc that follows ends the program.
  Type(kWholeForm);
  ProgramExit end = Ends([] { ContestForm(); });
  EXPECT_EQ(Seen(1, 1, 2), "\xC9\xCD");
  EXPECT_EQ(frame_attr_, 0x01);  // blue on black
  EXPECT_EQ(label_attr_, 0x0F);  // white on black
  EXPECT_EQ(Seen(1, 3, 3), "\xCC\xCD\xCD");
  EXPECT_EQ(Seen(79, 3, 1), "\xB9");
  EXPECT_EQ(Seen(79, 21, 1), "\xBC");
  EXPECT_EQ(Seen(16, 2, 41), "-  Z A W O D Y   Z E L M O N T  ver. 2.52");
  EXPECT_EQ(Seen(5, 5, 31), "Z  N  A  K      :    SP9ABC    ");
  // The fields start at columns 29 and 41, two blanks after their labels, and are three cells
  // wide, so a short number is followed by blanks.
  EXPECT_EQ(Seen(5, 13, 40), "PUNKTY-QSO (KF) :  CW=  5   / SSB=  10  ");
  EXPECT_EQ(Seen(5, 15, 27), "L O K A T O R   :    JO90AA");
  EXPECT_EQ(Seen(4, 22, 57),
            "Jesli pracujesz na KF to zignoruj lokator <ENTER> i wtedy");
  EXPECT_EQ(Seen(4, 23, 35), "CW=5 pkt/qso , SSB=10 pkt/qso      ");
  EXPECT_EQ(Seen(4, 24, 56),
            "Jezeli lokator jest poprawny to praca na UKF(1 pkt / km)");
  // The question fills columns 40 to 74, which puts the waiting cursor at column 75.
  EXPECT_EQ(Seen(40, 25, 35), "<ENTER> = akceptuj, \x19\x18 = od nowa...");
  // The final question waits with the cursor behind it.
  EXPECT_EQ(cursor_x_, 75);
  EXPECT_EQ(cursor_y_, 25);
  // Esc at the final question clears the screen and ends without writing.
  EXPECT_EQ(end.code, 0);
  EXPECT_FALSE(Exists("TEST.PAR"));
  // RowText reads the screen as it is now, after the exit, whereas Seen returns the earlier
  // picture.
  EXPECT_EQ(RowText(5), std::string(80, ' '));
}

// The keys typed go into the field being edited, so the texts show where
// each key moved the form.
TEST_F(ContestParamsTest, FormMovesBetweenFields) {
  // Typing starts at the first cell of a field and overwrites what is there. After Up from the
  // operator, "x" therefore turns SP9ABC into XP9ABC, and "q" after a Tab that stayed turns P into
  // Q.
  static const struct {
    const char* what;
    std::string keys;
    const char* call;
    const char* operator_name;
    const char* permanent;
    const char* field;
  } cases[] = {
      {"empty call is asked again", "\r\t" + kDown + kUp + "a", "A", "", "",
       ""},
      {"Down leaves a call", "sp9abc" + kDown + "o", "SP9ABC", "O", "", ""},
      {"Tab stays on the operator", "sp9abc\r\to", "SP9ABC", "O", "", ""},
      {"Up from the operator", "sp9abc\ro" + kUp + "x", "XP9ABC", "O", "", ""},
      {"Down through the addresses", "c\ro" + kDown + "p" + kDown + "f", "C",
       "O", "P", "F"},
      {"Tab stays on the permanent address", "c\ro\rp\tq", "C", "O", "Q", ""},
      {"Up from the permanent address", "c\ro\rp" + kUp + "x", "C", "X", "P",
       ""},
      {"Tab leaves the field address", "c\r\r\rf\t" + kUp + "g", "C", "", "",
       "G"},
      {"Up from the field address", "c\r\rp\rf" + kUp + "q", "C", "", "Q", "F"},
  };
  for (const auto& c : cases) {
    ContestParamsReset();
    // Esc closes each script. EditParam stores the text before it ends the program, so even the
    // field left half typed can be checked in Params.
    Type(c.keys + "\x1b");
    ProgramExit end = Ends([] { ContestForm(); });
    EXPECT_EQ(end.code, 0) << c.what;
    EXPECT_EQ(Params.own_call, c.call) << c.what;
    EXPECT_EQ(Params.operator_name, c.operator_name) << c.what;
    EXPECT_EQ(Params.permanent_address, c.permanent) << c.what;
    EXPECT_EQ(Params.field_address, c.field) << c.what;
    EXPECT_FALSE(Exists("TEST.PAR")) << c.what;
    EXPECT_EQ(console_.KeysLeft(), 0) << c.what;
  }
}

TEST_F(ContestParamsTest, PointsFieldsRefuseNonNumbers) {
  // In "a bad Enter in SSB stops Tab" the 3 allows Tab, the refused "x" withdraws that, and so Tab
  // stays in SSB until 9 is entered. In "beyond a byte refused" 256 is asked again, and 255 then
  // goes into CW and 0 into SSB.
  static const struct {
    const char* what;
    std::string keys;  // after the four text fields
    int cw, ssb;
  } cases[] = {
      {"letters refused", "ab\r7\r8\r", 7, 8},
      {"mixed refused", "1a\r2\r3\r", 2, 3},
      {"beyond a byte refused", "256\r255\r0\r", 255, 0},
      {"empty refused", "\r4\r\r6\r", 4, 6},
      {"Tab before a number stays", "\t" + kDown + "3\r4\r", 3, 4},
      {"Tab after a number goes on", "3\r\t", 3, 0},
      {"a bad Enter in SSB stops Tab", "3\rx\r\t9\r", 3, 9},
      {"Up from SSB to CW", "3\r" + kUp + "4\r5\r", 4, 5},
      {"Up from CW to the field address", kUp + "x\r6\r7\r", 6, 7},
  };
  for (const auto& c : cases) {
    ContestParamsReset();
    // The form keeps the old points when a field is passed by Tab, so the expected SSB value 0 in
    // "Tab after a number goes on" is the one set here.
    SetQsoPoints(0, 0);
    // The locator field shows that both points fields were passed.
    Type("c\r\r\r\r" + c.keys + "jo90aa\x1b");
    Ends([] { ContestForm(); });
    EXPECT_EQ(Params.cw_points, c.cw) << c.what;
    EXPECT_EQ(Params.ssb_points, c.ssb) << c.what;
    EXPECT_EQ(Params.own_locator, "JO90AA") << c.what;
  }
}

TEST_F(ContestParamsTest, RefusedPointsFieldIsCleared) {
  CaptureWhenKeysRunOut();
  // "ab" is refused and EditPoints opens the same field again with an empty text. The keys run out
  // there, so the picture shows the three cells blank. ParsePoints stores nothing on failure,
  // which leaves the points as they were.
  Type("c\r\r\r\rab\r");
  Ends([] { ContestForm(); });
  EXPECT_EQ(Seen(29, 13, 3), "   ");
  EXPECT_EQ(Params.cw_points, 0);
}

TEST_F(ContestParamsTest, LocatorAndNameMoves) {
  // The bare Enter after the locator answers the port menu. Going back with Up, from the locator
  // or the name, leads to the CW points, and EditLocator then empties the locator, so those
  // scripts type the points and the locator again.
  static const struct {
    const char* what;
    std::string keys;  // after the points
    const char* locator;
    int band;
    const char* name;
  } cases[] = {
      {"valid locator: VHF", "jo90aa\r\rn", "JO90AA", 8, "N"},
      {"Down takes the locator", "jo90aa" + kDown + "\rn", "JO90AA", 8, "N"},
      {"invalid locator: HF", "jo9\r\rn", "JO9", 2, "N"},
      {"Tab ignores the locator", "jo90aa\t\rn", "JO90AA", 5, "N"},
      {"Up from the locator", kUp + "3\r4\rjo90aa\r\rn", "JO90AA", 8, "N"},
      {"Up from the name", "jo9\r\r" + kUp + "3\r4\rko00aa\r\rn", "KO00AA", 8,
       "N"},
  };
  for (const auto& c : cases) {
    ContestParamsReset();
    // Band 5 is neither of the two that a locator can select. It survives only in the Tab case,
    // where the text is kept but TakeOwnLocator is not called.
    SwitchBand(5);
    Type("c\r\r\r\r1\r2\r" + c.keys + "\x1b");
    Ends([] { ContestForm(); });
    EXPECT_EQ(Params.own_locator, c.locator) << c.what;
    EXPECT_EQ(Current.current_band, c.band) << c.what;
    EXPECT_EQ(Params.contest_name, c.name) << c.what;
  }
}

TEST_F(ContestParamsTest, EscEndsFormWithoutWriting) {
  // The port menu has no script, because Esc there keeps the starting line and does not end the
  // program. Params is not reset between scripts; each one types "c" over the call left by the one
  // before.
  static const char* const scripts[] = {
      "\x1b",                       // own call
      "c\r\x1b",                    // operator
      "c\r\r\r\x1b",                // field address
      "c\r\r\r\r\x1b",              // CW points
      "c\r\r\r\r1\r\x1b",           // SSB points
      "c\r\r\r\r1\r2\r\x1b",        // locator
      "c\r\r\r\r1\r2\r\r\r\x1b",    // contest name
      "c\r\r\r\r1\r2\r\r\r\r\x1b",  // final question
  };
  for (const char* script : scripts) {
    Type(script);
    ProgramExit end = Ends([] { ContestForm(); });
    EXPECT_EQ(end.code, 0) << script;
    EXPECT_FALSE(Exists("TEST.PAR")) << script;
    EXPECT_EQ(console_.KeysLeft(), 0) << script;
  }
}

TEST_F(ContestParamsTest, ArrowAtFinalQuestionStartsAgain) {
  // Up restarts the form with the text fields kept: "q" changes only the first letter of the call,
  // and bare Enters pass the other texts. The points must be typed, since Enter on an empty points
  // field is refused.
  Type(kWholeForm + kUp + "q\r\r\r\r6\r7\r\r\r\rx");
  ContestForm();
  EXPECT_EQ(Params.own_call, "QP9ABC");
  EXPECT_EQ(Params.operator_name, "JAN KOWALSKI");
  EXPECT_EQ(Params.cw_points, 6);
  EXPECT_EQ(Params.contest_name, "TEST VHF");
  std::vector<std::string> lines = SplitTextLines(ReadFile("TEST.PAR"));
  ASSERT_EQ(lines.size(), 23u);
  EXPECT_EQ(lines[0], "QP9ABC");
  // The messages are built after the form is accepted, so they carry the corrected call and not
  // the one from the first round.
  EXPECT_EQ(lines[9], "CQ TEST  QP9ABC  QP9ABC");
}

TEST_F(ContestParamsTest, PortMenuListsPortsAndStartsOnSecond) {
  CaptureWhenKeysRunOut();
  PortMenu();  // no keys: Esc keeps the starting line
  EXPECT_EQ(Params.key_port, kCom2);
  // The frame spans columns 57 to 73. The text inside starts one cell further in, so column 2, row
  // 1 of the window is column 59, row 11 of the screen.
  EXPECT_EQ(Seen(57, 10, 17), "\xC9\xCD\xCD\xCD CW PORT \xCD\xCD\xCD\xBB");
  EXPECT_EQ(Seen(59, 11, 7), "1. COM1");
  EXPECT_EQ(Seen(59, 12, 7), "2. COM2");
  EXPECT_EQ(Seen(59, 13, 7), "3. LPT1");
  EXPECT_EQ(Seen(57, 14, 1), "\xC8");
  EXPECT_EQ(CellsText(57, 10, 1), " ");  // closed again
}

TEST_F(ContestParamsTest, PortMenuChoice) {
  // ChooseRow gives a row counted from 0. With two serial ports, Down from the starting row 1
  // gives 2, which is past them and becomes parallel port 2 - 2 + 1 = 1. A hot key only moves the
  // bar; Enter still has to follow.
  static const struct {
    const char* what;
    int com, lpt;
    std::string keys;
    uint16_t key_port;
  } cases[] = {
      {"Enter on the second line", 2, 1, "\r", kCom2},
      {"Up to COM1", 2, 1, kUp + "\r", kCom1},
      {"Down to LPT1", 2, 1, kDown + "\r", kLpt1},
      {"hot key", 2, 1, "3\r", kLpt1},
      {"one port: its line", 1, 0, "\r", kCom1},
      {"one parallel port", 0, 1, "\r", kLpt1},
      {"no port: no menu", 0, 0, "", 0},
  };
  for (const auto& c : cases) {
    Ports.com_count = c.com;
    Ports.lpt_count = c.lpt;
    // No case expects 1, so each result must have been set by PortMenu, including the 0 when there
    // is no port.
    SetKeyPort(1);
    Type(c.keys);
    PortMenu();
    EXPECT_EQ(Params.key_port, c.key_port) << c.what;
    EXPECT_EQ(console_.KeysLeft(), 0) << c.what;
  }
}

TEST_F(ContestParamsTest, ReadsEveryLine) {
  std::vector<std::string> lines = FullFile();
  // This line, the first message and the contest name are longer than their fields, to show that
  // reading cuts them to 6, 35 and 35 characters.
  lines[8] = "JO90AB1";
  lines[9] = std::string(40, 'M');
  lines[19] = "1234";
  lines[20] = "3";
  lines[22] = std::string(40, 'N');
  WriteFile("test.par", Crlf(lines));  // found without regard to case
  ReadParams();
  EXPECT_EQ(Params.own_call, "SP9ABC");
  EXPECT_EQ(Params.own_exchange, "/P");
  EXPECT_EQ(Params.operator_name, "JAN KOWALSKI");
  EXPECT_EQ(Params.permanent_address, "UL. DLUGA 1");
  EXPECT_EQ(Params.field_address, "GORA");
  EXPECT_EQ(Params.cw_points, 2);
  EXPECT_EQ(Params.ssb_points, 1);
  EXPECT_EQ(Params.key_port, kCom2);
  EXPECT_EQ(Params.own_locator, "JO90AB");
  EXPECT_EQ(Params.messages[1], std::string(35, 'M'));
  EXPECT_EQ(Params.messages[10], "MESSAGE 10");
  EXPECT_EQ(WorkingTime, 1234);
  EXPECT_EQ(QrqIncrement, 3);
  EXPECT_TRUE(CallDatabaseOn);
  EXPECT_EQ(Params.contest_name, std::string(35, 'N'));
}

TEST_F(ContestParamsTest, RoundTripIsByteIdentical) {
  // Holds only because nothing in this file gets adjusted on reading: no text is too long and 764
  // is a register of a port present.
  std::string data = Crlf(FullFile());
  WriteFile("TEST.PAR", data);
  ReadParams();
  WriteParams();
  EXPECT_EQ(ReadFile("TEST.PAR"), data);
}

TEST_F(ContestParamsTest, StoredKeyPortMatchedAgainstPortsPresent) {
  // A value that belongs to no known port, or is zero, falls back to the first serial port, then
  // to the first parallel one, then to 0. 66300 must be judged before it is narrowed to 16 bits,
  // or it would pass as 764.
  static const struct {
    const char* what;
    int com, lpt;
    const char* stored;
    uint16_t key_port;
  } cases[] = {
      {"COM2 kept", 2, 1, "764", kCom2},
      {"LPT1 kept", 2, 1, "890", kLpt1},
      {"COM1 kept", 2, 1, "1020", kCom1},
      {"a base address is no register", 2, 1, "1016", kCom1},
      // A port this machine lacks stays the operator's choice.
      {"COM2 missing: kept", 1, 1, "764", kCom2},
      {"COM7 missing: kept", 2, 1, "740", 740},
      {"LPT3 missing: kept", 2, 1, "958", 958},
      {"no serial port: COM2 kept", 0, 1, "764", kCom2},
      {"no port at all: COM2 kept", 0, 0, "764", kCom2},
      {"unknown", 2, 1, "12345", kCom1},
      {"beyond 16 bits", 2, 1, "66300", kCom1},  // 764 + 65536
      {"negative", 2, 1, "-764", kCom1},
      {"zero", 2, 1, "0", kCom1},
      {"zero, no serial port: first parallel", 0, 1, "0", kLpt1},
      {"zero, no port at all", 0, 0, "0", 0},
  };
  for (const auto& c : cases) {
    Ports.com_count = c.com;
    Ports.lpt_count = c.lpt;
    std::vector<std::string> lines = FullFile();
    lines[7] = c.stored;
    WriteFile("TEST.PAR", Crlf(lines));
    ReadParams();
    EXPECT_EQ(Params.key_port, c.key_port) << c.what;
  }
}

TEST_F(ContestParamsTest, CallDatabaseOffOnlyForFalse) {
  // Only the exact text FALSE switches the database off; neither case nor a trailing blank is
  // forgiven. The order matters too: the switch must go off after TRUE and come on again for the
  // empty line.
  static const struct {
    const char* line;
    bool on;
  } cases[] = {
      {"TRUE", true},  {"FALSE", false}, {"", true},
      {"false", true}, {"NO", true},     {"FALSE ", true},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = FullFile();
    lines[21] = c.line;
    WriteFile("TEST.PAR", Crlf(lines));
    ReadParams();
    EXPECT_EQ(CallDatabaseOn, c.on) << '"' << c.line << '"';
  }
}

TEST_F(ContestParamsTest, OwnLocatorChoosesStartingBand) {
  // Lower case fails here although the form tests type it, because those get their capitals from
  // the line editor and a file line is taken as it stands.
  static const struct {
    const char* locator;
    int band;
    int multiplier_field;
  } cases[] = {
      {"JO90AA", 8, kMultNone},
      {"JO90", 2, kMultCall},
      {"jo90aa", 2, kMultCall},
      {"", 2, kMultCall},
  };
  for (const auto& c : cases) {
    // Position, multiplier source and band start from values that differ from a valid locator's
    // result, so a case cannot pass on what the previous one left.
    LocatorReset();
    Rules.multiplier_field = kMultCall;
    SwitchBand(5);
    std::vector<std::string> lines = FullFile();
    lines[8] = c.locator;
    WriteFile("TEST.PAR", Crlf(lines));
    ReadParams();
    ApplyContestParams();
    EXPECT_EQ(Current.current_band, c.band) << c.locator;
    EXPECT_EQ(Rules.multiplier_field, c.multiplier_field) << c.locator;
    EXPECT_EQ(Locator.own_position_valid, c.band == 8) << c.locator;
  }
}

TEST_F(ContestParamsTest, WholeNumbers) {
  // Reading a file is more lenient than the form: digits after leading blanks and a sign count,
  // and the rest of the line is ignored. The value is then narrowed to a byte, so 300 becomes 300
  // - 256 = 44 and -1 becomes 255.
  static const struct {
    const char* line;
    int points;
  } cases[] = {
      {"12", 12}, {"  12", 12}, {"12abc", 12}, {"12 34", 12}, {"", 0},
      {"   ", 0}, {"+7", 7},    {"-1", 255},   {"300", 44},   {"\t9", 9},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = FullFile();
    lines[5] = c.line;
    WriteFile("TEST.PAR", Crlf(lines));
    ReadParams();
    EXPECT_EQ(Params.cw_points, c.points) << '"' << c.line << '"';
  }
}

TEST_F(ContestParamsTest, ShortFileReadsEmptyAndZero) {
  // The byte 0x1A ends the text, so IGNORED does not become the permanent address, and all lines
  // from the fourth on count as missing.
  WriteFile("TEST.PAR", "SP9ABC\nOWN\nOPERATOR\n\x1aIGNORED\r\n");
  // With 9 in place beforehand, the 0 expected below proves that a missing line overwrites the old
  // value.
  SetQsoPoints(9, Params.ssb_points);
  ReadParams();
  EXPECT_EQ(Params.own_call, "SP9ABC");
  EXPECT_EQ(Params.operator_name, "OPERATOR");
  EXPECT_EQ(Params.permanent_address, "");
  EXPECT_EQ(Params.cw_points, 0);
  EXPECT_EQ(Params.key_port, kCom1);
  EXPECT_EQ(Params.own_locator, "");
  EXPECT_EQ(Current.current_band, 2);
  EXPECT_EQ(Params.messages[1], "");
  EXPECT_TRUE(CallDatabaseOn);
  EXPECT_EQ(Params.contest_name, "");
  // Written back whole.
  WriteParams();
  EXPECT_EQ(SplitTextLines(ReadFile("TEST.PAR")).size(), 23u);
}

TEST_F(ContestParamsTest, TextForNumberEndsWithError106) {
  // A number needs a digit first or right after its sign, so "-" and "+ 1" fail. The last two
  // values lie one beyond either end of a 32-bit int.
  static const struct {
    int line;  // 1-based
    const char* text;
    const char* says;
  } cases[] = {
      {6, "abc", "a number was expected"},
      {7, "x1", "a number was expected"},
      {8, "COM1", "a number was expected"},
      {20, "-", "a number was expected"},
      {21, "+ 1", "a number was expected"},
      {20, "2147483648", "the number is out of range"},
      {8, "-2147483649", "the number is out of range"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = FullFile();
    lines[c.line - 1] = c.text;
    std::string data = Crlf(lines);
    WriteFile("TEST.PAR", data);
    ProgramExit end = Ends([] { ReadParams(); });
    std::string where = "line " + std::to_string(c.line);
    EXPECT_EQ(end.code, kErrInvalidNumber) << where;
    EXPECT_NE(end.message.find("TEST.PAR"), std::string::npos) << end.message;
    EXPECT_NE(end.message.find(where + ": " + c.says), std::string::npos)
        << end.message;
    // A refused file must stay as it was, with no second file beside it, so that the operator can
    // correct the line named in the message.
    EXPECT_EQ(ReadFile("TEST.PAR"), data) << where;
    EXPECT_EQ(MatchingNames("*").size(), 3u) << where;  // ".", "..", file
  }
}

TEST_F(ContestParamsTest, CrAloneLfAloneAndCrLfAllEndALine) {
  std::vector<std::string> lines = FullFile();
  static const char* const kEnds[] = {"\r", "\n", "\r\n"};
  for (const char* end : kEnds) {
    // Despite its name this holds the file with whichever line end the current pass uses.
    std::string cr_only;
    for (const std::string& line : lines)
      cr_only += line + end;
    WriteFile("TEST.PAR", cr_only);
    ReadParams();
    EXPECT_EQ(Params.own_call, "SP9ABC") << end[0];
    EXPECT_EQ(Params.key_port, 764) << end[0];
    EXPECT_EQ(Params.messages[10], "MESSAGE 10") << end[0];
    EXPECT_EQ(Params.contest_name, "ZAWODY VHF") << end[0];
  }
  // Each line ends its own way; the file written back has 23 CR LF lines.
  std::string mixed;
  for (size_t i = 0; i < lines.size(); ++i)
    mixed += lines[i] + kEnds[i % 3];
  WriteFile("TEST.PAR", mixed);
  ReadParams();
  WriteParams();
  std::vector<std::string> again = SplitTextLines(ReadFile("TEST.PAR"));
  ASSERT_EQ(again.size(), 23u);
  EXPECT_EQ(again[0], "SP9ABC");
  EXPECT_EQ(again[22], "ZAWODY VHF");
}

TEST_F(ContestParamsTest, AFailedWriteAtExitKeepsTheOldFile) {
  std::string old = Crlf(FullFile());
  static const struct {
    const char* what;
    void (*fail)(MemoryFiles*);
  } cases[] = {
      {"disk full", [](MemoryFiles* m) { m->DiskFullAfter(100); }},
      {"short write", [](MemoryFiles* m) { m->ShortWriteNext(); }},
      {"read-only", [](MemoryFiles* m) { m->SetReadOnly(true); }},
  };
  for (const auto& c : cases) {
    MemoryFiles mem;
    FilesInit(&mem);
    FilesSetDirectory("/c");
    mem.Put("/c/TEST.PAR", old);
    // The order matters: the file is read while the disk still works, the call is changed so that
    // a completed write would show, and only then is the failure switched on.
    ReadParams();
    SetParamText(kParamOwnCall, "SP9NEW");
    c.fail(&mem);
    ProgramExit end = Ends([] { WriteParams(); });
    EXPECT_NE(end.code, 0) << c.what;
    EXPECT_NE(end.message.find("TEST.PAR"), std::string::npos) << end.message;
    EXPECT_EQ(mem.Get("/c/TEST.PAR"), old) << c.what;
    // The old file must also be the only one left, with no partly written copy beside it.
    EXPECT_EQ(mem.Paths(), std::vector<std::string>{"/c/TEST.PAR"}) << c.what;
  }
  // Each mem ends with its pass of the loop, so the file layer has to be pointed back at the
  // fixture's own files before anything else uses it.
  FilesInit(&files_);
  FilesSetDirectory(dir_);
}

TEST_F(ContestParamsTest, FileErrorsEndTheProgram) {
  ProgramExit missing = Ends([] { ReadParams(); });
  EXPECT_EQ(missing.code, kErrFileNotFound);
  EXPECT_NE(missing.message.find("TEST.PAR"), std::string::npos);

  // A directory in the file's place cannot be replaced.
  ASSERT_EQ(mkdir(Path("TEST.PAR").c_str(), 0755), 0);
  // The file inside keeps the directory from being removed as an empty one, and its content shows
  // afterwards that nothing was touched.
  WriteFile("TEST.PAR/KEEP", "x");
  ProgramExit unwritable = Ends([] { WriteParams(); });
  EXPECT_NE(unwritable.code, 0);
  EXPECT_NE(unwritable.message.find("TEST.PAR"), std::string::npos);
  EXPECT_EQ(ReadFile("TEST.PAR/KEEP"), "x");
}

}  // namespace
