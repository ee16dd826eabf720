#include "ui/file_picker.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/console_screen.h"
#include "platform/files.h"
#include "testing/test_util.h"
#include "ui/screen_toolkit.h"

namespace {

// Screen column of name column c (0-4) for the start-up call: the inside
// begins at x1 + 1 = 6 and the names at col * 14 + 3 of it.
int NameColumn(int c) {
  return 8 + 14 * c;
}

class FilePickerTest : public ContestDirTest {
 protected:
  int Show() { return ShowContestFiles(5, 3, 73, "*.PAR", 11, 10); }

  // Checks the free-space text at screen (x, y): eight characters holding a
  // right-aligned number of kilobytes near the file system's free space,
  // then " kB free", in light red (frame attribute 10 plus 2).
  void ExpectFreeSpaceAt(int x, int y) {
    std::string text = CellsText(x, y, 16);
    ASSERT_EQ(text.substr(8), " kB free") << text;
    std::string digits = text.substr(0, 8);
    char* end = nullptr;
    long long kb = std::strtoll(digits.c_str(), &end, 10);
    EXPECT_EQ(*end, '\0') << text;
    EXPECT_NE(text[7], ' ') << text;
    long long now = static_cast<long long>(FreeSpaceBytes() / 1000);
    // Other programs write to the same file system meanwhile.
    EXPECT_NEAR(static_cast<double>(kb), static_cast<double>(now),
                now / 100.0 + 1000)
        << text;
    EXPECT_EQ(CellAttr(x, y), 12);
  }
  void MakeParFiles(int n) {
    for (int i = 0; i < n; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "C%02d.PAR", i);
      WriteFile(name, "x");
    }
  }
};

TEST_F(FilePickerTest, NoFilesGivesOnlyTheFreeSpaceLine) {
  WriteFile("OTHER.LOG", "x");
  EXPECT_EQ(Show(), 6);
  EXPECT_EQ(WindowStackDepth(), 1);
  EXPECT_EQ(CellsText(5, 3, 1), "\xC9");
  EXPECT_EQ(CellsText(5, 5, 1), "\xC8");
  EXPECT_EQ(CellsText(73, 5, 1), "\xBC");
  EXPECT_NE(RowText(3).find(" ARCHIVED CONTEST FILES "), std::string::npos);
  EXPECT_EQ(CellAttr(5, 3), 10);
  ExpectFreeSpaceAt(7, 4);
  EXPECT_EQ(RowText(6), std::string(80, ' '));
}

TEST_F(FilePickerTest, SevenFilesTakeTwoLines) {
  MakeParFiles(7);
  EXPECT_EQ(Show(), 8);
  EXPECT_EQ(CellsText(5, 7, 1), "\xC8");  // bottom on row y1 + 4
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(CellsText(NameColumn(c), 4, 4), "C0" + std::to_string(c) + " ");
    EXPECT_EQ(CellAttr(NameColumn(c), 4), 14);
  }
  EXPECT_EQ(CellsText(NameColumn(0), 5, 3), "C05");
  EXPECT_EQ(CellsText(NameColumn(1), 5, 3), "C06");
  EXPECT_EQ(CellsText(NameColumn(2), 5, 3), "   ");
  ExpectFreeSpaceAt(7, 6);
  EXPECT_EQ(console_.KeysLeft(), 0);
}

TEST_F(FilePickerTest, BaseNamesInUpperCaseDotEntriesNever) {
  WriteFile("ZAWODY.PAR", "x");
  WriteFile("sp.cfg.par", "x");
  WriteFile("NOTPAR.LOG", "x");
  ASSERT_EQ(mkdir(Path("OLD.PAR").c_str(), 0755), 0);  // any kind of entry
  // "*" matches "." and "..": they count for the size (six entries, two
  // lines), but are not listed.
  EXPECT_EQ(ShowContestFiles(5, 3, 73, "*", 11, 10), 8);
  std::string line = RowText(4);
  EXPECT_EQ(CellsText(NameColumn(0), 4, 6), "NOTPAR");
  EXPECT_EQ(CellsText(NameColumn(1), 4, 3), "OLD");
  EXPECT_EQ(CellsText(NameColumn(2), 4, 3), "SP ");
  EXPECT_EQ(CellsText(NameColumn(3), 4, 6), "ZAWODY");
  EXPECT_EQ(CellsText(NameColumn(4), 4, 3), "   ");
  EXPECT_EQ(line.find('.'), std::string::npos) << line;
  EXPECT_EQ(CellsText(6, 5, 67), std::string(67, ' '));
  ExpectFreeSpaceAt(7, 6);
}

TEST_F(FilePickerTest, SixtyOneFilesWaitAfterAFullPageWithAPrompt) {
  MakeParFiles(61);
  std::string first_page[12];
  std::string free_line;
  int waits = 0;
  console_.OnExhausted([&] {
    ++waits;
    for (int i = 0; i < 12; ++i)
      first_page[i] = RowText(4 + i);
    free_line = RowText(16);
    ExpectFreeSpaceAt(7, 16);  // inside the frame while waiting
  });
  EXPECT_EQ(Show(), 18);
  EXPECT_EQ(waits, 1);
  // The full page: names C00 to C59, five to a line on all twelve lines.
  for (int i = 0; i < 60; ++i) {
    char want[4];
    std::snprintf(want, sizeof want, "C%02d", i);
    EXPECT_EQ(first_page[i / 5].substr(NameColumn(i % 5) - 1, 3), want) << i;
  }
  EXPECT_EQ(free_line.substr(4, 1), "\xBA");  // the frame is untouched
  EXPECT_NE(free_line.find("Nacisnij dowolny klawisz - dalsze nazwy"),
            std::string::npos)
      << free_line;
  // The next page: C60 at the top of the cleared window, the free space on
  // the last inside line without the prompt, the bottom edge below it.
  EXPECT_EQ(CellsText(NameColumn(0), 4, 4), "C60 ");
  EXPECT_EQ(CellsText(NameColumn(1), 4, 3), "   ");
  for (int y = 5; y <= 15; ++y) {
    EXPECT_EQ(CellsText(6, y, 67), std::string(67, ' ')) << y;
  }
  ExpectFreeSpaceAt(7, 16);
  EXPECT_EQ(CellsText(23, 16, 50), std::string(50, ' '));
  EXPECT_EQ(CellsText(5, 17, 69), "\xC8" + std::string(67, '\xCD') + "\xBC");
  CloseFramedWindow();
  EXPECT_EQ(RowText(17), std::string(80, ' '));
}

TEST_F(FilePickerTest, TwelveLinesOfNamesKeepTheFreeSpaceLine) {
  for (int n : {56, 60}) {
    MakeParFiles(n);
    EXPECT_EQ(Show(), 18) << n;
    EXPECT_EQ(console_.KeysLeft(), 0);
    EXPECT_EQ(CellsText(NameColumn(0), 15, 3), "C55") << n;
    ExpectFreeSpaceAt(7, 16);
    CloseFramedWindow();
  }
}

TEST_F(FilePickerTest, NamesSortedWithoutRegardToCase) {
  for (const char* name : {"beta.par", "ALFA.PAR", "Gamma.par", "delta.PAR"})
    WriteFile(name, "x");
  EXPECT_EQ(ShowContestFiles(5, 3, 73, "*.par", 11, 10), 7);
  EXPECT_EQ(CellsText(NameColumn(0), 4, 4), "ALFA");
  EXPECT_EQ(CellsText(NameColumn(1), 4, 4), "BETA");
  EXPECT_EQ(CellsText(NameColumn(2), 4, 5), "DELTA");
  EXPECT_EQ(CellsText(NameColumn(3), 4, 5), "GAMMA");
}

}  // namespace
