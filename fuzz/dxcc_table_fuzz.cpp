// The .DXC prefix table on any bytes: it is read within its bounds and the
// longest-prefix lookup scores a small log against it.
#include <string>

#include "fuzz/fuzz_support.h"
#include "rules/contest_rules.h"
#include "rules/rules_file.h"
#include "rules/scoring.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFreshSystem();
  FuzzWriteFile("FUZZ.DXC",
                std::string(reinterpret_cast<const char*>(data), size));
  FuzzWriteFile("FUZZ.CFG", "pole_mnoznika=dxcc\r\n");
  if (FuzzRun([] { ReadRulesFile("FUZZ"); }) != 0)
    return 0;
  if (Rules.dxcc_table.size() > 3000)
    __builtin_trap();
  FuzzSmallLog();
  FuzzRun([] { RescoreLog(); });
  return 0;
}
