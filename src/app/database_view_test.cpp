#include "app/database_view.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "contest/band_mode.h"
#include "contest/log_table.h"
#include "platform/console_screen.h"
#include "platform/exit_path.h"
#include "platform/files.h"
#include "platform/files_memory.h"
#include "platform/keys.h"
#include "rules/call_database.h"
#include "rules/contest_rules.h"
#include "testing/test_util.h"

namespace {

class CallDatabaseTest : public ContestDirTest {
 protected:
  void SetUp() override {
    ContestDirTest::SetUp();
    Rules.multiplier_length = 2;
    // The entry sequence looks up with the log window current.
    SetWindow(2, 10, 60, 18);
    TextBackground(2);
    TextColor(15);
  }

  // Looks the call up for a new QSO whose exchange was "OLD"; returns the
  // exchange it has afterwards.
  std::string Lookup(const std::string& call, bool vhf = false,
                     bool* found = nullptr) {
    QsoRecord q{};
    q.exchange.Set("OLD");
    bool hit = LookupCall(call, vhf, &q, true);
    if (found != nullptr)
      *found = hit;
    return q.exchange.Get();
  }
  // Blanks where the lookup shows its hits; the log window stays current.
  void ClearLowerArea() {
    WindowState saved = SaveWindowState();
    SetWindow(1, 20, 56, 25);
    ClearWindow();
    RestoreWindowState(saved);
  }
};

}  // namespace

TEST(CallDatabaseFormatTest, LinesKeysAndValues) {
  static const struct {
    const char* call;
    const char* text;
    const char* line;
  } lines[] = {
      {"SP9ABD", "KR", "SP9ABD  KR"},
      {"SP9ABCDE", "KR", "SP9ABCDEKR"},
      {"SP9ABCDE/QRP/P", "JO90KB", "SP9ABCDE/QRP/PJO90KB"},
      {"SP9ABCDE/QRP/PX", "JO90KBX", "SP9ABCDE/QRP/PJO90KB"},
      {"K1A", "", "K1A     "},
  };
  for (const auto& c : lines)
    EXPECT_EQ(DatabaseLine(c.call, c.text), c.line) << c.call;
  EXPECT_EQ(DatabaseKey("SP9AB"), "SP9AB   ");
  EXPECT_EQ(DatabaseKey("SP9ABCDEF"), "SP9ABCDE");

  static const struct {
    const char* line;
    const char* call;
    int length;
    const char* value;
  } values[] = {
      {"SP9ABD  KR", "SP9ABD", 2, "KR"},
      {"SP9ABD  KRA", "SP9ABD", 2, "KR"},
      {"SP9ABD  KR", "SP9ABD", 6, "KR"},
      {"SP9ABD  JO90KBXX", "SP9ABD", 9, "JO90KB"},
      {"SP9ABD  ", "SP9ABD", 2, ""},
      {"SP9ABD", "SP9ABD", 2, ""},
      {"SP9ABD  K\x07R", "SP9ABD", 3, "K"},
      {"SP9ABD  KR", "SP9ABD", 0, ""},
      // A long call's value follows the whole call when the line is its own.
      {"SP9ABCDE/PKR", "SP9ABCDE/P", 2, "KR"},
      {"SP9ABCDEKR", "SP9ABCDE", 2, "KR"},
      // Another long call sharing the first 8 characters: column 9 on.
      {"SP9ABCDE/MKR", "SP9ABCDE/P", 2, "/M"},
  };
  for (const auto& c : values) {
    EXPECT_EQ(DatabaseValue(c.line, c.call, c.length), c.value)
        << c.line << "|" << c.length;
  }
}

TEST_F(CallDatabaseTest, OpenChoosesTheFileByBandAndCountsOrCreatesIt) {
  WriteFile("HF.DAT", "SP9ABD  KR\r\nSP1AAA  WA\r\n");
  SwitchBand(2);
  OpenCallDatabase();
  EXPECT_EQ(CallDatabase.file_name, "HF.DAT");
  EXPECT_EQ(CallDatabaseLineCount(), 2);
  EXPECT_FALSE(Exists("VHF.DAT"));

  SwitchBand(8);
  OpenCallDatabase();
  EXPECT_EQ(CallDatabase.file_name, "VHF.DAT");
  EXPECT_EQ(CallDatabaseLineCount(), 0);
  EXPECT_TRUE(Exists("VHF.DAT"));
  EXPECT_EQ(ReadFile("VHF.DAT"), "");
}

TEST_F(CallDatabaseTest, AFileCopiedInLowerCaseIsFound) {
  WriteFile("hf.dat", "SP9ABD  KR\r\n");
  OpenCallDatabase();
  EXPECT_EQ(CallDatabaseLineCount(), 1);
  EXPECT_FALSE(Exists("HF.DAT"));
  EXPECT_EQ(Lookup("SP9ABD"), "KR");
}

TEST_F(CallDatabaseTest, LookupMatchesThePaddedKey) {
  WriteFile("HF.DAT",
            "SP9ABD  KR\r\n"
            "SP9ABCDEWA\r\n"
            "SP1XYZ  GD\r\n"
            "SP1XYZ  PO\r\n");
  OpenCallDatabase();
  static const struct {
    const char* call;
    bool found;
    const char* exchange;
  } cases[] = {
      {"SP9ABD", true, "KR"},
      {"SP9AB", false, "OLD"},  // its key ends in three blanks
      {"SP9ABDX", false, "OLD"},
      {"SP9ABCDEF", true, "WA"},  // looked up by its first 8 characters
      {"SP1XYZ", true, "PO"},     // the later line decides
      {"XYZ", false, "OLD"},
  };
  for (const auto& c : cases) {
    bool found = false;
    EXPECT_EQ(Lookup(c.call, false, &found), c.exchange) << c.call;
    EXPECT_EQ(found, c.found) << c.call;
  }
}

TEST_F(CallDatabaseTest, LookupShowsEveryHitAndRestoresTheScreen) {
  WriteFile("HF.DAT", "SP1XYZ  GD\r\nSP2AAA  WA\r\nSP1XYZ  PO\r\n");
  OpenCallDatabase();
  Screen.cursor_start = 30;
  Screen.cursor_end = 31;
  WindowState before = SaveWindowState();
  EXPECT_EQ(Lookup("SP1XYZ"), "PO");
  EXPECT_EQ(CellsText(1, 20, 9), " GD  PO  ");
  EXPECT_EQ(CellAttr(2, 20) >> 4, 4);  // on red
  WindowState after = SaveWindowState();
  EXPECT_EQ(after.x1, before.x1);
  EXPECT_EQ(after.y1, before.y1);
  EXPECT_EQ(after.attr, before.attr);
  EXPECT_EQ(Screen.cursor_start, 30);
  EXPECT_EQ(Screen.cursor_end, 31);
}

TEST_F(CallDatabaseTest, LookupFillsOnlyTheNewQsoAndRecounts) {
  WriteFile("HF.DAT", "SP9ABD  KR\r\n");
  OpenCallDatabase();
  WriteFile("HF.DAT", "SP9ABD  KR\r\nSP1AAA  WA\r\nSP9ABD  KA\r\n");
  QsoRecord corrected{};
  corrected.exchange.Set("PO");
  EXPECT_TRUE(LookupCall("SP9ABD", false, &corrected, false));
  EXPECT_EQ(corrected.exchange.Get(), "PO");
  EXPECT_EQ(CallDatabaseLineCount(), 3);
}

TEST_F(CallDatabaseTest, VhfLookupGivesTheWholeLocator) {
  WriteFile("VHF.DAT", "SP9ABD  JO90KB\r\n");
  SwitchBand(8);
  OpenCallDatabase();
  Rules.multiplier_length = 2;
  EXPECT_EQ(Lookup("SP9ABD", true), "JO90KB");
}

TEST_F(CallDatabaseTest, DamagedOrMissingFilesNeverFailALookup) {
  static const struct {
    std::string data;
    bool found;
    const char* exchange;
    int lines;
  } cases[] = {
      {std::string("\x00\xff\x01SP9ABD\x00  KR\n", 15), false, "OLD", 1},
      {"SP9ABD", false, "OLD", 1},  // shorter than its key
      {"SP9ABD  ", true, "", 1},    // no value
      {"SP9ABD  K", true, "K", 1},
      {"SP9ABD  KR", true, "KR", 1},  // no line end
      {"\r\r\r\n\n", false, "OLD", 4},
      {"SP1AAA  WA\rSP9ABD  KR\r", true, "KR", 2},  // CR alone ends a line
      {std::string(300, 'X') + "SP9ABD  KR\r\n", false, "OLD", 1},  // beyond 21
      {"SP1AAA  WA\r\n\x1aSP9ABD  KR\r\n", false, "OLD", 1},
      {"sp9abd  kr\r\n", false, "OLD", 1},
  };
  for (const auto& c : cases) {
    WriteFile("HF.DAT", c.data);
    bool found = true;
    EXPECT_EQ(Lookup("SP9ABD", false, &found), c.exchange) << c.data;
    EXPECT_EQ(found, c.found) << c.data;
    EXPECT_EQ(CallDatabaseLineCount(), c.lines) << c.data;
  }
  std::remove(Path("HF.DAT").c_str());
  bool found = true;
  Lookup("SP9ABD", false, &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(CallDatabaseLineCount(), 0);
}

TEST_F(CallDatabaseTest, AppendAddsOneLineToTheFileOfTheBand) {
  OpenCallDatabase();
  AppendToDatabase("SP9ABD", "KR", 2);
  AppendToDatabase("SP9ABCDE/P", "WA", 4);
  EXPECT_EQ(ReadFile("HF.DAT"), "SP9ABD  KR\r\nSP9ABCDE/PWA\r\n");
  EXPECT_EQ(CallDatabaseLineCount(), 2);
  // A VHF QSO goes to VHF.DAT, never among the HF entries.
  AppendToDatabase("SP9ABD", "JO90KB", 8);
  EXPECT_EQ(ReadFile("VHF.DAT"), "SP9ABD  JO90KB\r\n");
  EXPECT_EQ(CallDatabase.file_name, "VHF.DAT");
  EXPECT_EQ(CallDatabaseLineCount(), 1);
  EXPECT_EQ(ReadFile("HF.DAT"), "SP9ABD  KR\r\nSP9ABCDE/PWA\r\n");
}

TEST_F(CallDatabaseTest, AppendKeepsEveryEntryOfAHandEditedFile) {
  static const struct {
    const char* before;
    const char* after;
    int lines;
  } cases[] = {
      {"SP1AAA  WA", "SP1AAA  WA\r\nSP9ABD  KR\r\n", 2},
      {"SP1AAA  WA\n", "SP1AAA  WA\nSP9ABD  KR\r\n", 2},
      {"SP1AAA  WA\r\n\x1a", "SP1AAA  WA\r\nSP9ABD  KR\r\n", 2},
      {"SP1AAA  WA\x1a\x1a", "SP1AAA  WA\r\nSP9ABD  KR\r\n", 2},
      {"SP1AAA  WA\r", "SP1AAA  WA\rSP9ABD  KR\r\n", 2},
  };
  for (const auto& c : cases) {
    WriteFile("HF.DAT", c.before);
    AppendToDatabase("SP9ABD", "KR", 2);
    EXPECT_EQ(ReadFile("HF.DAT"), c.after) << c.before;
    EXPECT_EQ(CallDatabaseLineCount(), c.lines) << c.before;
    EXPECT_EQ(Lookup("SP9ABD"), "KR") << c.before;
  }
}

TEST_F(CallDatabaseTest, AFailedAppendEndsWithItsRuntimeError) {
  // A directory in the file's place cannot be opened for writing.
  ASSERT_EQ(mkdir(Path("HF.DAT").c_str(), 0755), 0);
  ProgramExit e = Ends([] { AppendToDatabase("SP9ABD", "KR", 2); });
  EXPECT_NE(e.code, 0);
  EXPECT_NE(std::string(e.message).find("HF.DAT"), std::string::npos);
}

namespace {

// What the lookup gives when it reads the file from its start, line by
// line, as the database did before it was held in memory.
struct ScanResult {
  bool found = false;
  std::string exchange = "OLD";
  std::string shown;
  int lines = 0;
};

ScanResult ScanFile(const std::string& data, const std::string& call,
                    int value_length) {
  ScanResult r;
  std::string key = DatabaseKey(call);
  for (const std::string& line : SplitTextLines(data)) {
    ++r.lines;
    std::string cut = line.substr(0, kLookupLineLength);
    if (cut.find(key) == std::string::npos)
      continue;
    r.found = true;
    r.exchange = DatabaseValue(cut, call, value_length);
    r.shown += " " + r.exchange + " ";
  }
  return r;
}

}  // namespace

TEST_F(CallDatabaseTest, LookupGivesWhatReadingTheFileGives) {
  static const struct {
    const char* data;
    std::vector<const char*> calls;
  } cases[] = {
      {"SP9ABD  KR\r\n", {"SP9ABD", "SP9AB", "SP9ABDX", "P9ABD", "KR"}},
      // The last line decides; every hit is shown.
      {"SP1XYZ  GD\r\nSP2AAA  WA\r\nSP1XYZ  PO\r\n", {"SP1XYZ", "SP2AAA"}},
      // 8 characters and more: no blank behind the call, and a call of 9 is
      // looked up by its first 8.
      {"SP9ABCDEKR\r\nSP9ABCDE/PWA\r\nDL/SP9ABC/PJO\r\n",
       {"SP9ABCDE", "SP9ABCDEF", "SP9ABCDE/P", "SP9ABC/P", "DL/SP9ABC/P",
        "SP9ABC"}},
      // A blank value: the line also holds the key of the call's tail.
      {"SP9AB     \r\nP9AB    K\r\n", {"SP9AB", "P9AB", "9AB"}},
      {"SP1AAA  WA\r\n\x1aSP9ABD  KR\r\n", {"SP9ABD", "SP1AAA"}},
      {"SP1AAA  WA\r\nSP9ABD  KR", {"SP9ABD", "SP1AAA"}},
      {"SP1AAA  WA\rSP9ABD  KR\r\r\nSP9ABD  \n", {"SP9ABD", "SP1AAA"}},
      {"XXXXXXXXXXXXXXXSP9ABD  KR\r\nXXXXXXXXXXXXXSP9ABD  KR\r\n", {"SP9ABD"}},
      {"sp9abd  kr\r\nSP9ABD\r\nSP9ABD  K\x07R\r\n", {"SP9ABD", "sp9abd"}},
  };
  for (const auto& c : cases) {
    WriteFile("HF.DAT", c.data);
    for (bool vhf : {false, true}) {
      if (vhf)
        WriteFile("VHF.DAT", c.data);
      for (const char* call : c.calls) {
        ScanResult want = ScanFile(c.data, call, vhf ? 6 : 2);
        ClearLowerArea();
        bool found = !want.found;
        EXPECT_EQ(Lookup(call, vhf, &found), want.exchange) << c.data << call;
        EXPECT_EQ(found, want.found) << c.data << call;
        EXPECT_EQ(CellsText(1, 20, want.shown.size() + 1), want.shown + " ")
            << c.data << call;
        EXPECT_EQ(CallDatabaseLineCount(), want.lines) << c.data << call;
      }
    }
  }
}

TEST_F(CallDatabaseTest, WhatAnotherProgramWritesMeanwhileIsSeen) {
  WriteFile("HF.DAT", "SP1AAA  WA\r\n");
  OpenCallDatabase();
  EXPECT_EQ(Lookup("SP9ABD"), "OLD");
  // Appended to, a line without its end last.
  {
    std::ofstream out(Path("HF.DAT"), std::ios::binary | std::ios::app);
    out << "SP9ABD  KR\r\nSP2BBB  GD";
  }
  EXPECT_EQ(Lookup("SP9ABD"), "KR");
  EXPECT_EQ(CallDatabaseLineCount(), 3);
  EXPECT_EQ(Lookup("SP2BBB"), "GD");
  AppendToDatabase("SP3CCC", "PO", 2);
  EXPECT_EQ(ReadFile("HF.DAT"),
            "SP1AAA  WA\r\nSP9ABD  KR\r\nSP2BBB  GD\r\nSP3CCC  PO\r\n");
  EXPECT_EQ(CallDatabaseLineCount(), 4);
  // Saved anew by an editor, to the same size.
  std::string edited =
      "SP1AAA  WA\r\nSP9ABD  KA\r\nSP2BBB  GD\r\n"
      "SP3CCC  PO\r\n";
  WriteFile("HF.DAT.new", edited);
  ASSERT_EQ(std::rename(Path("HF.DAT.new").c_str(), Path("HF.DAT").c_str()), 0);
  EXPECT_EQ(Lookup("SP9ABD"), "KA");
  // Removed: nothing is found, and the next entry makes a new file.
  std::remove(Path("HF.DAT").c_str());
  EXPECT_EQ(Lookup("SP9ABD"), "OLD");
  EXPECT_EQ(CallDatabaseLineCount(), 0);
  AppendToDatabase("SP9ABD", "KR", 2);
  EXPECT_EQ(ReadFile("HF.DAT"), "SP9ABD  KR\r\n");
  EXPECT_EQ(Lookup("SP9ABD"), "KR");
  EXPECT_EQ(CallDatabaseLineCount(), 1);
}

namespace {

// The database on the in-memory file system, which counts what is read and
// can keep a file's times from moving.
class CallDatabaseMemoryTest : public CallDatabaseTest {
 protected:
  void SetUp() override {
    CallDatabaseTest::SetUp();
    FilesInit(&memory_);
  }
  // Another program writes the file in place, keeping its inode.
  void Overwrite(const std::string& data) {
    int handle = -1;
    ASSERT_EQ(memory_.Open(Path("HF.DAT"), kOpenWrite, 0, &handle, nullptr),
              kFileOk);
    ASSERT_EQ(memory_.WriteAt(handle, 0, data, nullptr), kFileOk);
    memory_.Close(handle, nullptr);
  }
  MemoryFiles memory_;
};

}  // namespace

TEST_F(CallDatabaseMemoryTest, TheFileIsReadOnceAndAgainWhenItChanged) {
  std::string data;
  for (int n = 0; n < 1000; ++n)
    data += DatabaseLine("SP" + std::to_string(n) + "X", "KR") + "\r\n";
  memory_.Put(Path("HF.DAT"), data);
  OpenCallDatabase();
  EXPECT_EQ(memory_.BytesRead(), data.size());
  EXPECT_EQ(CallDatabaseLineCount(), 1000);
  for (int n = 0; n < 20; ++n) {
    std::string call = "SP9" + std::to_string(n) + "Y";
    EXPECT_EQ(Lookup(call), "OLD");
    AppendToDatabase(call, "WA", 2);
    EXPECT_EQ(Lookup(call), "WA");
  }
  Lookup("SP1X");
  console_.PushKeys("ZZ\r ");
  SearchDatabase();
  EXPECT_EQ(memory_.BytesRead(), data.size());  // nothing read again
  EXPECT_EQ(CallDatabaseLineCount(), 1020);
  EXPECT_EQ(memory_.Get(Path("HF.DAT")).size(), data.size() + 20 * 12);

  // Changed in place to the same size: its times tell.
  Overwrite("SP0X    PO");
  EXPECT_EQ(Lookup("SP0X"), "PO");
  EXPECT_EQ(memory_.BytesRead(), 2 * data.size() + 20 * 12);
}

TEST_F(CallDatabaseMemoryTest, AFileReadWhileItsTimesStandIsReadAgain) {
  // Read right after a change, the copy cannot tell a second change that
  // leaves size and times as they were; it is read again at each use until
  // a read finds the times moved on.
  memory_.CoarseTimes(true);
  memory_.Put(Path("HF.DAT"), "SP9ABD  KR\r\n");
  OpenCallDatabase();
  EXPECT_EQ(Lookup("SP9ABD"), "KR");
  Overwrite("SP9ABD  WA\r\n");
  EXPECT_EQ(Lookup("SP9ABD"), "WA");
  memory_.CoarseTimes(false);
  EXPECT_EQ(Lookup("SP9ABD"), "WA");  // read again, now with settled times
  uint64_t read = memory_.BytesRead();
  EXPECT_EQ(Lookup("SP9ABD"), "WA");
  EXPECT_EQ(memory_.BytesRead(), read);
}

namespace {

// The rows of the search list (inside the frame from (46, 2) to (76, 25))
// each time the program waits for a key the script does not have; the
// console then gives it Esc.
class DatabaseSearchTest : public CallDatabaseTest {
 protected:
  void Search(const std::string& keys) {
    console_.PushKeys(keys);
    console_.OnExhausted([this] {
      std::vector<std::string> rows;
      for (int y = 3; y <= 24; ++y)
        rows.push_back(CellsText(47, y, 29));
      shots_.push_back(rows);
    });
    TextBackground(2);
    SearchDatabase();
  }
  std::string Line(int shot, int row) const {
    std::string text = shots_[shot][row - 1];
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  std::vector<std::vector<std::string>> shots_;
};

std::string Numbered(int n) {
  char line[32];
  std::snprintf(line, sizeof line, "SP%dKR   WA", n);
  return line;
}

}  // namespace

TEST_F(DatabaseSearchTest, ListsTheLinesHoldingTheText) {
  WriteFile("HF.DAT", "SP9ABD  KR\r\nSP1AAA  WA\r\nSP2KRB  GD\r\n");
  OpenCallDatabase();
  Search("kr\r");
  ASSERT_EQ(shots_.size(), 1u);  // only the final wait
  EXPECT_EQ(Line(0, 1), "    1 SP9ABD  KR");
  EXPECT_EQ(Line(0, 2), "    2 SP2KRB  GD");
  EXPECT_EQ(Line(0, 3), "");
  EXPECT_EQ(CellsText(46, 2, 31), std::string(31, ' '));  // box closed
  EXPECT_EQ(TextAttr() >> 4, 2);
}

TEST_F(DatabaseSearchTest, NothingFoundAndTheEmptyText) {
  WriteFile("HF.DAT", "SP9ABD  KR\r\n");
  OpenCallDatabase();
  for (const char* keys : {"XYZ\r", "\r"}) {
    shots_.clear();
    Search(keys);
    ASSERT_EQ(shots_.size(), 1u) << keys;
    EXPECT_EQ(Line(0, 1), "  Brak zapisu...") << keys;
  }
}

TEST_F(DatabaseSearchTest, PagesOf22AndEscEndsTheList) {
  std::string data;
  for (int n = 1; n <= 30; ++n)
    data += Numbered(n) + "\r\n";
  WriteFile("HF.DAT", data);
  OpenCallDatabase();
  // A key at the page's wait scrolls the rest in below.
  Search("KR\rx");
  ASSERT_EQ(shots_.size(), 1u);
  EXPECT_EQ(Line(0, 1), "   10 " + Numbered(10));
  EXPECT_EQ(Line(0, 21), "   30 " + Numbered(30));
  // Esc at the first page's wait: the first 22 stay, and the final wait.
  shots_.clear();
  Search("KR\r");
  ASSERT_EQ(shots_.size(), 2u);
  EXPECT_EQ(Line(0, 1), "    1 " + Numbered(1));
  EXPECT_EQ(Line(0, 22), "   22 " + Numbered(22));
  EXPECT_EQ(Line(1, 22), "   22 " + Numbered(22));
}

TEST_F(DatabaseSearchTest, ControlCharactersAreShownAsBlanks) {
  WriteFile("HF.DAT", std::string("SP9\x07\x08KR  \x0cWA\r\n"));
  OpenCallDatabase();
  Search("KR\r");
  ASSERT_EQ(shots_.size(), 1u);
  EXPECT_EQ(Line(0, 1), "    1 SP9  KR   WA");
  EXPECT_TRUE(sound_.calls.empty());
}
