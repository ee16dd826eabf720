// The XML datagrams that scoreboards, score reporters and station displays
// read from a contest logger on the local network: contactinfo for each
// logged QSO, contactreplace for each correction and RadioInfo for the
// radio's frequency and mode, in the field order and with the element names
// those programs expect. Pure functions of a record and what is said about
// the station; nothing here sends anything.
#pragma once

#include <cstdint>
#include <string>

#include "contest/log_table.h"

// What a contact datagram says beyond the QSO record.
struct ContactContext {
  std::string contest;            // contestname: the contest's base name
  std::string my_call;            // mycall, the station's own call
  std::string operator_call;      // operator, "" when the .PAR names no call
  std::string station_name;       // StationName and NetBiosName
  std::string id;                 // ID, the same for every datagram of the QSO
  int64_t hz = 0;                 // rxfreq and txfreq; 0 when not known
  bool radio_interfaced = false;  // rig control is on
  // What the earlier datagram of the QSO said (a correction may change
  // both); "" gives the record's own.
  std::string old_timestamp, old_call;
};

enum ContactKind { kContactInfo = 0, kContactReplace = 1 };

// The whole datagram, an XML document in UTF-8: the record's call, band,
// mode, reports, serials, exchange or locator, multiplier and points, every
// other documented element present and empty or at its neutral value.
std::string ContactDatagram(ContactKind kind, const QsoRecord& qso,
                            const ContactContext& context);

// "YYYY-MM-DD HH:MM:SS" of the record's date and time (UTC, seconds 00).
std::string ContactTimestamp(const QsoRecord& qso);
// The band as the datagrams write it: the lower edge in MHz, "1.8", "3.5",
// "7", "14", ..., "144", "432"; "" for a label of no band.
std::string ContactBand(const std::string& band_label);
// The frequency in the datagrams' unit, tens of Hz ("1402512" for
// 14.02512 MHz); "" when hz is 0 or less.
std::string TensOfHz(int64_t hz);
// A stable id of QSO number n of a station in a contest: 32 lower-case hex
// digits, the same in every run, different for another contest, call,
// station or number.
std::string ContactId(const std::string& contest, const std::string& my_call,
                      const std::string& station, int n);

// What a RadioInfo datagram says.
struct RadioContext {
  std::string station_name, my_call, operator_call;
  int64_t hz = 0;          // 0 when not known
  std::string mode;        // the radio's mode as the radio names it ("USB")
  bool connected = false;  // the radio answers
};
// The RadioInfo datagram of radio 1.
std::string RadioInfoDatagram(const RadioContext& radio);
