// The .CFG reader on any bytes, with the files it may name present: it
// reads the rules or ends cleanly, and the rules it read score a small log.
#include <string>

#include "fuzz/fuzz_support.h"
#include "rules/contest_rules.h"
#include "rules/rules_file.h"
#include "rules/scoring.h"

namespace {
const char kDxc[] =
    "# points, name, prefixes\r\n"
    " 3DL   Germany,DL,DA,DK,\r\n"
    " 19A   Croatia,9A,\r\n"
    " 1SP   Poland,SP,SQ,SN,3Z,\r\n";
const char kSpecial[] = "KR    0510\r\nAG    0204\r\n";
const char kDistinguished[] = "AU\r\nAG\r\nKR\r\n";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFreshSystem();
  FuzzWriteFile("FUZZ.CFG",
                std::string(reinterpret_cast<const char*>(data), size));
  FuzzWriteFile("FUZZ.DXC", kDxc);
  FuzzWriteFile("MNOZNIKI.DAT", kSpecial);
  FuzzWriteFile("WYR.TXT", kDistinguished);
  if (FuzzRun([] { ReadRulesFile("FUZZ"); }) != 0)
    return 0;
  if (Rules.special_stations.size() > 501 || Rules.distinguished.size() > 500 ||
      Rules.dxcc_table.size() > 3000)
    __builtin_trap();
  FuzzSmallLog();
  FuzzRun([] { RescoreLog(); });
  return 0;
}
