// The message one position of the station sends for each of its QSOs, and
// the checks a received one must pass before it may count. Topic:
// zelmont/CONTEST/STATION/qso/N. Payload: the QSO's 72-byte record as the
// .LOG holds it, optionally followed by "|STATION" and "|HZ" (the sending
// position's name again and the frequency in Hz, 0 when not known); a
// payload of the record alone is a valid message too.
#pragma once

#include <cstdint>
#include <string>

#include "contest/log_table.h"

// A QSO another position of the station logged.
struct ReceivedQso {
  std::string station;  // the position that logged it
  int number = 0;       // its number in that position's log
  int64_t hz = 0;       // 0: not known
  QsoRecord record{};
};

enum NetMessageResult {
  kNetMessageOk = 0,
  kNetMessageOwn = 1,        // the position's own QSO coming back
  kNetMessageTopic = 2,      // not a QSO topic of this contest
  kNetMessageNumber = 3,     // no QSO number from 1 to 1000, or another one
                             // than the record's
  kNetMessageLength = 4,     // no record, or a tail that is none of ours
  kNetMessageForged = 5,     // the payload names another position
  kNetMessageRecord = 6,     // a field the logger could not have written
  kNetMessageFrequency = 7,  // a frequency that is no number of Hz
};
constexpr int kNetMessageResults = 8;

// Highest QSO number a message may carry: a log holds no more.
constexpr int kMaxNetQsoNumber = kMaxLogCapacity;
// Longest frequency accepted, in digits (up to 99.9 GHz).
constexpr size_t kMaxNetHzDigits = 11;

// The payload of a QSO of station with its record and frequency (0: not
// known).
std::string NetPayload(const QsoRecord& record, const std::string& station,
                       int64_t hz);
// Checks a received message of contest, the receiving position being
// own_station; on kNetMessageOk *out holds the QSO. Every other code means
// the message must not count.
int ParseNetMessage(const std::string& topic, const std::string& payload,
                    const std::string& contest, const std::string& own_station,
                    ReceivedQso* out);
// A short text for a code, for the operator's notice.
const char* NetMessageText(int result);
