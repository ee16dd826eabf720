/*
 * Builds the contents of contest files in memory, for the tests to write out themselves. Text
 * files are lists of lines ended by Crlf, while logs are the raw bytes of QsoRecords laid end to
 * end. TestLogBytes feeds TestQso through the callback form of LogBytes, so a test needing unusual
 * records can pass its own callback instead.
 */
#include "testing/contest_files.h"

std::string Crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\r\n";
  return text;
}

std::vector<std::string> TestPar::Lines() const {
  std::vector<std::string> lines = {
      own_call,  own_exchange, operator_name, permanent_address, field_address,
      cw_points, ssb_points,   key_port,      own_locator};
  // The end pointer is one past messages[10], which gives 9 + 10 + 4 = 23 lines.
  lines.insert(lines.end(), messages + 1, messages + 11);
  lines.insert(lines.end(),
               {working_time, qrq_increment, call_database, contest_name});
  return lines;
}

QsoRecord TestQso(int n, const std::string& call, const std::string& band,
                  const std::string& mode) {
  QsoRecord q{};
  q.number.Set(SlotNumberText(n));
  q.date.Set("221226");
  q.time.Set("1004");
  q.band.Set(band);
  q.call.Set(call);
  // The phone reports carry a trailing blank, so both modes give three characters.
  q.rst_sent.Set(mode == "C" ? "599" : "59 ");
  q.rst_received.Set(mode == "C" ? "579" : "57 ");
  q.number_received.Set("012");
  q.exchange.Set("KR");
  q.mode.Set(mode);
  q.points = 3;
  return q;
}

std::string LogBytes(const QsoRecord& qso) {
  // The record's memory layout is the file format here, so changing QsoRecord changes these bytes
  // too.
  return std::string(reinterpret_cast<const char*>(&qso), sizeof qso);
}

std::string LogBytes(int count, const std::function<QsoRecord(int n)>& qso) {
  std::string data;
  for (int n = 1; n <= count; ++n)
    data += LogBytes(qso(n));
  return data;
}

std::string TestLogBytes(int count, const std::string& band,
                         const std::string& mode) {
  return LogBytes(count, [&](int n) {
    return TestQso(n, "SP" + std::to_string(n) + "ABC", band, mode);
  });
}

std::string TestDatabaseText(int lines) {
  std::string data;
  data.reserve(static_cast<size_t>(lines) * 12);
  for (int n = 0; n < lines; ++n) {
    std::string line = "SP" + std::to_string(n) + "X";
    // Calls are padded but not cut: from n = 100000 the call has 9 characters and the line
    // outgrows the 12 bytes reserved.
    if (line.size() < 8)
      line.resize(8, ' ');
    // The first letter changes fastest, so n = 27 gives BB; the pairs repeat after 676 lines.
    line += static_cast<char>('A' + n % 26);
    line += static_cast<char>('A' + n / 26 % 26);
    data += line + "\r\n";
  }
  return data;
}
