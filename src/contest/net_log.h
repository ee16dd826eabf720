// The QSOs the other positions of the station logged, kept beside the own
// log in NAME.NET and never mixed into the .LOG. Each entry of the file is
// 96 bytes: the position's name (8, blank-padded), its QSO number (4,
// right-aligned), the frequency in Hz (12, right-aligned, 0 when not
// known) and the 72-byte record. New and corrected QSOs are appended and
// flushed at once; the latest entry of a position's QSO number counts.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "contest/net_message.h"

constexpr int kNetEntrySize = 96;
// Positions a station may have; QSOs of any more are not taken.
constexpr int kMaxNetStations = 32;

struct NetLog {
  std::string file_name;          // "" until OpenNetLog: nothing written
  std::vector<ReceivedQso> qsos;  // in the order first received
  std::unordered_map<std::string, int> index;  // "STATION/N": its qsos index
  std::vector<std::string> stations;  // the positions, first heard first
  long points = 0;                    // the sum of the QSOs' points
  int file_entries = 0;               // entries the file holds
  std::string pending;                // entries taken but not yet on disk
  bool failed = false;  // a write failed: the file is left alone since
  // Changes when a known QSO is replaced or the table is made anew, not
  // when one is added: what indexes the QSOs by position can follow.
  uint64_t revision = 0;
};
extern NetLog Received;

void NetLogReset();

enum OpenNetLogResult {
  kNetLogOk = 0,
  kNetLogDamaged = 1,     // entries skipped; the good ones kept and written
  kNetLogUnreadable = 2,  // nothing read; the file is left alone
};
// Takes file_name (in the contest directory) and reads its QSOs. A damaged
// file (a cut entry, an entry the logger could not have written) costs
// only those entries: the rest is kept and the file written again whole
// without them. *notice says what was wrong for any code but kNetLogOk.
int OpenNetLog(const std::string& file_name, std::string* notice);

enum NetLogAddResult {
  kNetLogAdded = 0,      // a QSO not known before
  kNetLogReplaced = 1,   // a correction of a known one
  kNetLogUnchanged = 2,  // the same as known: nothing to write
  kNetLogFull = 3,       // from a position beyond kMaxNetStations
};
// Takes a checked QSO into the table and its entry into what the next
// FlushNetLog writes.
int AddReceivedQso(const ReceivedQso& qso);
// Writes the entries taken since the last flush in one flushed append (or
// the whole file, when corrections have made it much longer than the QSOs
// it holds). Returns kFileOk or the failed write's code with *err saying
// why; after a failure nothing more is written in this run.
int FlushNetLog(std::string* err);
// The entry of a QSO as the file holds it.
std::string NetEntry(const ReceivedQso& qso);
