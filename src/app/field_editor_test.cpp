/*
 * Feeds keys in the PC form to the field editor and checks the text, the cursor position, the end
 * code, the shared flags, the send buffer and the screen cells that result. Most tests go through
 * Edit, which opens a field with OpenField and passes keys to EditKey until one ends the edit; the
 * FieldEdit stays in the fixture, so a test can send further keys to the same field. One test
 * queues its keys in the console and runs a whole editor instead. The flags in Editors, the log
 * position and the send buffer outlive an edit, so tables whose cases disturb them reset them
 * before each case.
 */
#include "app/field_editor.h"

#include <string>
#include <vector>

#include "app/log_window.h"
#include "contest/contest_params.h"
#include "contest/log_table.h"
#include "cw/cw_messages.h"
#include "cw/morse_sender.h"
#include "platform/console_screen.h"
#include "platform/keys.h"
#include "testing/module_resets.h"
#include "testing/test_util.h"

namespace {

// ExtendedKey packs a scan code into a key number above the plain characters; dividing by
// kExtended gives the scan code back, which DialogAnswers relies on.
constexpr int kAltI = ExtendedKey(kScanAltI);
constexpr int kAltK = ExtendedKey(kScanAltK);
constexpr int kAltW = ExtendedKey(kScanAltW);
constexpr int kCtrlLeft = ExtendedKey(kScanCtrlLeft);

// Keys in the PC form from a text: each character is itself.
std::vector<int> Keys(const std::string& text) {
  // The cast keeps characters from 0x80 up positive. Where char is signed they would otherwise
  // become negative key numbers.
  std::vector<int> keys;
  for (char c : text)
    keys.push_back(static_cast<unsigned char>(c));
  return keys;
}

// The left list is taken by value, so the append changes a copy and sums such as Repeat(...) +
// Keys(...) can be chained in the tables.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<int> Repeat(int key, int times) {
  // The parentheses matter: (times, key) makes that many copies, while braces would make a list of
  // the two numbers.
  return std::vector<int>(times, key);
}

// Adds to the log window fixture a way to run one field variant on any text, without the console's
// key queue.
class FieldEditorTest : public LogWindowTest {
 protected:
  // Every module back to start-up with an empty log, for one case of a table.
  void Fresh() {
    // The reset comes first, because the steps after it set up the screen, clock and log that the
    // modules then work on.
    ResetAllModules();
    ScreenInit(&console_, &sound_);
    ClockInit(&wall_);
    AllocateLog(kMaxLogCapacity);
    Log.file_name = "TEST.LOG";  // corrections of logged QSOs are written
    SelectLogWindow();
    ClearWindow();
  }

  // Logs n QSOs with the calls given, the entry line below them.
  void LogCalls(const std::vector<std::string>& calls) {
    // The slot at next_qso is filled before the number goes up, so next_qso ends on the unused
    // slot behind the last call. Three calls on an empty log fill slots 1 to 3 and leave the new
    // QSO at 4.
    for (const std::string& call : calls) {
      Slot(Log.next_qso).call.Set(call);
      ++Log.next_qso;
    }
    // The cursor moves to the new QSO but keeps its screen row.
    PlaceLogCursor(Log.next_qso, Log.current_row());
  }

  // Runs the keys through one editor on the text; returns the code, or
  // kEndNone when no key ended the edit.
  int Edit(FieldVariant variant, FieldText text, int start,
           const std::vector<int>& keys) {
    // Widths in cells: 14 for a call, 3 for a report, 6 for an exchange. The limits in the case
    // tables follow from them.
    int width = variant == kCallVariant     ? 14
                : variant == kReportVariant ? 3
                                            : 6;
    // Column 13 is used for each variant. It counts within the log window, whose first column is
    // screen column 2, so the field's first cell is read back at screen column 14.
    OpenField(&ed_, &kFieldDescriptors[variant], 13, width, text, start);
    for (int key : keys) {
      EditKey(&ed_, key);
      // Keys behind the one that ends the edit are not fed, as in the entry loop, where they would
      // belong to the next field.
      if (ed_.end != kEndNone)
        break;
    }
    return ed_.end;
  }

  // Kept after Edit returns so that tests can read the position and go on with EditKey. It points
  // into the record given to Edit, so that record must live as long as keys are sent.
  FieldEdit ed_{};
};

// A call refuses characters once it is full, even in overwrite: 14 characters open at position 15,
// three Lefts give 12, and X changes nothing. Reports and exchanges go by position instead: insert
// 7 at 2 in 123 makes 1723, cut to 172. On 599 both modes give 579, so the 123 cases are the ones
// that tell them apart.
TEST_F(FieldEditorTest, KeysChangeTextPositionAndCode) {
  static const struct {
    const char* name;
    FieldVariant variant;
    bool insert;
    const char* text;
    // Matters for reports; the call and exchange cases pass 1. A call opens behind its text
    // whatever is passed, so SP starts at 3, while an exchange opens at 1.
    int start;
    std::vector<int> keys;
    const char* want_text;
    // Counted from 1 and may be one past the width: 1, 2, 3 typed from position 2 of a report fill
    // places 2 and 3, stop at 4, and the last digit is ignored.
    int want_position;
    int want_code;
  } cases[] = {
      {"letters are upper-cased", kCallVariant, false, "", 1, Keys("sp9abc"),
       "SP9ABC", 7, kEndNone},
      {"call takes / but not -", kCallVariant, false, "", 1, Keys("dl/-x"),
       "DL/X", 5, kEndNone},
      {"14-char call ignores more, overwrite", kCallVariant, false,
       "SP9ABCDEFGHIJK", 1, Repeat(kKeyLeft, 3) + Keys("X"), "SP9ABCDEFGHIJK",
       12, kEndNone},
      {"14-char call ignores more, insert", kCallVariant, true,
       "SP9ABCDEFGHIJK", 1, Repeat(kKeyLeft, 3) + Keys("X"), "SP9ABCDEFGHIJK",
       12, kEndNone},
      {"overwrite inside the call", kCallVariant, false, "SP9ABC", 1,
       Repeat(kKeyLeft, 3) + Keys("X"), "SP9XBC", 5, kEndNone},
      {"insert inside the call", kCallVariant, true, "SP9ABC", 1,
       Repeat(kKeyLeft, 3) + Keys("X"), "SP9XABC", 5, kEndNone},
      {"Backspace from the start cuts the end", kCallVariant, false, "SP9ABC",
       1, Repeat(kKeyLeft, 6) + Keys("\b"), "SP9AB", 6, kEndNone},
      {"Backspace on an empty call", kCallVariant, false, "", 1, Keys("\b"), "",
       1, kEndNone},
      {"Del at the cursor", kCallVariant, false, "SP9ABC", 1,
       Repeat(kKeyLeft, 6) + std::vector<int>{kKeyDel}, "P9ABC", 1, kEndNone},
      {"Del behind the text",
       kCallVariant,
       false,
       "SP9ABC",
       1,
       {kKeyDel},
       "SP9ABC",
       7,
       kEndNone},
      {"Left stops at 1", kCallVariant, false, "AB", 1, Repeat(kKeyLeft, 5),
       "AB", 1, kEndNone},
      {"Right stops behind the call", kCallVariant, false, "AB", 1,
       Repeat(kKeyLeft, 2) + Repeat(kKeyRight, 5), "AB", 3, kEndNone},
      {"End goes behind the call", kCallVariant, false, "AB", 1,
       Repeat(kKeyLeft, 2) + std::vector<int>{kKeyEnd}, "AB", 3, kEndNone},
      {"Home: position 1, editing goes on",
       kCallVariant,
       false,
       "SP9ABC",
       1,
       {kKeyHome},
       "SP9ABC",
       1,
       kEndNone},
      {"Home then a letter overwrites the first one", kCallVariant, false,
       "SP9ABC", 1, std::vector<int>{kKeyHome} + Keys("D"), "DP9ABC", 2,
       kEndNone},
      {"+ is no call character", kCallVariant, false, "SP", 1, Keys("+"), "SP",
       3, kEndNone},
      {"timing keys give no code in the call",
       kCallVariant,
       false,
       "SP",
       1,
       {kCtrlLeft},
       "SP",
       3,
       kEndNone},
      {"Enter", kCallVariant, false, "SP", 1, Keys("\r"), "SP", 3,
       kEndAccepted},
      {"Tab", kCallVariant, false, "SP", 1, Keys("\t"), "SP", 3, kEndBack},
      {"Space", kCallVariant, false, "SP", 1, Keys(" "), "SP", 3, kEndSkip},
      {"Alt-X",
       kCallVariant,
       false,
       "SP",
       1,
       {kKeyAltX},
       "SP",
       3,
       kEndExitRequested},
      {"Alt-K", kCallVariant, false, "SP", 1, {kAltK}, "SP", 3, kEndKeyer},
      {"Up on QSO 1 does nothing",
       kCallVariant,
       false,
       "SP",
       1,
       {kKeyUp},
       "SP",
       3,
       kEndNone},
      {"PgDn on the new QSO does nothing",
       kCallVariant,
       false,
       "SP",
       1,
       {kKeyPgDn},
       "SP",
       3,
       kEndNone},
      {"report 599 on 2, overwrite", kReportVariant, false, "599", 2, Keys("7"),
       "579", 3, kEndNone},
      {"report 599 on 2, insert", kReportVariant, true, "599", 2, Keys("7"),
       "579", 3, kEndNone},
      {"report 123 on 2, overwrite", kReportVariant, false, "123", 2, Keys("7"),
       "173", 3, kEndNone},
      {"report 123 on 2, insert: the last falls off", kReportVariant, true,
       "123", 2, Keys("7"), "172", 3, kEndNone},
      {"report behind the width ignores digits", kReportVariant, false, "599",
       2, Keys("123"), "512", 4, kEndNone},
      {"report takes digits only", kReportVariant, false, "5", 2, Keys("a/-7"),
       "57", 3, kEndNone},
      {"report Right stops at the width", kReportVariant, false, "599", 1,
       Repeat(kKeyRight, 5), "599", 3, kEndNone},
      {"empty report on 2 appends", kReportVariant, false, "", 2, Keys("5"),
       "5", 3, kEndNone},
      {"report Backspace goes behind the text", kReportVariant, false, "599", 1,
       Keys("\b"), "59", 3, kEndNone},
      {"timing keys give 5 in a report",
       kReportVariant,
       false,
       "599",
       2,
       {kCtrlLeft},
       "599",
       2,
       kEndKeyer},
      {"Space in a report", kReportVariant, false, "599", 2, Keys(" "), "599",
       2, kEndSkip},
      {"full exchange, insert: the last falls off", kExchangeVariant, true,
       "ABCDEF", 1, Keys("X"), "XABCDE", 2, kEndNone},
      {"full exchange, overwrite", kExchangeVariant, false, "ABCDEF", 1,
       Keys("X"), "XBCDEF", 2, kEndNone},
      {"seventh letter behind a full exchange, overwrite", kExchangeVariant,
       false, "", 1, Keys("abcdefg"), "ABCDEF", 7, kEndNone},
      {"seventh letter behind a full exchange, insert", kExchangeVariant, true,
       "", 1, Keys("abcdefg"), "ABCDEF", 7, kEndNone},
      {"exchange takes - but not /", kExchangeVariant, false, "", 1,
       Keys("kr-/1"), "KR-1", 5, kEndNone},
      {"+ accepts the exchange", kExchangeVariant, false, "KR", 1, Keys("+"),
       "KR", 1, kEndAccepted},
      {"Alt-X in the exchange",
       kExchangeVariant,
       false,
       "KR",
       1,
       {kKeyAltX},
       "KR",
       1,
       kEndExitRequested},
  };
  for (const auto& c : cases) {
    // InsertMode is kept between editors, so without this a case would inherit the mode of the one
    // before.
    Editors = FieldEditorState{};
    Editors.insert_mode = c.insert;
    // A record outside the log is enough here, since the editor reaches the text through the
    // pointers in FieldText.
    QsoRecord q{};
    FieldText text = c.variant == kCallVariant     ? TextOf(&q.call)
                     : c.variant == kReportVariant ? TextOf(&q.rst_sent)
                                                   : TextOf(&q.exchange);
    // Must come before Edit, because opening a call places the cursor by the length of the text.
    text.Set(c.text);
    int code = Edit(c.variant, text, c.start, c.keys);
    EXPECT_EQ(text.Get(), c.want_text) << c.name;
    EXPECT_EQ(ed_.position, c.want_position) << c.name;
    EXPECT_EQ(code, c.want_code) << c.name;
  }
}

// A refused character rings once and leaves the text alone, and typing goes on behind it. In the
// second case the comma, the minus and 0x82 ring, giving 3, while s, p and 9 are taken.
TEST_F(FieldEditorTest, CharactersTheFieldCannotHoldRingTheBell) {
  static const struct {
    FieldVariant variant;
    std::vector<int> keys;
    const char* want_text;
    int want_bells;
  } cases[] = {
      {kCallVariant, Keys("sp9/p"), "SP9/P", 0},
      {kCallVariant, Keys("sp,9-") + std::vector<int>{0x82}, "SP9", 3},
      {kCallVariant, {'s', kKeyUnknownChar, 'p'}, "SP", 1},
      {kReportVariant, Keys("5a9"), "59", 1},
      {kExchangeVariant, Keys("kr/") + std::vector<int>{kKeyUnknownChar}, "KR",
       2},
  };
  for (const auto& c : cases) {
    QsoRecord q{};
    FieldText text = c.variant == kCallVariant     ? TextOf(&q.call)
                     : c.variant == kReportVariant ? TextOf(&q.rst_sent)
                                                   : TextOf(&q.exchange);
    // The console's count keeps growing over the cases, so each one compares against the count at
    // its start.
    int before = console_.bells();
    Edit(c.variant, text, 1, c.keys);
    EXPECT_EQ(text.Get(), c.want_text) << c.want_text;
    EXPECT_EQ(console_.bells() - before, c.want_bells) << c.want_text;
  }
}

// In the call "+" is a refused character and leaves the flag alone; in the exchange it ends the
// edit and sets it. The call goes first because the flag stays set once it is on.
TEST_F(FieldEditorTest, PlusInTheExchangeSetsSendTuOnLog) {
  QsoRecord q{};
  Edit(kCallVariant, TextOf(&q.call), 1, Keys("+"));
  EXPECT_FALSE(Editors.send_tu_on_log);
  Edit(kExchangeVariant, TextOf(&q.exchange), 1, Keys("+"));
  EXPECT_TRUE(Editors.send_tu_on_log);
}

TEST_F(FieldEditorTest, TypedTextIsDrawnInTheField) {
  QsoRecord& q = CurrentQso();
  q.call.Set("SP9ABCDEF");
  // Nine characters open at position 10, so nine Lefts reach 1. Backspace there cuts the last
  // character and puts the cursor behind the rest, at 9.
  Edit(kCallVariant, TextOf(&q.call), 1, Repeat(kKeyLeft, 9) + Keys("\b"));
  // Backspace redraws the whole width, so no character is left behind.
  EXPECT_EQ(CellsText(14, kLogWindowY1, 15), "SP9ABCDE       ");
  // Del rewrites the text and one blank behind it; the cursor stays.
  for (int key : Repeat(kKeyLeft, 7) + std::vector<int>{kKeyDel})
    EditKey(&ed_, key);
  // Seven Lefts from 9 reach 2, where Del removes the P. The seven characters left and two blanks
  // show that the old last cell was wiped.
  EXPECT_EQ(CellsText(14, kLogWindowY1, 9), "S9ABCDE  ");
  EXPECT_EQ(ed_.position, 2);
}

// The two edits use different fields to show that the mode belongs to all editors: the call turns
// insert on, the report turns it off.
TEST_F(FieldEditorTest, AltIToggleInsertModeAndCursorShape) {
  QsoRecord q{};
  Edit(kCallVariant, TextOf(&q.call), 1, {kAltI});
  EXPECT_TRUE(Editors.insert_mode);
  EXPECT_EQ(Screen.cursor_start, 0);
  EXPECT_EQ(Screen.cursor_end, 31);
  Edit(kReportVariant, TextOf(&q.rst_sent), 2, {kAltI});
  EXPECT_FALSE(Editors.insert_mode);
  EXPECT_EQ(Screen.cursor_start, 30);
  EXPECT_EQ(Screen.cursor_end, 31);
}

// The keys are queued beforehand because CallFieldEditor returns only when one of them ends the
// edit. Enter comes last and must be the key that does it, with F2 queuing its text on the way.
TEST_F(FieldEditorTest, EditorReadsKeysFromTheConsoleUntilACode) {
  console_.PushKeys("sp9abc");
  console_.PushKey(FunctionKey(2));  // a queued message goes on editing
  console_.PushKeys("\r");
  SetMessage(2, "5NN");
  QsoRecord& q = CurrentQso();
  EXPECT_EQ(CallFieldEditor(13, 14, TextOf(&q.call)), kEndAccepted);
  EXPECT_EQ(q.call.Get(), "SP9ABC");
  EXPECT_EQ(SendBufferCopy(), "5NN");
  EXPECT_EQ(console_.KeysLeft(), 0);
}

// On a duplicate, message 9 takes the place of whatever is still unsent. Otherwise message 10 goes
// behind it, with a blank between them.
TEST_F(FieldEditorTest, InsReplacesWithMessage9OnADuplicate) {
  SetMessage(9, "QSO B4");
  SetMessage(10, "5NN");
  static const struct {
    bool duplicate;
    const char* want;
  } cases[] = {{true, "QSO B4"}, {false, "CQ TEST 5NN"}};
  for (const auto& c : cases) {
    ReplaceSendBuffer("CQ TEST");
    Editors.is_duplicate = c.duplicate;
    // Collecting is already under way with AB, so the checks below show that Ins starts it afresh:
    // still on, but empty.
    StartCollectingTyped();
    CollectTyped('A');
    CollectTyped('B');
    MessageKey(kKeyIns);
    EXPECT_EQ(SendBufferCopy(), c.want) << c.duplicate;
    EXPECT_TRUE(Editors.message_sent);
    EXPECT_TRUE(CollectingTyped());
    EXPECT_EQ(TypedAfterSendCopy(), "");
  }
}

// The unsent rest of the old CQ is thrown away, not added to, and the repeat stays active. Compare
// the next test, where another message pauses it.
TEST_F(FieldEditorTest, F1DuringARepeatingCqStartsAFreshOne) {
  SetMessage(1, "CQ SP9ABC");
  CqRepeat.on = true;
  CqRepeat.delay = 100;
  ReplaceSendBuffer(std::string("CQ SP") + kRepeatMarker);
  MessageKey(FunctionKey(1));
  EXPECT_EQ(SendBufferCopy(), std::string(" CQ SP9ABC") + kRepeatMarker);
  EXPECT_FALSE(CqRepeat.paused);
  // The counter does not start at zero: with the delay of 100 it stands at 95.
  EXPECT_EQ(CqRepeat.counter, 95);
}

// Unlike F1, F3 keeps the unsent text and puts its own behind it, and the repeating CQ is held so
// that it does not follow the answer.
TEST_F(FieldEditorTest, OtherMessagesPauseTheCqRepeatAndAppend) {
  SetMessage(3, "TU");
  CqRepeat.on = true;
  ReplaceSendBuffer("R ");
  MessageKey(FunctionKey(3));
  EXPECT_EQ(SendBufferCopy(), "R TU");
  EXPECT_TRUE(CqRepeat.paused);
}

TEST_F(FieldEditorTest, TypedAfterSendCollectsFourCharactersAfterIns) {
  SetMessage(10, "5NN");
  QsoRecord& q = CurrentQso();
  // Typed before Ins, so these characters are neither collected nor counted as a correction.
  Edit(kCallVariant, TextOf(&q.call), 1, Keys("SP9"));
  EXPECT_FALSE(Editors.call_corrected);
  EditKey(&ed_, kKeyIns);
  EXPECT_EQ(SendBufferCopy(), "5NN");
  // The fifth letter still goes into the call, which becomes SP9ABCDE, but four is the most that
  // is collected.
  for (int key : Keys("ABCDE"))
    EditKey(&ed_, key);
  EXPECT_EQ(TypedAfterSendCopy(), "ABCD");
  EXPECT_TRUE(Editors.call_corrected);
  // Backspace shortens both the call and the collected text and ends collecting. The X after it
  // therefore reaches the call alone: SP9ABCDE, SP9ABCD, SP9ABCDX.
  EditKey(&ed_, kKeyBackspace);
  EXPECT_EQ(TypedAfterSendCopy(), "ABC");
  EXPECT_FALSE(CollectingTyped());
  EditKey(&ed_, 'X');
  EXPECT_EQ(TypedAfterSendCopy(), "ABC");
  EXPECT_EQ(q.call.Get(), "SP9ABCDX");
}

// Esc does three things at once: it empties the send buffer, pauses the CQ repeat, and stops
// collecting while dropping the AB already held.
TEST_F(FieldEditorTest, EscStopsSendingAndCollecting) {
  ReplaceSendBuffer("CQ CQ");
  StartCollectingTyped();
  CollectTyped('A');
  CollectTyped('B');
  QsoRecord q{};
  Edit(kCallVariant, TextOf(&q.call), 1, Keys("\x1b"));
  EXPECT_EQ(SendBufferCopy(), "");
  EXPECT_TRUE(CqRepeat.paused);
  EXPECT_FALSE(CollectingTyped());
  EXPECT_EQ(TypedAfterSendCopy(), "");
}

TEST_F(FieldEditorTest, AltWClearsOnlyTheNewQso) {
  LogCalls({"SP1AAA", "SP2BBB"});
  // Sets the sent report as well as the fields that Alt-W empties, so the test can show that the
  // report survives.
  auto fill = [](QsoRecord& q) {
    q.call.Set("SP9ABC");
    q.number_received.Set("012");
    q.exchange.Set("KR");
    q.time.Set("1000");
    q.rst_sent.Set("579");
    q.points = 3;
  };
  // On a logged QSO nothing happens and no code ends the edit.
  PlaceLogCursor(1, Log.current_row());
  fill(Slot(1));
  EXPECT_EQ(Edit(kCallVariant, TextOf(&Slot(1).call), 1, {kAltW}), kEndNone);
  EXPECT_EQ(Slot(1).call.Get(), "SP9ABC");

  // The same key now works, since the current QSO is the one at next_qso.
  PlaceLogCursor(Log.next_qso, Log.current_row());
  QsoRecord& q = CurrentQso();
  fill(q);
  // Window column 40 is screen column 41, where the check below begins.
  MoveCursor(40, Log.current_row());
  WriteText("012 KR");
  EXPECT_EQ(Edit(kExchangeVariant, TextOf(&q.exchange), 1, {kAltW}),
            kEndCleared);
  EXPECT_EQ(q.call.Get(), "");
  EXPECT_EQ(q.number_received.Get(), "");
  EXPECT_EQ(q.exchange.Get(), "");
  EXPECT_EQ(q.time.Get(), "");
  EXPECT_EQ(q.points, 0);
  EXPECT_EQ(q.rst_sent.Get(), "579");
  int y = kLogWindowY1 + Log.current_row() - 1;
  // The 17 cells are 13 blanks over the number and exchange, then the points as three blanks and a
  // 0 in screen column 57.
  EXPECT_EQ(CellsText(41, y, 17), std::string(16, ' ') + "0");
}

// Starts on the new QSO, 4. Up gives 3, PgUp stops at QSO 1 because the log is shorter than a
// page, and PgDn stops at 4. PgUp ends a call edit with a code of its own, while in a report
// paging counts as a plain move. Down on the new QSO has nowhere to go.
TEST_F(FieldEditorTest, UpAndPgUpMoveTheCurrentQso) {
  LogCalls({"SP1AAA", "SP2BBB", "SP3CCC"});
  QsoRecord q{};
  EXPECT_EQ(Edit(kCallVariant, TextOf(&q.call), 1, {kKeyUp}), kEndMoved);
  EXPECT_EQ(Log.current(), 3);
  EXPECT_EQ(Edit(kCallVariant, TextOf(&q.call), 1, {kKeyPgUp}), kEndModeBand);
  EXPECT_EQ(Log.current(), 1);
  EXPECT_EQ(Edit(kReportVariant, TextOf(&q.rst_sent), 2, {kKeyPgDn}),
            kEndMoved);
  EXPECT_EQ(Log.current(), 4);
  EXPECT_EQ(Edit(kCallVariant, TextOf(&q.call), 1, {kKeyDown}), kEndNone);
}

// Where the current QSO sits when a key is pressed: QSO 1, a logged QSO in
// the middle of the log, or the new QSO.
enum Place { kFirstQso, kMiddleQso, kNewQso };

// The Enter keys that answer the dialog a call-field key opens.
std::string DialogAnswers(int key, Place place) {
  // Takes the scan code back out of the key, so the cases can use the kScan names.
  switch (key / kExtended) {
    case kScanAltS:
    case kScanAlt1:
      return "\r";
    case kScanAltD:
      return "\r\r";  // the text, then the key that closes the list
    case kScanAltF:
      // On the new QSO Alt-F opens no dialog. Answers queued for it would stay unread and fail the
      // check for leftover keys.
      return place == kNewQso ? "" : "\r\r";  // the time, the date
  }
  return "";
}

TEST_F(FieldEditorTest, ExtendedKeysEndTheEditWithTheirCodes) {
  // Short names that keep each table row on one line. Function keys have consecutive scan codes,
  // so kScanF1 + 9 is F10 and kScanAltF1 + 7 is Alt-F8.
  constexpr int kNone = kEndNone;
  auto key = [](int scan) { return ExtendedKey(scan); };
  static const struct {
    FieldVariant variant;
    // Part of the case because the same key can end differently by place: PgDn in the call does
    // nothing on the new QSO but returns kEndBack from a logged one.
    Place place;
    int key;
    int want_code;
  } cases[] = {
      // The call field.
      {kCallVariant, kNewQso, key(kScanHome), kNone},
      {kCallVariant, kNewQso, key(kScanEnd), kNone},
      {kCallVariant, kNewQso, key(kScanAltS), kEndBack},
      {kCallVariant, kNewQso, key(kScanAltH), kEndBack},
      {kCallVariant, kNewQso, key(kScanAltF), kNone},
      {kCallVariant, kMiddleQso, key(kScanAltF), kEndBack},
      {kCallVariant, kNewQso, key(kScanAltB), kEndMoved},
      {kCallVariant, kNewQso, key(kScanAltE), kEndMoved},
      {kCallVariant, kNewQso, key(kScanAlt1), kEndMoved},
      {kCallVariant, kNewQso, key(kScanShiftF1), kEndMoved},
      {kCallVariant, kNewQso, key(kScanShiftF1 + 9), kEndMoved},
      {kCallVariant, kNewQso, key(kScanAltP), kEndPartialSearch},
      {kCallVariant, kNewQso, key(kScanAltF1), kEndModeBand},
      {kCallVariant, kNewQso, key(kScanAltF1 + 2), kEndModeBand},
      {kCallVariant, kNewQso, key(kScanAltF1 + 3), kEndModeBand},
      {kCallVariant, kNewQso, key(kScanAltF1 + 4), kEndModeBand},
      {kCallVariant, kNewQso, key(kScanAltD), kNone},
      {kCallVariant, kNewQso, key(kScanAltM), kNone},
      {kCallVariant, kNewQso, key(kScanAltI), kNone},
      {kCallVariant, kNewQso, key(kScanIns), kNone},
      {kCallVariant, kNewQso, key(kScanF1 + 9), kNone},
      {kCallVariant, kNewQso, key(kScanAltW), kEndCleared},
      {kCallVariant, kNewQso, key(kScanAltF1 + 7), kEndCleared},
      {kCallVariant, kNewQso, key(kScanF11), kEndCleared},
      {kCallVariant, kMiddleQso, key(kScanF11), kNone},
      {kCallVariant, kNewQso, key(kScanUp), kEndMoved},
      {kCallVariant, kNewQso, key(kScanDown), kNone},
      {kCallVariant, kMiddleQso, key(kScanDown), kEndMoved},
      {kCallVariant, kFirstQso, key(kScanUp), kNone},
      {kCallVariant, kNewQso, key(kScanPgUp), kEndModeBand},
      {kCallVariant, kFirstQso, key(kScanPgUp), kNone},
      {kCallVariant, kMiddleQso, key(kScanPgDn), kEndBack},
      {kCallVariant, kNewQso, key(kScanCtrlHome), kEndMoved},
      {kCallVariant, kFirstQso, key(kScanCtrlHome), kNone},
      {kCallVariant, kMiddleQso, key(kScanCtrlEnd), kEndMoved},
      {kCallVariant, kNewQso, key(kScanCtrlEnd), kNone},
      {kCallVariant, kNewQso, key(kScanCtrlF1 + 3), kNone},
      {kCallVariant, kNewQso, key(kScanCtrlPgDn), kNone},
      // The report and exchange fields.
      {kReportVariant, kNewQso, key(kScanPgUp), kEndMoved},
      {kReportVariant, kNewQso, key(kScanPgDn), kNone},
      {kReportVariant, kMiddleQso, key(kScanPgDn), kEndMoved},
      {kReportVariant, kMiddleQso, key(kScanDown), kEndMoved},
      {kReportVariant, kFirstQso, key(kScanUp), kNone},
      {kReportVariant, kNewQso, key(kScanCtrlF1), kEndKeyer},
      {kReportVariant, kNewQso, key(kScanCtrlF1 + 3), kEndKeyer},
      {kReportVariant, kNewQso, key(kScanCtrlF1 + 4), kNone},  // Ctrl-F5
      {kReportVariant, kNewQso, key(kScanCtrlRight), kEndKeyer},
      {kReportVariant, kNewQso, key(kScanCtrlPgUp), kEndKeyer},
      {kReportVariant, kNewQso, key(kScanCtrlPgDn), kEndKeyer},
      {kReportVariant, kNewQso, key(kScanAltK), kEndKeyer},
      {kReportVariant, kNewQso, key(kScanAltF1 + 7), kEndCleared},
      {kReportVariant, kMiddleQso, key(kScanAltW), kNone},
      // Keys of the call field only do nothing here.
      {kReportVariant, kNewQso, key(kScanHome), kNone},
      {kReportVariant, kNewQso, key(kScanAltP), kNone},
      {kReportVariant, kNewQso, key(kScanAltS), kNone},
      {kReportVariant, kNewQso, key(kScanAltF1), kNone},
      {kReportVariant, kNewQso, key(kScanShiftF1), kNone},
      {kReportVariant, kNewQso, key(kScanCtrlHome), kNone},
      {kExchangeVariant, kNewQso, key(kScanCtrlLeft), kEndKeyer},
      {kExchangeVariant, kNewQso, key(kScanF11), kEndCleared},
      {kExchangeVariant, kNewQso, key(kScanPgUp), kEndMoved},
      {kExchangeVariant, kNewQso, key(kScanAltB), kNone},
  };
  for (const auto& c : cases) {
    // Keys in this table change the mode, band, insert mode and log position, so each case needs
    // its own start-up state.
    Fresh();
    LogCalls({"SP1AAA", "SP2BBB", "SP3CCC"});
    // With three calls logged the places are slots 1, 2 and 4.
    int slot = c.place == kFirstQso    ? 1
               : c.place == kMiddleQso ? 2
                                       : Log.next_qso;
    // Slot and row are the same number, so the log is shown from QSO 1 at the top.
    PlaceLogCursor(slot, slot);
    QsoRecord q{};
    FieldText text = c.variant == kCallVariant     ? TextOf(&q.call)
                     : c.variant == kReportVariant ? TextOf(&q.rst_sent)
                                                   : TextOf(&q.exchange);
    std::string where = "variant " + std::to_string(c.variant) + " place " +
                        std::to_string(c.place) + " scan " +
                        std::to_string(c.key / kExtended);
    // In the other fields these keys open no dialog, so no answers are queued.
    if (c.variant == kCallVariant)
      console_.PushKeys(DialogAnswers(c.key, c.place));
    // The key that ends the screen saver stays for the field.
    bool saver = c.key == key(kScanAltM);
    if (saver)
      console_.PushKeys("x");
    EXPECT_EQ(Edit(c.variant, text, 1, {c.key}), c.want_code) << where;
    // Catches a dialog that reads fewer keys than expected, which the end code alone would not
    // show.
    EXPECT_EQ(console_.KeysLeft(), saver ? 1 : 0) << where;
    // Takes the x that the screen saver left, so that it is not waiting when the next case runs.
    if (saver)
      console_.TakeKey();
  }
}

// With five calls logged the new QSO is 6. Ctrl-Home from 5 runs to 1 and Ctrl-End from 2 runs to
// 6. A waiting key is looked for after a step, not before, so even then the cursor moves by one,
// to 4 or 3.
TEST_F(FieldEditorTest, CtrlHomeAndCtrlEndRunUntilAKeyIsWaiting) {
  static const struct {
    int scan;
    int start;
    bool key_waiting;
    int want_current;
  } cases[] = {
      {kScanCtrlHome, 5, false, 1},
      {kScanCtrlHome, 5, true, 4},  // one step, then the key stops it
      {kScanCtrlEnd, 2, false, 6},
      {kScanCtrlEnd, 2, true, 3},
  };
  for (const auto& c : cases) {
    Fresh();
    LogCalls({"SP1AAA", "SP2BBB", "SP3CCC", "SP4DDD", "SP5EEE"});
    PlaceLogCursor(c.start, c.start);
    if (c.key_waiting)
      console_.PushKeys("x");
    QsoRecord q{};
    EXPECT_EQ(Edit(kCallVariant, TextOf(&q.call), 1, {ExtendedKey(c.scan)}),
              kEndMoved)
        << c.scan << " " << c.key_waiting;
    EXPECT_EQ(Log.current(), c.want_current) << c.scan << " " << c.key_waiting;
    EXPECT_EQ(console_.KeysLeft(), 0) << "waiting keys are dropped";
    // Insert mode is off after Fresh, so the thin cursor is the right one to come back to.
    EXPECT_EQ(Screen.cursor_start, 30) << "the thin cursor is back";
  }
}

class CallStartMatchesTest : public FieldEditorTest {
 protected:
  // The grid's cells: 5 rows of 4 columns below the log window.
  std::string Grid() {
    // The bar behind each row keeps the end of one row and the start of the next from joining into
    // a call that is not there.
    std::string text;
    for (int y = 20; y <= 24; ++y)
      text += CellsText(1, y, 61) + "|";
    return text;
  }
  // Bits 4 to 6 of a cell's attribute are the background colour, and 1 is blue: 0x1F shifted right
  // by 4 gives 1.
  bool AreaIsBlue() { return (CellAttr(1, 20) >> 4 & 7) == 1; }
};

// The grid fills down each column before the next. Without 3, the columns begin with 01, 07, 12
// and 17, at screen columns 3, 17, 31 and 45. The twentieth call is therefore 21 in the bottom
// right cell, and 22 no longer fits.
TEST_F(CallStartMatchesTest, ListsAtMostTwentyCallsButNotTheCurrentQso) {
  std::vector<std::string> calls;
  for (int n = 1; n <= 25; ++n) {
    // Padded to two digits so that the calls are equally long and a search for one cannot hit the
    // start of another.
    calls.push_back("SP1A" + std::string(n < 10 ? "0" : "") +
                    std::to_string(n));
  }
  calls.push_back("DL1ABC");
  LogCalls(calls);
  PlaceLogCursor(3, Log.current_row());
  CallStartMatches("SP1A");
  std::string grid = Grid();
  EXPECT_EQ(CellsText(3, 20, 6), "SP1A01");
  EXPECT_EQ(CellsText(3, 22, 6), "SP1A04");  // 3 is the current QSO
  EXPECT_EQ(CellsText(17, 20, 6), "SP1A07");
  EXPECT_EQ(CellsText(45, 24, 6), "SP1A21");
  EXPECT_EQ(grid.find("SP1A03"), std::string::npos);
  EXPECT_EQ(grid.find("SP1A22"), std::string::npos);
  EXPECT_EQ(grid.find("DL1ABC"), std::string::npos);
  EXPECT_TRUE(AreaIsBlue());
  EXPECT_EQ(CellAttr(3, 20), 0x1F);
  // The log window is current again.
  EXPECT_EQ(WindowWidth(), kLogWindowX2 - kLogWindowX1 + 1);
  EXPECT_EQ(TextAttr(), 0x2F);
}

TEST_F(CallStartMatchesTest, EndsInTheLogWindowInWhiteOnGreen) {
  LogCalls({"SP9ABC"});
  // Starts from another window, colour and cursor place, so the checks show what the call sets
  // itself. The window and colour become those of the log window, while the cursor keeps its
  // column and row numbers.
  FullScreenWindow();
  SetTextAttr(0x07);
  MoveCursor(20, 5);
  CallStartMatches("SP");
  EXPECT_EQ(CellsText(3, 20, 6), "SP9ABC");
  EXPECT_EQ(WindowWidth(), kLogWindowX2 - kLogWindowX1 + 1);
  EXPECT_EQ(WindowHeight(), kLogRows);
  EXPECT_EQ(TextAttr(), 0x2F);
  EXPECT_EQ(CursorColumn(), 20);
  EXPECT_EQ(CursorRow(), 5);
}

// The list needs both a logged QSO and at least two characters. Each condition is tried missing
// first, because the blue area is what shows that the list was drawn.
TEST_F(CallStartMatchesTest, RunsFromTwoCharactersWithALoggedQso) {
  QsoRecord q{};
  Edit(kCallVariant, TextOf(&q.call), 1, Keys("SP9"));
  EXPECT_FALSE(AreaIsBlue()) << "no QSO logged yet";

  LogCalls({"SP9ABC"});
  QsoRecord& entry = CurrentQso();
  Edit(kCallVariant, TextOf(&entry.call), 1, Keys("S"));
  EXPECT_FALSE(AreaIsBlue()) << "one character";
  // Goes on in the field left open by Edit, so the text is now SP and matches the logged call.
  EditKey(&ed_, 'P');
  EXPECT_TRUE(AreaIsBlue());
  EXPECT_EQ(CellsText(3, 20, 6), "SP9ABC");
  // The list was brought up to date for this key, and the mark that the call had changed is off
  // again.
  EXPECT_FALSE(Editors.field_changed);
  // The cursor is back in the call field.
  EXPECT_EQ(CursorRow(), Log.current_row());
}

}  // namespace
