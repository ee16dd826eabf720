#include "app/message_editor.h"

#include <string>

#include "contest/contest_params.h"
#include "cw/morse_sender.h"
#include "platform/shared_lock.h"
#include "testing/keyer_fixture.h"

namespace {

using MessageEditorTest = KeyerTest;

TEST_F(MessageEditorTest, EditMessageStoresTheTypedTextUpperCased) {
  SetMessage(3, "TU");
  console_.PushKeys("tu 73\r");
  EditMessage(3);
  EXPECT_EQ(Params.messages[3], "TU 73");
  // The keyer sends the new text (message 1 is the one the tick reads).
  console_.PushKeys("cq test\r");
  EditMessage(1);
  {
    SharedGuard guard;
    EXPECT_EQ(Inputs.messages[1], "CQ TEST");
  }
  // Esc, or Enter on nothing, keeps the message.
  console_.PushKeys("\x1b");
  EditMessage(3);
  console_.PushKeys("\r");
  EditMessage(3);
  EXPECT_EQ(Params.messages[3], "TU 73");
  console_.PushKeys("%1 5nn %3\r");
  EditMessage(10);
  EXPECT_EQ(Params.messages[10], "%1#### 5NN %3");
  EXPECT_EQ(console_.KeysLeft(), 0);
}

TEST_F(MessageEditorTest, EditMessageShowsTheOldTextAndTheMacroHelp) {
  SetMessage(2, "5NN %3");
  std::string before = RowText(21);
  // The windows are read while the input line waits for a key; the console
  // then gives it Esc.
  std::string help, title, old_text, prompt;
  console_.OnExhausted([&] {
    help = CellsText(54, 15, 18);
    title = RowText(21);
    old_text = CellsText(10, 22, 25);
    prompt = CellsText(10, 23, 18);
  });
  EditMessage(2);
  EXPECT_EQ(help, "  %1  =  jego_znak");
  EXPECT_NE(title.find(" CW BUFFER F2 "), std::string::npos) << title;
  EXPECT_EQ(old_text, " Obecny tekst F2 - 5NN %3");
  EXPECT_EQ(prompt, " Nowy tekst F2   -");
  EXPECT_EQ(RowText(21), before);  // closed again
  EXPECT_EQ(Params.messages[2], "5NN %3");
}

}  // namespace
