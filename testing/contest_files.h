// The contents of a contest's files as the tests write them: text lines
// joined with CR LF, a .PAR by its named settings, and .LOG records.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "contest/log_table.h"

// The lines joined, each ended by CR LF.
std::string Crlf(const std::vector<std::string>& lines);

// A .PAR's 23 lines by name, in the file's order. Numbers are text so that
// a test can write one the reader must refuse. The defaults are the
// station of the runs: SP9ABC, 3 CW and 1 SSB points, the key on COM1, no
// locator, a few messages and the call database off.
struct TestPar {
  std::string own_call = "SP9ABC";
  std::string own_exchange;
  std::string operator_name = "OP";
  std::string permanent_address = "ADDR";
  std::string field_address = "FIELD";
  std::string cw_points = "3";
  std::string ssb_points = "1";
  std::string key_port = "1020";
  std::string own_locator;
  // Messages 1 to 10; [0] is not in the file.
  std::string messages[11] = {"",    "CQ TEST", "",  "TU",  "SP9ABC", "",
                              "QRZ", "RST?",    "?", "SRI", ""};
  std::string working_time = "0";
  std::string qrq_increment = "0";
  std::string call_database = "FALSE";
  std::string contest_name = "TEST";

  std::vector<std::string> Lines() const;
  // The file's bytes: the lines with CR LF.
  std::string Text() const { return Crlf(Lines()); }
};

// A logged QSO numbered n, with reports for its mode ("C" is CW), number
// 012, exchange KR and 3 points.
QsoRecord TestQso(int n, const std::string& call, const std::string& band,
                  const std::string& mode);
// The .LOG bytes of one record.
std::string LogBytes(const QsoRecord& qso);
// The .LOG bytes of records 1 to count, record n made by qso(n).
std::string LogBytes(int count, const std::function<QsoRecord(int n)>& qso);
// The .LOG bytes of TestQsos 1 to count, SP1ABC, SP2ABC, ... on one band.
std::string TestLogBytes(int count, const std::string& band = "3.5",
                         const std::string& mode = "S");
// A call database of `lines` CR LF ended lines: SP0X, SP1X, ... padded to 8,
// each with a two-letter value (AA, BA, ... ZA, AB, ...).
std::string TestDatabaseText(int lines);
