/*
 * Feeds scripted keys to the editor and checks the text, the return code, EditModified, the cursor
 * and the cells on screen. Keys are queued on the fixture's console before the call, and each
 * script must finish with a key that ends the edit, since the editor keeps reading until one
 * comes. A table covers the key handling, each row on a fresh fixture; the other tests look at the
 * bell, the drawn field and the modified flag.
 */
#include "ui/line_editor.h"

#include <string>
#include <vector>

#include "platform/console_screen.h"
#include "platform/keys.h"
#include "testing/test_util.h"

namespace {

class LineEditorTest : public ContestDirTest {
 protected:
  // Rebuilds the fixture between table rows, so that keys, cursor and EditModified from one row
  // cannot reach the next.
  void Fresh() {
    TearDown();
    SetUp();
  }
  void Push(const std::vector<int>& keys) {
    for (int k : keys)
      console_.PushKey(k);
  }
};

// The same key as the editor's own constant, which is private to its source file.
constexpr int kKeyAltEsc = ExtendedKey(10);

TEST_F(LineEditorTest, CharactersOutsideAsciiRingTheBell) {
  // The decoder has made Polish letters plain already; what is left has no
  // place in the plain ASCII files.
  std::string text;
  // 0xA2 lies above 126 but below the extended keys, and kKeyUnknownChar has a branch of its own;
  // each rings once and adds nothing to the text.
  Push({'k', 'r', 'a', 'k', 0xA2, kKeyUnknownChar, 'w', kKeyEnter});
  EXPECT_EQ(SimpleLineEditor(3, 1, 20, &text), kEditEnter);
  EXPECT_EQ(text, "KRAKW");
  EXPECT_EQ(console_.bells(), 2);
}

TEST_F(LineEditorTest, KeysTable) {
  // With HELLO, two Rights put the cursor on the first L, yet Backspace drops the O and moves the
  // cursor behind HELL; Z then lands at the end and leaves the cursor at 3 + 5 = 8.
  static const struct {
    const char* initial;
    int width;
    std::vector<int> keys;
    const char* text;
    int code;
    bool modified;
    int cursor;  // window column after the edit (the field starts at 3)
  } cases[] = {
      {"", 5, {'a', 'b', 'c', kKeyEnter}, "ABC", kEditEnter, true, 6},
      {"HELLO", 5, {'X', kKeyEnter}, "HELLO", kEditEnter, false, 3},
      {"HELLO", 5, {kKeyBackspace, 'x', kKeyEnter}, "HELLX", 0, true, 8},
      {"HELLO",
       5,
       {kKeyRight, kKeyRight, kKeyBackspace, 'Z', kKeyEnter},
       "HELLZ",
       0,
       true,
       8},
      {"ABCDEF", 8, {'X', 'y', kKeyEnter}, "XYCDEF", 0, true, 5},
      {"ABCD", 8, {kKeyBackspace, kKeyEnter}, "ABC", 0, false, 6},
      {"", 4, {kKeyBackspace, kKeyEnter}, "", 0, false, 3},
      {"1234", 5, {'9', kKeyEsc}, "9234", kEditEsc, true, 4},
      {"1234", 5, {'9', kKeyAltEsc}, "9234", kEditEsc, true, 4},
      {"AB", 5, {kKeyTab}, "AB", kEditTab, false, 3},
      {"AB", 5, {kKeyUp}, "AB", kEditUp, false, 3},
      {"AB", 5, {kKeyDown}, "AB", kEditDown, false, 3},
      {"ABCD", 8, {kKeyRight, kKeyRight, 'x', kKeyEnter}, "ABXD", 0, true, 6},
      {"ABCD", 8, {kKeyLeft, 'x', kKeyEnter}, "XBCD", 0, true, 4},
      {"ABCD",
       8,
       {kKeyRight, kKeyLeft, kKeyLeft, kKeyEnter},
       "ABCD",
       0,
       false,
       3},
      // Right stops at the width; typing past the end appends.
      {"A",
       3,
       {kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyEnter},
       "A",
       0,
       false,
       5},
      {"A", 3, {kKeyRight, kKeyRight, 'B', kKeyEnter}, "AB", 0, true, 6},
      {"ABCD", 8, {kKeyRight, kKeyDel, kKeyEnter}, "ACD", 0, false, 4},
      {"ABCD", 8, {kKeyDel, 'x', kKeyEnter}, "XCD", 0, true, 4},
      {"AB", 8, {kKeyRight, kKeyRight, kKeyDel, kKeyEnter}, "AB", 0, false, 5},
      // Keys outside the character range and unknown extended keys.
      {"AB", 5, {1, 127, 200, kKeyF1, kKeyHome, kKeyEnter}, "AB", 0, false, 3},
      {"", 5, {'{', '~', ' ', kKeyEnter}, "{~ ", 0, true, 6},
  };
  for (const auto& c : cases) {
    Fresh();
    Push(c.keys);
    std::string text = c.initial;
    int code = SimpleLineEditor(3, 2, c.width, &text);
    SCOPED_TRACE(std::string(c.initial) + " width " + std::to_string(c.width) +
                 " keys " + std::to_string(c.keys.size()));
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(EditModified, c.modified);
    EXPECT_EQ(CursorColumn(), c.cursor);
    EXPECT_EQ(CursorRow(), 2);
    EXPECT_EQ(console_.KeysLeft(), 0);
  }
}

TEST_F(LineEditorTest, TheFieldOnScreenFollowsTheText) {
  SetWindow(11, 6, 40, 10);
  SetTextAttr(0x1F);
  // With x 2 and width 5 the blanks take window columns 2 to 6; the marks left in 1, 7 and 8 show
  // that nothing beyond the field is touched.
  WriteStringAt(1, 1, "########", 7);
  std::string text;
  console_.PushKeys("\r");
  SimpleLineEditor(2, 1, 5, &text);
  // An empty text shows as width blanks in the current attribute.
  EXPECT_EQ(CellsText(11, 6, 8), "#     ##");
  EXPECT_EQ(CellAttr(12, 6), 0x1F);

  text = "ABCD";
  console_.PushKey(kKeyDel);
  console_.PushKeys("\r");
  SimpleLineEditor(2, 1, 5, &text);
  EXPECT_EQ(CellsText(12, 6, 5), "BCD  ");

  text = "ABCDE";
  console_.PushKeys("\b\r");
  SimpleLineEditor(2, 1, 5, &text);
  EXPECT_EQ(CellsText(12, 6, 5), "ABCD ");
  EXPECT_EQ(text, "ABCD");
}

TEST_F(LineEditorTest, ModifiedIsOnlyEverSet) {
  EditModified = true;
  std::string text = "AB";
  console_.PushKeys("\r");
  SimpleLineEditor(1, 1, 5, &text);
  EXPECT_TRUE(EditModified);
  LineEditorReset();
  EXPECT_FALSE(EditModified);
}

}  // namespace
