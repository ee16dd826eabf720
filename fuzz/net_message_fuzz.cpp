// A received message on any bytes (the topic up to the first newline, the
// payload after it): it is dropped or taken whole, and what is taken is
// kept in NAME.NET, read back as it was, found by the dupe check and drawn
// in the worked-before window. The same bytes as a damaged NAME.NET are
// read without harm.
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/net_received.h"
#include "app/worked_before.h"
#include "contest/log_table.h"
#include "contest/net_log.h"
#include "contest/net_message.h"
#include "fuzz/fuzz_support.h"
#include "rules/scoring.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFreshSystem();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  FuzzWriteFile("FUZZ.NET", bytes);
  OpenStationLog("FUZZ");
  size_t newline = bytes.find('\n');
  if (newline == std::string::npos)
    return 0;
  std::string topic = bytes.substr(0, newline);
  std::string payload = bytes.substr(newline + 1);
  ReceivedQso q;
  if (ParseNetMessage(topic, payload, "FUZZ", "B", &q) != kNetMessageOk)
    return 0;
  FuzzWriteFile("FUZZ.NET", "");
  OpenStationLog("FUZZ");
  if (AddReceivedQso(q) != kNetLogAdded || FlushNetLog(nullptr) != 0)
    std::abort();
  // What was taken comes back from the file exactly.
  if (!OpenStationLog("FUZZ").empty() || Received.qsos.size() != 1 ||
      NetEntry(Received.qsos[0]) != NetEntry(q))
    std::abort();
  AllocateLog(kMaxLogCapacity);
  FuzzRun([] {
    const QsoRecord& r = Received.qsos[0].record;
    DupeCheck check = FindDuplicates(r.call.Get(), r.band.Get(), r.mode.Get());
    if (!check.received_duplicate || check.earlier.size() != 1)
      std::abort();
    DrawWorkedBefore(check, r.call.Get());
  });
  return 0;
}
