// The .PAR reader on any bytes: it reads the file or ends with a runtime
// error, and what it read is written back as 23 lines.
#include <string>

#include "app/contest_form.h"
#include "contest/contest_params.h"
#include "fuzz/fuzz_support.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFreshSystem();
  FuzzWriteFile("FUZZ.PAR",
                std::string(reinterpret_cast<const char*>(data), size));
  SetParamsFileName("FUZZ.PAR");
  if (FuzzRun([] {
        ReadParams();
        ApplyContestParams();
      }) != 0)
    return 0;
  if (FuzzRun(WriteParams) != 0)
    __builtin_trap();  // a file just read must be writable again
  return 0;
}
