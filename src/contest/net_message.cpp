/*
 * Builds the payload sent for a QSO and turns a received topic and payload back into a checked
 * ReceivedQso. ParseNetMessage takes station and number from the topic, then reads the tail behind
 * the record, and last copies, cleans and checks the record itself. The first check that fails
 * decides the code, and *out is filled only after the last one. NetMessageText puts a code into
 * words for the operator.
 */
#include "contest/net_message.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "contest/band_mode.h"
#include "contest/net_address.h"
#include "platform/ascii_text.h"

namespace {

constexpr char kTopicRoot[] = "zelmont/";
constexpr char kQsoLevel[] = "/qso/";
constexpr char kTailSeparator = '|';

// Each text field of the record: where its length byte is and how many
// characters it holds.
struct FieldPlace {
  size_t offset;
  int capacity;
};
// CleanFields checks and clears memory by this table, so each capacity must agree with the field's
// size in QsoRecord. The points are a number, not text, and have no row.
constexpr FieldPlace kFields[] = {
    {offsetof(QsoRecord, number), 4},
    {offsetof(QsoRecord, date), 6},
    {offsetof(QsoRecord, time), 4},
    {offsetof(QsoRecord, band), 3},
    {offsetof(QsoRecord, call), 14},
    {offsetof(QsoRecord, rst_sent), 3},
    {offsetof(QsoRecord, rst_received), 3},
    {offsetof(QsoRecord, number_received), 9},
    {offsetof(QsoRecord, exchange), 6},
    {offsetof(QsoRecord, mode), 1},
    {offsetof(QsoRecord, multiplier), 6},
};

// A position's name as the logger sends it: upper-cased.
bool IsSentName(const std::string& name) {
  // Lower case is refused rather than converted, so "ab" and "AB" cannot become two positions.
  if (!IsStationName(name))
    return false;
  for (char c : name) {
    if (c >= 'a' && c <= 'z')
      return false;
  }
  return true;
}

bool AtMostDigits(const std::string& text, size_t max_digits) {
  return text.size() <= max_digits && AllDigits(text);
}

// Whether every field holds no more than its capacity of printable
// characters; the bytes after each field's text are cleared, so nothing
// but what the fields say is kept or written again.
bool CleanFields(QsoRecord* r) {
  auto* bytes = reinterpret_cast<unsigned char*>(r);
  for (const FieldPlace& f : kFields) {
    unsigned char length = bytes[f.offset];
    // The length byte comes from the message, so it is checked before it steers the loop and the
    // memset. For the band, with capacity 3, a length of 2 has bytes 1 and 2 checked and byte 3
    // cleared.
    if (length > f.capacity)
      return false;
    for (int i = 1; i <= length; ++i) {
      unsigned char c = bytes[f.offset + static_cast<size_t>(i)];
      if (c < 0x20 || c > 0x7E)
        return false;
    }
    std::memset(bytes + f.offset + 1 + length, 0,
                static_cast<size_t>(f.capacity - length));
  }
  return true;
}

// Whether the record could be one the logger wrote for a logged QSO.
bool PlausibleRecord(const QsoRecord& r) {
  // Band and mode lookups give 0 for text they do not know. Negative points would lower the sum
  // kept for the received QSOs.
  return !r.call.Empty() && BandFromLabel(r.band.Get()) != 0 &&
         ModeFromLetter(r.mode.Get()) != 0 && r.points >= 0;
}

// Topic zelmont/CONTEST/STATION/qso/N: the station and the number text.
int SplitTopic(const std::string& topic, const std::string& contest,
               std::string* station, std::string* number) {
  std::string head = kTopicRoot + contest + "/";
  if (topic.compare(0, head.size(), head) != 0)
    return kNetMessageTopic;
  // The station ends at the next slash, which must also begin "/qso/": "zelmont/C/AB/qso/12" gives
  // "AB" and "12". The number is passed on unchecked; ParseNetMessage judges it.
  size_t end = topic.find('/', head.size());
  if (end == std::string::npos ||
      topic.compare(end, std::strlen(kQsoLevel), kQsoLevel) != 0)
    return kNetMessageTopic;
  *station = topic.substr(head.size(), end - head.size());
  *number = topic.substr(end + std::strlen(kQsoLevel));
  if (!IsSentName(*station))
    return kNetMessageTopic;
  return kNetMessageOk;
}

// The tail after the record: "" or "|STATION" or "|STATION|HZ".
int ParseTail(const std::string& tail, const std::string& station,
              int64_t* hz) {
  *hz = 0;
  if (tail.empty())
    return kNetMessageOk;
  if (tail[0] != kTailSeparator)
    return kNetMessageLength;
  // In "|AB|14025000" the second bar is at 3, so the name is the 2 characters from 1. Without a
  // second bar the name runs to the end.
  size_t bar = tail.find(kTailSeparator, 1);
  std::string claimed =
      tail.substr(1, bar == std::string::npos ? bar : bar - 1);
  // A malformed name counts as a wrong tail; only a well-formed name that differs from the topic's
  // is reported as forged.
  if (!IsSentName(claimed))
    return kNetMessageLength;
  if (claimed != station)
    return kNetMessageForged;
  if (bar == std::string::npos)
    return kNetMessageOk;
  std::string digits = tail.substr(bar + 1);
  // Eleven digits fit easily in 64 bits, so strtoll cannot overflow.
  if (!AtMostDigits(digits, kMaxNetHzDigits))
    return kNetMessageFrequency;
  *hz = std::strtoll(digits.c_str(), nullptr, 10);
  return kNetMessageOk;
}

}  // namespace

std::string NetPayload(const QsoRecord& record, const std::string& station,
                       int64_t hz) {
  std::string payload(reinterpret_cast<const char*>(&record), kQsoRecordSize);
  payload += kTailSeparator + station;
  // An unknown frequency is left out, not sent as "|0"; ParseTail gives 0 for the shorter tail.
  if (hz > 0)
    payload += kTailSeparator + std::to_string(hz);
  return payload;
}

int ParseNetMessage(const std::string& topic, const std::string& payload,
                    const std::string& contest, const std::string& own_station,
                    ReceivedQso* out) {
  std::string station, number_text;
  if (int rc = SplitTopic(topic, contest, &station, &number_text))
    return rc;
  // Tested before the payload is looked at, so an own QSO coming back gets this code whatever its
  // payload holds.
  if (station == own_station)
    return kNetMessageOwn;
  // A leading zero is refused so that each number has one spelling: "7" passes, "007" does not. At
  // four digits atoi cannot overflow, and a text without digits would give 0 and fail the range
  // check.
  if (!AtMostDigits(number_text, 4) || number_text[0] == '0')
    return kNetMessageNumber;
  int number = std::atoi(number_text.c_str());
  if (number < 1 || number > kMaxNetQsoNumber)
    return kNetMessageNumber;
  // Must come before the tail and the record are taken: substr throws when it starts past the end,
  // and memcpy reads the full record size.
  if (payload.size() < static_cast<size_t>(kQsoRecordSize))
    return kNetMessageLength;
  int64_t hz = 0;
  // A tail claiming the receiving position is forged whatever the topic.
  if (int rc = ParseTail(payload.substr(kQsoRecordSize), station, &hz))
    return rc;
  QsoRecord record;
  // Works on a copy, so the clearing in CleanFields does not touch the payload, and the fields are
  // read only after their lengths have been checked.
  std::memcpy(&record, payload.data(), kQsoRecordSize);
  if (!CleanFields(&record))
    return kNetMessageRecord;
  // The record carries its number too; if it could differ from the topic's, a QSO would be filed
  // under the number of another.
  if (record.number.Get() != SlotNumberText(number))
    return kNetMessageNumber;
  if (!PlausibleRecord(record))
    return kNetMessageRecord;
  out->station = station;
  out->number = number;
  out->hz = hz;
  out->record = record;
  return kNetMessageOk;
}

const char* NetMessageText(int result) {
  switch (result) {
    case kNetMessageOk:
      return "dobra";
    case kNetMessageOwn:
      return "wlasne QSO";
    case kNetMessageTopic:
      return "zly temat";
    case kNetMessageNumber:
      return "zly numer QSO";
    case kNetMessageLength:
      return "zla dlugosc";
    case kNetMessageForged:
      return "obca nazwa stanowiska";
    case kNetMessageRecord:
      return "zly zapis QSO";
    case kNetMessageFrequency:
      return "zla czestotliwosc";
  }
  // Reached for a value outside the enum, which the plain int parameter allows.
  return "?";
}
