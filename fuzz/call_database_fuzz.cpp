// HF.DAT and VHF.DAT on any bytes: a lookup fills at most a field's worth,
// and the Alt-D search lists the file page by page until Esc.
#include <string>

#include "app/database_view.h"
#include "contest/band_mode.h"
#include "contest/log_table.h"
#include "fuzz/fuzz_support.h"
#include "rules/call_database.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2)
    return 0;
  FuzzFreshSystem();
  // The first byte picks the file and the call looked up, the rest is the
  // file.
  bool vhf = data[0] & 1;
  static const char* kCalls[] = {"SP9ABC", "DL1AA/P", "S", "SP9ABCDEFGHIJK"};
  std::string call = kCalls[(data[0] >> 1) % 4];
  std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
  FuzzWriteFile(vhf ? "VHF.DAT" : "HF.DAT", file);
  SwitchBand(vhf ? kBand144 : kBand35);
  FuzzSmallLog();
  FuzzRun([] { OpenCallDatabase(); });
  QsoRecord qso{};
  static QsoRecord* target;
  static std::string looked_up;
  static bool is_vhf;
  target = &qso;
  looked_up = call;
  is_vhf = vhf;
  FuzzRun([] { LookupCall(looked_up, is_vhf, target, true); });
  if (qso.exchange.length > 6)
    __builtin_trap();
  // A search for "SP", then the pages are left with Esc.
  FuzzPushKeys("SP\r\x1b\x1b\x1b");
  FuzzRun(SearchDatabase);
  return 0;
}
