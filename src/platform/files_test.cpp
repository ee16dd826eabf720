/*
 * Checks the file functions that work on contest names (finding, reading, writing, replacing,
 * locking, sweeping) over two file systems: the Linux one in a real directory, where links, owners
 * and modes count, and the one in memory, where a failure is switched on. FilesInit picks the
 * object those functions go through, so a test that installs a local one puts the fixture's back
 * at its end. Results are mostly read past the functions under test, from the disk or the memory
 * itself.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/exit_path.h"
#include "platform/files_linux.h"
#include "platform/files_memory.h"
#include "testing/test_util.h"

class FilesTest : public ContestDirTest {};

// The in-memory side, installed over the fixture's real one.
class MemoryFilesTest : public ContestDirTest {
 protected:
  // The base fixture goes first, as the two calls after it replace the file system it installs.
  // From here on T.LOG means /c/T.LOG.
  void SetUp() override {
    ContestDirTest::SetUp();
    FilesInit(&mem_);
    FilesSetDirectory("/c");
  }
  MemoryFiles mem_;
};

TEST(FilesTextTest, LinesEndWithCrLfLfOrCrAndTheTextAtCtrlZ) {
  // The literals are split after \x1a because a hex escape takes in every hex digit that follows:
  // \x1aC would be read as one number.
  static const struct {
    const char* data;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\nB", {"A", "B"}},  // a last line without an end counts
      {"A\r\n\r\nB\n", {"A", "", "B"}},
      {"A\rB\rC\r", {"A", "B", "C"}},  // CR alone
      {"A\r\rB", {"A", "", "B"}},
      {"A\n\rB\r\nC\rD\n", {"A", "", "B", "C", "D"}},  // mixed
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
  // Exists looks for the exact name, so this shows that no second file was made beside zawody.par.
  EXPECT_FALSE(Exists("ZAWODY.PAR"));
  EXPECT_EQ(MatchingNames("*.tmp"), std::vector<std::string>{});
  std::string data;
  EXPECT_EQ(ReadWholeFile("missing.log", 100, &data), kErrFileNotFound);
}

// Counts the listings of the contest directory.
class CountingFiles : public LinuxFiles {
 public:
  std::vector<std::string> List(const std::string& dir) override {
    ++listings;
    return LinuxFiles::List(dir);
  }
  int listings = 0;
};

TEST_F(FilesTest, NamesAreListedOnceAndAgainOnlyWhenOneIsGone) {
  CountingFiles files;
  FilesInit(&files);
  WriteFile("zawody.log", "");
  WriteFile("HF.DAT", "");
  // Twenty rounds of three calls have to manage with the names listed at the first. The records of
  // 4 bytes fill the file up to 80.
  for (int n = 0; n < 20; ++n) {
    ASSERT_EQ(WriteFileAt("ZAWODY.LOG", n * 4, "rec" + std::to_string(n % 10)),
              kFileOk);
    ASSERT_EQ(AppendToFile("HF.DAT", "x"), kFileOk);
    ASSERT_TRUE(FileExists("zawody.LOG"));
  }
  EXPECT_EQ(files.listings, 1) << "one listing for every write";
  EXPECT_EQ(ReadFile("zawody.log").substr(0, 8), "rec0rec1");
  // Another program renames the file: the next record goes where it is
  // now, and no second file appears under the old name.
  ASSERT_EQ(rename(Path("zawody.log").c_str(), Path("Zawody.Log").c_str()), 0);
  // Offset 80 is the end of the 20 records, so byte 76 starts the last of them, rec9, and rec20
  // follows it.
  ASSERT_EQ(WriteFileAt("ZAWODY.LOG", 80, "rec20"), kFileOk);
  EXPECT_EQ(ReadFile("Zawody.Log").substr(76), "rec9rec20");
  EXPECT_FALSE(Exists("zawody.log"));
  EXPECT_FALSE(Exists("ZAWODY.LOG"));
  EXPECT_EQ(files.listings, 2);
  // One copied in meanwhile under another case is found, and a file the
  // program makes is known without a new listing.
  WriteFile("new.cfg", "rules");
  EXPECT_TRUE(FileExists("NEW.CFG"));
  ASSERT_EQ(ReplaceFile("MADE.PAR", "par"), kFileOk);
  // Taken after the file is made, so the two lookups below must add no listing.
  int listed = files.listings;
  EXPECT_EQ(ContestPath("made.par"), Path("MADE.PAR"));
  EXPECT_EQ(ContestPath("new.CFG"), Path("new.cfg"));
  EXPECT_EQ(files.listings, listed);
  // A removed one is found missing and made again under its own name.
  ASSERT_EQ(RemoveFile("MADE.PAR"), kFileOk);
  EXPECT_FALSE(FileExists("MADE.PAR"));
  ASSERT_EQ(remove(Path("Zawody.Log").c_str()), 0);
  ASSERT_EQ(WriteFileAt("ZAWODY.LOG", 0, "rec0"), kFileOk);
  EXPECT_EQ(ReadFile("ZAWODY.LOG"), "rec0");
  FilesInit(&files_);
}

TEST_F(FilesTest, RecordsAreWrittenAtTheirOffset) {
  ASSERT_EQ(WriteFileAt("T.LOG", 0, "aaaa"), kFileOk);  // created
  ASSERT_EQ(WriteFileAt("T.LOG", 4, "bb"), kFileOk);    // appended
  // Overwrites one byte and leaves the rest: aaaabb becomes aXaabb, and the append makes it the 8
  // bytes below.
  ASSERT_EQ(WriteFileAt("T.LOG", 1, "X"), kFileOk);     // in place
  ASSERT_EQ(AppendToFile("T.LOG", "cc"), kFileOk);
  EXPECT_EQ(ReadFile("T.LOG"), "aXaabbcc");
  EXPECT_EQ(FileSize("T.LOG"), 8);
  EXPECT_EQ(FileSize("NONE.LOG"), -1);
}

TEST_F(FilesTest, ReplacingKeepsTheModeAndFollowsALink) {
  WriteFile("real.par", "old");
  chmod(Path("real.par").c_str(), 0640);
  ASSERT_EQ(symlink("real.par", Path("LINK.PAR").c_str()), 0);
  ASSERT_EQ(ReplaceFile("LINK.PAR", "new"), kFileOk);
  struct stat st;
  // lstat looks at the link itself; a rename onto LINK.PAR would have left a regular file here and
  // real.par unchanged.
  ASSERT_EQ(lstat(Path("LINK.PAR").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));  // the link stays a link
  EXPECT_EQ(ReadFile("real.par"), "new");
  ASSERT_EQ(stat(Path("real.par").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A plain open of a FIFO can wait for a writer, and opening a device can have effects of its own,
// so the kind has to be known from the status alone.
TEST_F(FilesTest, WhatIsNoRegularFileIsRefusedWithoutOpeningIt) {
  ASSERT_EQ(mkfifo(Path("F.LOG").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", Path("Z.LOG").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", Path("D.LOG").c_str()), 0);
  // A link to itself, for which stat fails with ELOOP; the dangling one above fails with ENOENT
  // although lstat finds it. LinuxFiles::Status tells the two apart by this.
  ASSERT_EQ(symlink("L.LOG", Path("L.LOG").c_str()), 0);
  mkdir(Path("DIR.LOG").c_str(), 0755);
  static const struct {
    const char* name;
    const char* what;
  } cases[] = {
      {"F.LOG", "FIFO"},  {"Z.LOG", "device"},      {"D.LOG", "does not exist"},
      {"L.LOG", "loops"}, {"DIR.LOG", "directory"},
  };
  for (const auto& c : cases) {
    std::string err, data;
    EXPECT_EQ(CheckContestFile(c.name, false, &err), kErrAccessDenied)
        << c.name;
    EXPECT_NE(err.find(c.what), std::string::npos) << c.name << ": " << err;
    EXPECT_EQ(ReadWholeFile(c.name, 100, &data, &err), kErrAccessDenied)
        << c.name;
    EXPECT_EQ(ReplaceFile(c.name, "x", &err), kErrAccessDenied) << c.name;
  }
}

TEST_F(FilesTest, TheLockIsRefusedToASecondHolderAndRemovedAtExit) {
  std::string err;
  ASSERT_EQ(LockContest("T.LCK", &err), kFileOk) << err;
  EXPECT_EQ(ReadFile("T.LCK"), std::to_string(getpid()));
  // A second open of the file (as another process would) cannot lock it.
  LinuxFiles other;
  int handle = -1;
  std::string holder;
  // An flock belongs to the open file, not to the process, so a second open within this process is
  // refused too. Lock then reads the holder from the file, where the first one wrote its pid.
  EXPECT_EQ(other.Lock(Path("T.LCK"), &handle, &holder, &err), kFileLocked);
  EXPECT_EQ(holder, std::to_string(getpid()));
  RunExitCleanups();
  EXPECT_FALSE(Exists("T.LCK"));
}

TEST_F(MemoryFilesTest, AFailedWriteLeavesTheFileAtItsLength) {
  // The cases leave different amounts behind: of bbbb, one byte on the full disk, two in the short
  // write, none when read-only, and all four when the flush fails. Each time the file has to come
  // back to its old 4 bytes.
  static const struct {
    const char* what;
    void (*fail)(MemoryFiles*);
  } cases[] = {
      {"disk full", [](MemoryFiles* m) { m->DiskFullAfter(1); }},
      {"short write", [](MemoryFiles* m) { m->ShortWriteNext(); }},
      {"read-only", [](MemoryFiles* m) { m->SetReadOnly(true); }},
      {"flush", [](MemoryFiles* m) { m->FailFlushes(true); }},
  };
  for (const auto& c : cases) {
    MemoryFiles mem;
    FilesInit(&mem);
    mem.Put("/c/T.LOG", "aaaa");
    mem.Put("/c/T.PAR", "old");
    std::string err;
    c.fail(&mem);
    EXPECT_NE(WriteFileAt("T.LOG", 4, "bbbb", &err), kFileOk) << c.what;
    EXPECT_EQ(mem.Get("/c/T.LOG"), "aaaa") << c.what;
    // Set again because a short write is spent by the one that fails, and the single byte of room
    // may be used up too.
    c.fail(&mem);
    EXPECT_NE(AppendToFile("T.LOG", "bbbb", &err), kFileOk) << c.what;
    EXPECT_EQ(mem.Get("/c/T.LOG"), "aaaa") << c.what;
    c.fail(&mem);
    EXPECT_NE(ReplaceFile("T.PAR", "new", &err), kFileOk) << c.what;
    EXPECT_EQ(mem.Get("/c/T.PAR"), "old") << c.what;
    EXPECT_EQ(mem.Paths(), (std::vector<std::string>{"/c/T.LOG", "/c/T.PAR"}))
        << c.what << ": no temporary file stays";
  }
  FilesInit(&mem_);
}

TEST_F(MemoryFilesTest, TemporaryFilesHaveNamesOfTheirOwn) {
  // Mode 0444 has no write bit, so MemoryFiles refuses to open this file for writing; the new text
  // has to come in as another file renamed over it, with the old mode.
  mem_.Put("/c/T.PAR", "old", 0444);
  // Someone's directory in the way of the first name is walked round.
  mem_.PutOther("/c/T.PAR." + std::to_string(getpid()) + "-1.tmp",
                kKindDirectory, "");
  std::string err;
  ASSERT_EQ(ReplaceFile("T.PAR", "new", &err), kFileOk) << err;
  EXPECT_EQ(mem_.Get("/c/T.PAR"), "new");
  EXPECT_EQ(mem_.ModeOf("/c/T.PAR"), 0444u);
}

TEST_F(MemoryFilesTest, ASignalDuringTheWriteLeavesNoTemporaryFile) {
  mem_.Put("/c/T.PAR", "old");
  mem_.ShortWriteNext();
  // The write fails, as if cut off; the exit cleanup runs as a signal's
  // would, and only the old file is left.
  std::string err;
  EXPECT_EQ(ReplaceFile("T.PAR", "new", &err), kErrWrite);
  EXPECT_NE(err.find(".tmp"), std::string::npos) << err;  // names the file
  RunExitCleanups();
  EXPECT_EQ(mem_.Paths(), std::vector<std::string>{"/c/T.PAR"});
}

TEST_F(MemoryFilesTest, StaleTemporariesOfTheContestAreRemoved) {
  // The first three temporaries go, T.ADI's although there is no T.ADI, and t.par's in spite of
  // its case. The others stay: they have no numbers, a letter, an empty second number or a third
  // one, or belong to TX and U.
  for (const char* name :
       {"T.PAR", "T.LOG", "T.LOG.4711-1.tmp", "t.par.12-3.tmp", "T.ADI.9-1.tmp",
        "T.LOG.tmp", "T.LOG.x-1.tmp", "T.LOG.1-.tmp", "T.LOG.1-2-3.tmp",
        "TX.LOG.5-1.tmp", "U.LOG.5-1.tmp"}) {
    mem_.Put(std::string("/c/") + name, "x");
  }
  RemoveStaleTemporaries("T");
  EXPECT_EQ(mem_.Paths(),
            (std::vector<std::string>{
                "/c/T.LOG", "/c/T.LOG.1-.tmp", "/c/T.LOG.1-2-3.tmp",
                "/c/T.LOG.tmp", "/c/T.LOG.x-1.tmp", "/c/T.PAR",
                "/c/TX.LOG.5-1.tmp", "/c/U.LOG.5-1.tmp"}));
}

TEST_F(MemoryFilesTest, TextIsReadLineByLineWithinItsLimits) {
  mem_.Put("/c/T.PAR", "first line\rB\r\nC\nD\n");
  std::vector<std::string> lines;
  // At most 3 lines of at most 5 characters: the first line is cut to "first", and D, the fourth,
  // is dropped without an error.
  ASSERT_EQ(ReadTextLines("T.PAR", 3, 5, &lines), kFileOk);
  EXPECT_EQ(lines, (std::vector<std::string>{"first", "B", "C"}));
  std::string data, err;
  // The file's 18 bytes are over the limit of 4, and here that is an error, not a cut.
  EXPECT_EQ(ReadWholeFile("T.PAR", 4, &data, &err), kErrRead);
  EXPECT_NE(err.find("more than"), std::string::npos) << err;
}

TEST_F(MemoryFilesTest, ALockHeldElsewhereIsReportedAndLeftAlone) {
  mem_.HoldLock("/c/T.LCK", "4321");
  std::string err;
  EXPECT_EQ(LockContest("T.LCK", &err), kFileLocked);
  EXPECT_NE(err.find("4321"), std::string::npos) << err;
  RunExitCleanups();
  EXPECT_EQ(mem_.Get("/c/T.LCK"), "4321");
}

TEST_F(MemoryFilesTest, ALockHolderIsShownByItsDigitsOnly) {
  // The lock file is anyone's to write; its text goes to the terminal.
  mem_.HoldLock("/c/T.LCK", "4321\x1b]0;owned\x07\x1b[2J");
  std::string err;
  EXPECT_EQ(LockContest("T.LCK", &err), kFileLocked);
  // The digits end at the first other character, so the 0 and the 2 inside the escape sequences do
  // not join 4321. Text that does not start with a digit, like the next one, is shown as a
  // question mark.
  EXPECT_EQ(err, "T.LCK: proces 4321");
  mem_.HoldLock("/c/U.LCK", "\x1b[2J");
  EXPECT_EQ(LockContest("U.LCK", &err), kFileLocked);
  EXPECT_EQ(err, "U.LCK: proces ?");
}

TEST_F(MemoryFilesTest, ALostLockStopsEveryWriteAndItsSuccessorStays) {
  static const struct {
    const char* what;
    bool replaced;  // another copy made a lock file of its own
  } cases[] = {{"removed", false}, {"replaced", true}};
  for (const auto& c : cases) {
    MemoryFiles mem;
    FilesInit(&mem);
    mem.Put("/c/T.LOG", "aaaa");
    std::string err;
    ASSERT_EQ(LockContest("T.LCK", &err), kFileOk) << err;
    ASSERT_EQ(AppendToFile("T.LOG", "bbbb", &err), kFileOk) << c.what;
    // Goes round the file functions, as another program would. A file put at the path afterwards
    // has a new inode, which sets it apart from the lock taken.
    ASSERT_EQ(mem.Remove("/c/T.LCK", nullptr), kFileOk);
    if (c.replaced)
      mem.Put("/c/T.LCK", "999");
    EXPECT_EQ(WriteFileAt("T.LOG", 8, "cccc", &err), kErrAccessDenied)
        << c.what;
    EXPECT_NE(err.find("T.LCK was removed or replaced"), std::string::npos)
        << c.what << ": " << err;
    EXPECT_EQ(ReplaceFile("T.PAR", "new", &err), kErrAccessDenied) << c.what;
    EXPECT_EQ(RemoveFile("T.LOG", &err), kErrAccessDenied) << c.what;
    // A lock file at the name again does not make the writes safe again.
    if (!c.replaced)
      mem.Put("/c/T.LCK", "");
    EXPECT_EQ(AppendToFile("T.LOG", "dddd", &err), kErrAccessDenied) << c.what;
    EXPECT_EQ(mem.Get("/c/T.LOG"), "aaaabbbb") << c.what;
    RunExitCleanups();
    EXPECT_TRUE(mem.Has("/c/T.LCK")) << c.what << ": the other copy's lock";
    FilesReset();
  }
  FilesInit(&mem_);
}

TEST_F(MemoryFilesTest, WritersRefuseALinkOfAnotherUser) {
  mem_.PutForeignLink("/c/T.ADI", "nobody (uid 65534)");
  std::string err;
  // Reading through such a link is allowed; the second argument, true for a writer, brings the
  // refusal.
  EXPECT_EQ(CheckContestFile("T.ADI", false, &err), kFileOk) << err;
  EXPECT_EQ(CheckContestFile("T.ADI", true, &err), kErrAccessDenied);
  EXPECT_EQ(err,
            "is a link made by nobody (uid 65534), not by the user running "
            "the program; it is not followed for writing");
  EXPECT_EQ(ReplaceFile("T.ADI", "x", &err), kErrAccessDenied);
  EXPECT_EQ(AppendToFile("T.ADI", "x", &err), kErrAccessDenied);
  EXPECT_EQ(WriteFileAt("T.ADI", 0, "x", &err), kErrAccessDenied);
  mem_.PutForeignLink("/c/T.LCK", "nobody (uid 65534)");
  EXPECT_EQ(LockContest("T.LCK", &err), kErrAccessDenied);
  EXPECT_EQ(mem_.Paths(), (std::vector<std::string>{"/c/T.ADI", "/c/T.LCK"}));
}

TEST_F(MemoryFilesTest, ANewFileHasItsFolderFlushedAndAppendsGoToTheEnd) {
  ASSERT_EQ(AppendToFile("HF.DAT", "SP1AAA\r\n"), kFileOk);
  ASSERT_EQ(WriteFileAt("T.LOG", 0, "rec1"), kFileOk);
  // One flush for each new name: without it a crash could lose the directory entry although the
  // data was written. The two calls below write into files that exist, so the count stays at 2.
  EXPECT_EQ(mem_.FlushedFolders(), (std::vector<std::string>{"/c", "/c"}));
  ASSERT_EQ(AppendToFile("HF.DAT", "SP2BBB\r\n"), kFileOk);
  ASSERT_EQ(WriteFileAt("T.LOG", 4, "rec2"), kFileOk);
  EXPECT_EQ(mem_.FlushedFolders().size(), 2u) << "only a new name is flushed";
  EXPECT_EQ(mem_.Get("/c/HF.DAT"), "SP1AAA\r\nSP2BBB\r\n");
}

// Another process appends between the look at the size and the write.
class AppendingMeanwhile : public LinuxFiles {
 public:
  // Adds 6 bytes after each open and before the caller's write. The second open has no O_CREAT, so
  // it makes no file.
  int Open(const std::string& path, int flags, uint32_t mode, int* handle,
           std::string* err) override {
    int rc = LinuxFiles::Open(path, flags, mode, handle, err);
    int other = open(path.c_str(), O_WRONLY | O_APPEND);
    if (other >= 0) {
      EXPECT_EQ(write(other, "OTHER;", 6), 6);
      close(other);
    }
    return rc;
  }
};

TEST_F(FilesTest, AnAppendGoesAfterWhatAnotherProcessAppended) {
  AppendingMeanwhile files;
  FilesInit(&files);
  WriteFile("HF.DAT", "OLD;");
  EXPECT_EQ(AppendToFile("HF.DAT", "MINE;"), kFileOk);
  // A write at the size seen before, 4, would have covered the other text and left OLD;MINE;; in
  // the file. With O_APPEND the kernel finds the end at the write itself.
  EXPECT_EQ(ReadFile("HF.DAT"), "OLD;OTHER;MINE;");
  FilesInit(&files_);
}

TEST_F(FilesTest, TemporariesBesideALinkedFileAreRemovedWhenTheirWriterIsGone) {
  std::string other = dir_ + "/elsewhere";
  ASSERT_EQ(mkdir(other.c_str(), 0755), 0);
  WriteFile("elsewhere/real.log", "");
  // Temporaries lie beside the real file, so the sweep for T.LOG has to follow the link into
  // elsewhere.
  ASSERT_EQ(symlink("elsewhere/real.log", Path("T.LOG").c_str()), 0);
  WriteFile("HF.DAT", "");
  // 999999999 is above any pid the kernel gives; pid 1 always runs.
  for (const char* name :
       {"elsewhere/real.log.999999999-1.tmp", "elsewhere/real.log.1-1.tmp",
        "elsewhere/other.log.999999999-1.tmp", "HF.DAT.999999999-2.tmp",
        "HF.DAT.1-2.tmp"}) {
    WriteFile(name, "x");
  }
  RemoveStaleTemporaries("T", {"HF.DAT"});
  EXPECT_FALSE(Exists("elsewhere/real.log.999999999-1.tmp"));
  EXPECT_FALSE(Exists("HF.DAT.999999999-2.tmp"));
  EXPECT_TRUE(Exists("elsewhere/real.log.1-1.tmp")) << "its writer runs";
  EXPECT_TRUE(Exists("HF.DAT.1-2.tmp")) << "its writer runs";
  EXPECT_TRUE(Exists("elsewhere/other.log.999999999-1.tmp")) << "not ours";
  EXPECT_TRUE(Exists("elsewhere/real.log"));
}

// Root alone can make a link another user owns, or give a file away.
class RootFilesTest : public FilesTest {
 protected:
  // GTEST_SKIP returns from SetUp, so for other users the base fixture is not set up and the test
  // body does not run.
  void SetUp() override {
    if (geteuid() != 0)
      GTEST_SKIP() << "needs root";
    FilesTest::SetUp();
  }
  static constexpr uid_t kOther = 65534;
};

TEST_F(RootFilesTest, OnlyLinksOfTheUserOrRootAreFollowedForWriting) {
  std::string victim = dir_ + "/victim";
  ASSERT_EQ(mkdir(victim.c_str(), 0755), 0);
  WriteFile("victim/.bashrc", "mine\n");
  ASSERT_EQ(symlink("victim/.bashrc", Path("T.ADI").c_str()), 0);
  // lchown changes the owner of the link, where chown would give away the file it leads to.
  ASSERT_EQ(lchown(Path("T.ADI").c_str(), kOther, kOther), 0);
  // Through a link of root's first, then the other user's.
  ASSERT_EQ(symlink("T.ADI", Path("T.CBR").c_str()), 0);
  std::string err;
  EXPECT_EQ(ReplaceFile("T.ADI", "export", &err), kErrAccessDenied);
  EXPECT_NE(err.find("is a link made by nobody (uid 65534)"), std::string::npos)
      << err;
  EXPECT_EQ(AppendToFile("T.ADI", "export", &err), kErrAccessDenied);
  // T.CBR is root's own link but leads to T.ADI: every hop is checked, not just the first, and the
  // message names the foreign one.
  EXPECT_EQ(ReplaceFile("T.CBR", "export", &err), kErrAccessDenied);
  EXPECT_NE(err.find("leads through T.ADI, a link made by nobody"),
            std::string::npos)
      << err;
  EXPECT_EQ(ReadFile("victim/.bashrc"), "mine\n");
  // The user's own link is followed as before.
  ASSERT_EQ(symlink("victim/.bashrc", Path("T.RES").c_str()), 0);
  EXPECT_EQ(ReplaceFile("T.RES", "export", &err), kFileOk) << err;
  EXPECT_EQ(ReadFile("victim/.bashrc"), "export");
}

TEST_F(RootFilesTest, RootLeavesTheOperatorsFilesHis) {
  WriteFile("T.PAR", "old");
  WriteFile("T.LOG", "");
  for (const char* name : {"T.PAR", "T.LOG"}) {
    ASSERT_EQ(chown(Path(name).c_str(), kOther, kOther), 0);
  }
  // A replacement is a new file and would belong to root, so it has to be given the old owner; the
  // write into T.LOG leaves the owner as it is.
  ASSERT_EQ(ReplaceFile("T.PAR", "new"), kFileOk);
  ASSERT_EQ(WriteFileAt("T.LOG", 0, "rec1"), kFileOk);
  // New files in a folder of his.
  ASSERT_EQ(chown(dir_.c_str(), kOther, kOther), 0);
  // These names are new, so their owner can only come from the folder.
  ASSERT_EQ(ReplaceFile("T.ADI", "new"), kFileOk);
  ASSERT_EQ(AppendToFile("HF.DAT", "SP1AAA\r\n"), kFileOk);
  std::string err;
  ASSERT_EQ(LockContest("T.LCK", &err), kFileOk) << err;
  for (const char* name : {"T.PAR", "T.LOG", "T.ADI", "HF.DAT", "T.LCK"}) {
    struct stat st;
    ASSERT_EQ(stat(Path(name).c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_uid, kOther) << name;
    EXPECT_EQ(st.st_gid, kOther) << name;
  }
  EXPECT_EQ(ReadFile("T.PAR"), "new");
}
