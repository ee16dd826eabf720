#include "platform/files.h"

#include <string>
#include <vector>

#include "platform/exit_path.h"
#include "testing/test_util.h"

class FilesTest : public ContestDirTest {};

TEST(FilesTextTest, LinesEndWithCrLfOrLfAndTheTextAtCtrlZ) {
  static const struct {
    const char* data;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\nB", {"A", "B"}},  // a last line without an end counts
      {"A\r\n\r\nB\n", {"A", "", "B"}},
      {"A\r\nB\x1a"
       "C\r\n",
       {"A", "B"}},
      {"\x1a"
       "A\r\n",
       {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitTextLines(c.data), c.lines) << c.data;
  }
}

TEST_F(FilesTest, NamesAreFoundWithoutRegardToCase) {
  WriteFile("zawody.par", "x");
  WriteFile("Zawody.Log", "");
  WriteFile("OTHER.CFG", "");
  EXPECT_TRUE(FileExists("ZAWODY.PAR"));
  EXPECT_EQ(ContestPath("ZAWODY.LOG"), Path("Zawody.Log"));
  EXPECT_EQ(ContestPath("NEW.LOG"), Path("NEW.LOG"));
  EXPECT_EQ(MatchingNames("*.PAR"), std::vector<std::string>{"zawody.par"});
  EXPECT_EQ(MatchingNames("?????.cfg"), std::vector<std::string>{"OTHER.CFG"});
  // Rewriting keeps the name the file was found under.
  ASSERT_EQ(ReplaceFile("ZAWODY.PAR", "new"), kFileOk);
  EXPECT_EQ(ReadFile("zawody.par"), "new");
  EXPECT_FALSE(Exists("ZAWODY.PAR"));
  EXPECT_EQ(MatchingNames("*.tmp"), std::vector<std::string>{});
  std::string data;
  EXPECT_EQ(ReadWholeFile("missing.log", &data), kErrFileNotFound);
}

TEST_F(FilesTest, RecordsAreWrittenAtTheirOffset) {
  ASSERT_EQ(WriteAt("T.LOG", 0, "aaaa"), kFileOk);  // created
  ASSERT_EQ(WriteAt("T.LOG", 4, "bb"), kFileOk);    // appended
  ASSERT_EQ(WriteAt("T.LOG", 1, "X"), kFileOk);     // in place
  EXPECT_EQ(ReadFile("T.LOG"), "aXaabb");
  EXPECT_EQ(FileSize("T.LOG"), 6);
  EXPECT_EQ(FileSize("NONE.LOG"), -1);
}
