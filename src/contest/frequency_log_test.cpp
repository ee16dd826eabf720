/*
 * Runs damaged, repeated and oversized frequency files through OpenFrequencyLog, appends through
 * RecordQsoFrequency, and forces a failed write. The tests name TEST.FRQ without a path, so they
 * depend on the directory that SetUp selects; the last one switches to in-memory files and has to
 * switch back.
 */
#include "contest/frequency_log.h"

#include <gtest/gtest.h>

#include "platform/exit_path.h"
#include "platform/files.h"
#include "platform/files_memory.h"
#include "testing/test_util.h"

namespace {

class FrequencyLogTest : public ContestDirTest {
 protected:
  void SetUp() override {
    ContestDirTest::SetUp();
    FilesSetDirectory(dir_);
  }
};

TEST_F(FrequencyLogTest, LinesGiveTheLoggedQsosTheirFrequencies) {
  WriteFile("TEST.FRQ",
            "1 3525000\r\n"
            "2 7025000\n"
            "garbage\r\n"
            "3 14250000 x\r\n"  // not two numbers
            "2 7026500\r\n"     // a later line replaces an earlier one
            "-4 100\r\n"
            "5 21030000\r\n"  // no such QSO in the log
            "4 28");          // cut short by a crash
  OpenFrequencyLog("TEST.FRQ", 4);
  static const struct {
    int n;
    // 0, -1 and 5 fall outside the table of four QSOs; 3 and 4 are inside it, but their lines are
    // unusable.
    int64_t hz;
  } cases[] = {{0, 0}, {1, 3525000}, {2, 7026500}, {3, 0},
               {4, 0}, {5, 0},       {-1, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(QsoFrequency(c.n), c.hz) << c.n;
}

TEST_F(FrequencyLogTest, MissingOrUnreadableCostsOnlyFrequencies) {
  OpenFrequencyLog("TEST.FRQ", 3);
  EXPECT_EQ(QsoFrequency(1), 0);
  // 5 MiB is over the 4 MiB that OpenFrequencyLog accepts.
  WriteFile("TEST.FRQ", std::string(5 * 1024 * 1024, '1'));  // too big
  OpenFrequencyLog("TEST.FRQ", 3);
  EXPECT_EQ(QsoFrequency(1), 0);
  const char kDamaged[] = "1 3525000\r\n\0\xff\xfe\r\n2 7000000\r\n";
  // The explicit length keeps the zero byte in the middle, where a conversion from a plain pointer
  // would stop; the - 1 drops the terminator.
  WriteFile("TEST.FRQ", std::string(kDamaged, sizeof kDamaged - 1));
  OpenFrequencyLog("TEST.FRQ", 3);
  EXPECT_EQ(QsoFrequency(1), 3525000);
  EXPECT_EQ(QsoFrequency(2), 7000000);
}

TEST_F(FrequencyLogTest, EachNewQsoAppendsItsLine) {
  WriteFile("TEST.FRQ", "1 3525000\r\n3 7000000\r\n");  // 3: an older log's
  OpenFrequencyLog("TEST.FRQ", 1);
  RecordQsoFrequency(2, 14025000);
  // Opening noted 3 as the highest number in the file, so this unknown frequency is written and 4
  // is not.
  RecordQsoFrequency(3, 0);  // unknown: the older line must not count
  RecordQsoFrequency(4, 0);  // unknown, no line to hide: nothing written
  EXPECT_EQ(ReadFile("TEST.FRQ"),
            "1 3525000\r\n3 7000000\r\n2 14025000\r\n3 0\r\n");
  EXPECT_EQ(QsoFrequency(2), 14025000);
  // Reading the file again shows that "3 0" wins over the older "3 7000000".
  OpenFrequencyLog("TEST.FRQ", 4);
  EXPECT_EQ(QsoFrequency(2), 14025000);
  EXPECT_EQ(QsoFrequency(3), 0);
}

TEST_F(FrequencyLogTest, AFailedWriteEndsWithTheRuntimeError) {
  MemoryFiles memory;
  FilesInit(&memory);
  FilesSetDirectory("/c");
  memory.Put("/c/TEST.FRQ", "1 3525000\r\n");
  OpenFrequencyLog("TEST.FRQ", 1);
  memory.FailFlushes(true);
  ProgramExit e = Ends([] { RecordQsoFrequency(2, 7025000); });
  EXPECT_EQ(e.code, kErrWrite) << e.message;
  EXPECT_NE(e.message.find("TEST.FRQ"), std::string::npos) << e.message;
  // memory ends with this test, so the file layer must not keep pointing at it.
  FilesInit(&files_);
}

}  // namespace
