// The .LOG loader on any bytes: it loads whole records or refuses the file,
// and a loaded log can be re-scored and drawn.
#include <cstring>
#include <string>

#include "app/log_window.h"
#include "contest/log_table.h"
#include "fuzz/fuzz_support.h"
#include "platform/files.h"
#include "rules/scoring.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFreshSystem();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  FuzzWriteFile("FUZZ.LOG", bytes);
  AllocateLog(kMaxLogCapacity);
  Log.file_name = "FUZZ.LOG";
  if (LoadLog() != kLoadLogOk)
    return 0;
  FuzzRun([] {
    RescoreLog();
    TakeBandAndModeFromLog();
    SelectLogWindow();
    ShowLastLines();
    RedrawLogWindow(kAnchorTop);
  });
  return 0;
}
