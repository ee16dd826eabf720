/*
 * Keeps the QSOs received from other positions in the global Received and mirrors them in a file
 * of fixed-size entries. OpenNetLog empties the table and replays the file through ParseEntry and
 * AddReceivedQso, so a later entry replaces an earlier one with the same station and number.
 * AddReceivedQso changes the table and queues the entry in pending; FlushNetLog then appends the
 * queue or rewrites the file. Nothing reaches the disk before OpenNetLog has set the file name,
 * nor after failed is set, until the table is reset.
 */
#include "contest/net_log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"

NetLog Received;

namespace {

constexpr size_t kNameWidth = 8, kNumberWidth = 4, kHzWidth = 12;
constexpr size_t kRecordAt = kNameWidth + kNumberWidth + kHzWidth;
// The columns take 8 + 4 + 12 = 24 bytes and the record 72, which makes the 96 of an entry.
static_assert(kRecordAt + kQsoRecordSize == kNetEntrySize);
// Every position's full log, corrected a few times over, is far below it.
constexpr size_t kMaxNetLogBytes = 64u * 1024 * 1024;

std::string Key(const std::string& station, int number) {
  return station + "/" + std::to_string(number);
}

std::string Trimmed(std::string text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos)
    return "";
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// An entry as the file holds it, checked as a received message would be.
bool ParseEntry(const char* entry, ReceivedQso* out) {
  std::string station = Trimmed(std::string(entry, kNameWidth));
  std::string number = Trimmed(std::string(entry + kNameWidth, kNumberWidth));
  std::string hz =
      Trimmed(std::string(entry + kNameWidth + kNumberWidth, kHzWidth));
  // The entry is turned back into a topic and payload so that ParseNetMessage can judge it. The
  // contest is not stored in the file, so "C" is given on both sides and matches.
  std::string topic = "zelmont/C/" + station + "/qso/" + number;
  std::string payload(entry + kRecordAt, kQsoRecordSize);
  payload += "|" + station + "|" + hz;
  return ParseNetMessage(topic, payload, "C", "", out) == kNetMessageOk;
}

// The index is the size before the push, which is the place the QSO then gets.
void Take(const ReceivedQso& qso, int* index) {
  *index = static_cast<int>(Received.qsos.size());
  Received.qsos.push_back(qso);
  Received.points += qso.record.points;
}

bool KnownStation(const std::string& station) {
  for (const std::string& s : Received.stations) {
    if (s == station)
      return true;
  }
  return false;
}

// One entry for each QSO held, so corrected versions still in the old file drop out.
std::string WholeFile() {
  std::string data;
  data.reserve(Received.qsos.size() * kNetEntrySize);
  for (const ReceivedQso& q : Received.qsos)
    data += NetEntry(q);
  return data;
}

}  // namespace

void NetLogReset() {
  // Carried over and raised, because a new NetLog starts at 0 and a reader comparing revisions
  // could take the new table for the old one.
  uint64_t revision = Received.revision + 1;
  Received = NetLog{};
  Received.revision = revision;
}

std::string NetEntry(const ReceivedQso& qso) {
  char head[kRecordAt + 1];
  // Station "A", number 7 and 14025000 Hz give "A", 7 blanks, 3 blanks, "7", 4 blanks and
  // "14025000". The extra byte of head is for the closing zero, which the entry leaves out.
  std::snprintf(head, sizeof head, "%-8.8s%4d%12lld", qso.station.c_str(),
                qso.number, static_cast<long long>(qso.hz));
  std::string entry(head, kRecordAt);
  entry.append(reinterpret_cast<const char*>(&qso.record), kQsoRecordSize);
  return entry;
}

int OpenNetLog(const std::string& file_name, std::string* notice) {
  NetLogReset();
  Received.file_name = file_name;
  if (!FileExists(file_name))
    return kNetLogOk;
  std::string data, err;
  if (ReadWholeFile(file_name, kMaxNetLogBytes, &data, &err) != kFileOk) {
    // Left as it is for the operator to look at; nothing goes into it.
    Received.failed = true;
    *notice = file_name + " nieczytelny: " + err;
    return kNetLogUnreadable;
  }
  // A file of 200 bytes has 2 whole entries and 8 bytes over; the rest counts as one skipped
  // entry.
  size_t entries = data.size() / kNetEntrySize;
  int skipped = data.size() % kNetEntrySize != 0 ? 1 : 0;
  for (size_t i = 0; i < entries; ++i) {
    ReceivedQso q;
    if (!ParseEntry(data.data() + i * kNetEntrySize, &q)) {
      ++skipped;
      continue;
    }
    if (AddReceivedQso(q) == kNetLogFull)
      ++skipped;
  }
  // The replay queued entries that are on disk already; left there, the next flush would append
  // them again.
  Received.pending.clear();
  Received.file_entries = static_cast<int>(entries);
  if (skipped == 0)
    return kNetLogOk;
  *notice = file_name + ": pominieto " + std::to_string(skipped) +
            " uszkodzonych wpisow";
  // Written again without the damage, so that what is appended later
  // starts at an entry's place.
  if (ReplaceFile(file_name, WholeFile(), &err) != kFileOk) {
    // Appending behind a cut entry would put the following ones off their places, so later flushes
    // write nothing.
    Received.failed = true;
  } else {
    Received.file_entries = static_cast<int>(Received.qsos.size());
  }
  return kNetLogDamaged;
}

int AddReceivedQso(const ReceivedQso& qso) {
  std::string key = Key(qso.station, qso.number);
  auto found = Received.index.find(key);
  if (found != Received.index.end()) {
    ReceivedQso& known = Received.qsos[static_cast<size_t>(found->second)];
    // A message delivered twice ends here and does not lengthen the file. ParseNetMessage has
    // zeroed the bytes behind each field's text, so leftovers there cannot make equal records
    // differ.
    if (known.hz == qso.hz &&
        std::memcmp(&known.record, &qso.record, kQsoRecordSize) == 0)
      return kNetLogUnchanged;
    // Only the difference is added, and before known is overwritten: a correction from 3 points to
    // 1 changes the sum by -2.
    Received.points += qso.record.points - known.record.points;
    known = qso;
    ++Received.revision;
    Received.pending += NetEntry(qso);
    return kNetLogReplaced;
  }
  if (!KnownStation(qso.station)) {
    if (static_cast<int>(Received.stations.size()) >= kMaxNetStations)
      return kNetLogFull;
    Received.stations.push_back(qso.station);
  }
  // The lookup creates the map entry and Take fills it in through the pointer.
  Take(qso, &Received.index[key]);
  Received.pending += NetEntry(qso);
  return kNetLogAdded;
}

int FlushNetLog(std::string* err) {
  if (Received.pending.empty())
    return kFileOk;
  std::string pending;
  // The queue is emptied whatever follows, so it cannot grow without a file or after a failure;
  // the QSOs stay in the table.
  pending.swap(Received.pending);
  if (Received.file_name.empty() || Received.failed)
    return kFileOk;
  int entries =
      Received.file_entries + static_cast<int>(pending.size() / kNetEntrySize);
  int rc = kFileOk;
  // Superseded entries pile up until they pass the limit: with 50 QSOs and a capacity of 1000,
  // entry 1050 is still appended and 1051 brings a rewrite down to 50. The table already holds the
  // pending QSOs, so WholeFile includes them.
  if (entries > static_cast<int>(Received.qsos.size()) + kMaxLogCapacity) {
    rc = ReplaceFile(Received.file_name, WholeFile(), err);
    entries = static_cast<int>(Received.qsos.size());
  } else {
    rc = AppendToFile(Received.file_name, pending, err);
  }
  if (rc != kFileOk) {
    Received.failed = true;
    return rc;
  }
  Received.file_entries = entries;
  return kFileOk;
}
