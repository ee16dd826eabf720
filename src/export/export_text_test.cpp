/*
 * Runs the four export writers on a file system in memory that can be made to fail, and checks
 * what is left behind: a runtime error that names the file, and the old file unchanged. Failure
 * runs one export through RunProgram and hands back its error message, which is empty on success.
 */
#include "export/export_text.h"

#include <string>

#include "export/adif.h"
#include "export/cabrillo.h"
#include "export/lvg.h"
#include "export/printed_log.h"
#include "platform/exit_path.h"
#include "platform/files.h"
#include "platform/files_memory.h"
#include "testing/export_log.h"

namespace {

// The exports on a file system in memory that fails as disks do.
class ExportFailureTest : public ExportLogTest {
 protected:
  // The base class is set up first, so that the file system and directory chosen here are the ones
  // in force when the test starts.
  void SetUp() override {
    ExportLogTest::SetUp();
    FilesInit(&mem_);
    FilesSetDirectory("/c");
  }
  // Runs the export; returns the runtime error's message, "" when none.
  static std::string Failure(void (*run)()) { return RunProgram(run).message; }
  MemoryFiles mem_;
};

// run is a plain function pointer, so the lambdas cannot capture anything. WriteLvg is listed with
// its HF file, the one its error has to name.
const struct {
  const char* file;
  void (*run)();
} kExports[] = {
    {"TEST.FIL", [] { WritePrintedLog("TEST", 30, "5-3-2024"); }},
    {"TEST.CBR", [] { WriteCabrillo("TEST"); }},
    {"TEST.ADI", [] { WriteAdif("TEST"); }},
    {"TEST.RES", [] { WriteLvg("TEST"); }},
};

TEST_F(ExportFailureTest, AFailedWriteEndsWithTheRuntimeErrorNamingTheFile) {
  FillSampleLog();
  static const struct {
    const char* what;
    void (*fail)(MemoryFiles*);
    const char* code;
  } failures[] = {
      {"disk full", [](MemoryFiles* m) { m->DiskFullAfter(10); }, "101"},
      {"short write", [](MemoryFiles* m) { m->ShortWriteNext(); }, "101"},
      {"read-only", [](MemoryFiles* m) { m->SetReadOnly(true); }, "5"},
  };
  for (const auto& f : failures) {
    for (const auto& e : kExports) {
      // A new file system for each pair, so that a failure set up for one export cannot reach the
      // next.
      MemoryFiles mem;
      FilesInit(&mem);
      mem.Put(std::string("/c/") + e.file, "old");
      f.fail(&mem);
      std::string message = Failure(e.run);
      // The blank after the code keeps "5" from matching a longer number that begins with 5.
      EXPECT_EQ(message.rfind(std::string("Runtime error ") + f.code + " ", 0),
                0u)
          << f.what << " " << e.file << ": " << message;
      EXPECT_NE(message.find(e.file), std::string::npos)
          << f.what << ": " << message;
      EXPECT_EQ(mem.Get(std::string("/c/") + e.file), "old")
          << f.what << " " << e.file;
    }
  }
  // The last mem no longer exists here, so the file layer has to be pointed back at an object that
  // outlives the test body.
  FilesInit(&mem_);
}

TEST_F(ExportFailureTest, AStaleLvgFileThatCannotBeRemovedIsAnError) {
  mem_.Put("/c/TEST.LXT", "old");
  mem_.SetReadOnly(true);
  // No QSO is logged, so WriteLvg has no line for TEST.LXT and tries to delete it.
  std::string message = Failure([] { WriteLvg("TEST"); });
  EXPECT_EQ(message.rfind("Runtime error ", 0), 0u) << message;
  EXPECT_NE(message.find("TEST.LXT"), std::string::npos) << message;
}

TEST_F(ExportFailureTest, FilesAreCreatedWithUpperCaseNames) {
  FillSampleLog();
  for (const auto& e : kExports)
    EXPECT_EQ(Failure(e.run), "") << e.file;
  EXPECT_EQ(mem_.Paths(), (std::vector<std::string>{
                              "/c/TEST.ADI", "/c/TEST.CBR", "/c/TEST.FIL",
                              "/c/TEST.LXT", "/c/TEST.RES"}));
}

}  // namespace
