// MNOZNIKI.DAT, the multipliers with points of their own, on any bytes: it
// is read within its bounds and its points score a small log whose
// exchanges are multipliers.
#include <string>

#include "fuzz/fuzz_support.h"
#include "rules/contest_rules.h"
#include "rules/rules_file.h"
#include "rules/scoring.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFreshSystem();
  FuzzWriteFile("MNOZNIKI.DAT",
                std::string(reinterpret_cast<const char*>(data), size));
  FuzzWriteFile("FUZZ.CFG", "mnozniki_specjalne\r\n");
  if (FuzzRun([] { ReadRulesFile("FUZZ"); }) != 0)
    return 0;
  if (Rules.special_multipliers.size() > 500)
    __builtin_trap();
  FuzzSmallLog();
  FuzzRun([] { RescoreLog(); });
  return 0;
}
