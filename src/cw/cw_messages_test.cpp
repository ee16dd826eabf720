#include "cw/cw_messages.h"

#include <string>

#include "contest/contest_params.h"
#include "contest/log_table.h"
#include "contest/settings.h"
#include "cw/morse_sender.h"
#include "platform/shared_lock.h"
#include "testing/keyer_fixture.h"

namespace {

using CwMessagesTest = KeyerTest;

// A QSO with the fields the macros send.
QsoRecord MacroQso(const char* call, const char* rst, const char* number) {
  QsoRecord q{};
  q.call.Set(call);
  q.rst_sent.Set(rst);
  q.number.Set(number);
  return q;
}

TEST(CwMacroTest, SerialAndReportAsSent) {
  static const struct {
    const char* number;
    bool cut;
    const char* want;
  } serials[] = {{"   7", true, "TT7"},  {"   7", false, "  7"},
                 {"  12", true, "T12"},  {" 123", true, "123"},
                 {"1000", true, "1TTT"}, {"1000", false, "1000"},
                 {" 909", true, "NTN"},  {"", true, ""}};
  for (const auto& c : serials) {
    CutNumbers = c.cut;
    EXPECT_EQ(SerialForCw(c.number), c.want) << c.number << " " << c.cut;
  }
  static const struct {
    const char* rst;
    bool cut;
    const char* want;
  } reports[] = {{"599", true, "5NN"},
                 {"599", false, "599"},
                 {"579", true, "57N"},
                 {"59 ", true, "5N"},
                 {"5 9", false, "59"}};
  for (const auto& c : reports) {
    CutNumbers = c.cut;
    EXPECT_EQ(ReportForCw(c.rst), c.want) << c.rst << " " << c.cut;
  }
  CutNumbers = true;
}

TEST(CwMacroTest, MessageTenGetsFourMarksAfterTheCall) {
  static const struct {
    const char* typed;
    const char* stored;
  } cases[] = {
      {"%1 5NN %3", "%1#### 5NN %3"},
      {"%1#### 5NN %3", "%1#### 5NN %3"},  // not eight
      {"#%1#", "%1####"},
      {"TU %1 %1", "TU %1#### %1"},  // after the first only
      {"5NN %3", "5####NN %3"},      // no call: after the first
      {"###", "####"},
      {"%1 ABCDEFGHIJKLMNOPQRSTUVWXYZ0123",
       "%1#### ABCDEFGHIJKLMNOPQRSTUVWXYZ01"},  // cut to 35,
  };
  for (const auto& c : cases)
    EXPECT_EQ(WithCallCorrection(c.typed), c.stored) << c.typed;
}

TEST_F(CwMessagesTest, MacrosAsSent) {
  SetMacroQso(1, MacroQso("SP9XYZ", "599", "  12"));
  static const struct {
    const char* text;
    const char* sent;
  } cases[] = {
      {"%1 %2 %3", "SP9XYZ 5NN T12"},
      {"%9E", "E"},   // no such macro: both characters go
      {"E%", "E"},    // a "%" at the very end
      {"E#E", "EE"},  // TypedAfterSend empty
  };
  for (const auto& c : cases) {
    RecordPortEvents(true);
    ReplaceSendBuffer(c.text);
    StepUntilEmpty();
    EXPECT_EQ(Decoded32(), c.sent) << c.text;
  }
}

// Ins queues message 10 and collects what is typed into the call field
// meanwhile; each "#" sends what came since the previous one.
TEST_F(CwMessagesTest, CallCorrectedWhileItIsSent) {
  QsoRecord q{};
  q.call.Set("SP9");
  q.rst_sent.Set("599");
  SetMacroQso(1, q);
  StartCollectingTyped();
  ReplaceSendBuffer(WithCallCorrection("%1 5NN"));
  EngineSteps(2);  // %1 expanded: "SP9####..."
  CollectTyped('A');
  CollectTyped('B');
  StepUntilEmpty(40 * 3 * 20);  // while S, P and 9 go out
  EXPECT_EQ(Decoded32(), "SP9AB 5NN");
  EXPECT_EQ(TypedAfterSendCopy(), "");
  EXPECT_TRUE(CollectingTyped());
}

// Ins pressed while something else is still sent: the call is completed
// before the engine reaches "%1", and goes out once, complete.
TEST_F(CwMessagesTest, CallCompletedBeforeItsTurnIsNotSentTwice) {
  QsoRecord q{};
  q.call.Set("SP9");
  SetMacroQso(1, q);
  ReplaceSendBuffer("E");
  StartCollectingTyped();
  AppendToSendBuffer(WithCallCorrection("%1 TU"));
  CollectTyped('A');
  q.call.Set("SP9A");  // the call field has it too
  SetMacroQso(1, q);
  StepUntilEmpty(40 * 20 * 20);
  EXPECT_EQ(Decoded32(), "E SP9A TU");
}

// F2 ("%2 %3 %1" here) and the QSO logged at once: the report and serial
// of the QSO the key was pressed on go out, and its call as corrected
// behind the message, not the next QSO's.
TEST_F(CwMessagesTest, MacrosBelongToTheQsoTheyWereQueuedOn) {
  SetMacroQso(31, MacroQso("SP9AB", "599", "  31"));
  AppendToSendBuffer("%2 %3 %1");
  EngineSteps(50);
  SetMacroQso(31, MacroQso("SP9ABC", "599", "  31"));  // typed meanwhile
  // Logged: the next QSO is on the entry line.
  SetMacroQso(32, MacroQso("", "579", "  32"));
  AppendToSendBuffer("%1");
  StepUntilEmpty(40 * 20 * 20);
  EXPECT_EQ(Decoded32(), "5NN T31 SP9ABC");
  SharedGuard guard;
  EXPECT_TRUE(Inputs.bound_calls.empty());  // nothing names them now
}

// Ins, a letter added to the call, and the QSO logged at once: the call
// goes out corrected and once, whether its turn came before the logging or
// after it, and the next QSO's call typed meanwhile is not sent with it.
TEST_F(CwMessagesTest, LoggingEndsTheCorrectionOfTheCall) {
  for (bool busy : {false, true}) {
    EngineSteps(100);
    RecordPortEvents(true);
    SetMacroQso(5, MacroQso("SP6CC", "599", "   5"));
    if (busy)
      ReplaceSendBuffer("E");  // %1 is reached after the logging
    StartCollectingTyped();
    AppendToSendBuffer(WithCallCorrection("%1 5NN"));
    EngineSteps(2);
    CollectTyped('C');
    SetMacroQso(5, MacroQso("SP6CCC", "599", "   5"));
    StopCollecting(false);  // logged
    SetMacroQso(6, MacroQso("", "599", "   6"));
    CollectTyped('D');  // the next call
    StepUntilEmpty(40 * 20 * 20);
    EXPECT_EQ(Decoded32(), busy ? "E SP6CCC 5NN" : "SP6CCC 5NN") << busy;
  }
}

TEST_F(CwMessagesTest, TypedAfterSendTakesFourAndBackspaceEndsIt) {
  StartCollectingTyped();
  for (char c : std::string("ABCDE"))
    CollectTyped(c);
  EXPECT_EQ(TypedAfterSendCopy(), "ABCD");
  DropLastTyped();
  EXPECT_EQ(TypedAfterSendCopy(), "ABC");
  CollectTyped('X');
  EXPECT_EQ(TypedAfterSendCopy(), "ABC");
  StopCollecting(true);
  EXPECT_EQ(TypedAfterSendCopy(), "");
  EXPECT_FALSE(CollectingTyped());
}

}  // namespace
