/*
 * Checks the Cabrillo 3.0 export against stored files, through an outside reader program, and by
 * its separate functions. The fixture prepares the header values, and FillHfLog or FillVhfLog fill
 * the global log together with the counters and multipliers that go with it. Written then writes
 * TEST.CB3 and returns its text. The reader tests are skipped where the library is not installed.
 */
#include "export/cabrillo3.h"

#include <string>
#include <vector>

#include "contest/contest_params.h"
#include "export/cabrillo_header.h"
#include "rules/multipliers.h"
#include "rules/scoring.h"
#include "testing/export_log.h"

namespace {

class Cabrillo3Test : public ExportLogTest {
 protected:
  void SetUp() override {
    ExportLogTest::SetUp();
    // The header is built anew for each test, so a value changed in one does not reach the next.
    // CATEGORY-BAND and CATEGORY-MODE are not set here, which leaves them to the log.
    header_ = EmptyCabrilloHeader();
    SetHeaderValue(&header_, "CONTEST", "SP-DX");
    SetHeaderValue(&header_, "CATEGORY-OPERATOR", "SINGLE-OP");
    SetHeaderValue(&header_, "CATEGORY-ASSISTED", "NON-ASSISTED");
    SetHeaderValue(&header_, "CATEGORY-POWER", "LOW");
    SetHeaderValue(&header_, "CATEGORY-STATION", "FIXED");
    SetHeaderValue(&header_, "CATEGORY-TRANSMITTER", "ONE");
    SetHeaderValue(&header_, "CLUB", "SP9KDA");
    SetHeaderValue(&header_, "EMAIL", "sp9xyz@example.org");
    SetHeaderValue(&header_, "OPERATORS", "SP9XYZ");
    SetHeaderValue(&header_, "SOAPBOX", "FT-1000MP 100 W\nDIPOL");
  }
  // A two-band HF contest in CW and SSB with an exchange (the district),
  // one QSO logged out of time order.
  void FillHfLog() {
    SetParamText(kParamOwnExchange, "KR");
    SetParamText(kParamOwnLocator,
                 "KN09");  // no full locator: no GRID-LOCATOR line
    Add({"040324", "1402", "3.5", "SP9ABC", "59 ", "59 ", "001", "KR", "S",
         "KR", 1});
    Add({"040324", "1405", "3.5", "SP5XYZ", "599", "579", "12", "WA", "C", "WA",
         2});
    // Logged third but made at 1403, before the QSO of 1405, so the file must move it up to second
    // place.
    Add({"040324", "1403", "7.0", "DL/SP9ABCD/QRP", "599", "599", "123", "KRK",
         "C", "KRK", 2});
    Add({"040324", "1410", "7.0", "SP3AB", "59 ", "57 ", "015", "", "S", "",
         1});
    // The totals are set by hand and must agree with the QSOs above: two in SSB with 1 + 1 points
    // and two in CW with 2 + 2. With 2 + 1 multipliers this makes 6 times 3, the 18 that the
    // claimed score test expects.
    Counters.modes[kModeSsb] = {2, 2};
    Counters.modes[kModeCw] = {2, 4};
    Multipliers.bands[2].count = 2;
    Multipliers.bands[3].count = 1;
  }
  // A 144 MHz contest with locators, one typed behind the number.
  void FillVhfLog() {
    SetParamText(kParamOwnLocator, "KN09AA");
    Add({"050324", "1800", "144", "SP7ABC", "59 ", "59 ", "004", "JO91AB", "S",
         "JO91", 250});
    // The exchange is empty and the locator stands behind the serial, so the file must show 005
    // and KO02MD in separate columns.
    Add({"050324", "1805", "144", "SP8ZZZ", "599", "589", "005KO02MD", "", "C",
         "KO02", 87});
    // A serial of four digits must stay whole here, because the locator is in the exchange field
    // and nothing is cut from the number.
    Add({"050324", "1830", "144", "OK1KHL/P", "59 ", "55 ", "1234", "JN79IQ",
         "F", "", 312});
    // One QSO in each mode, with that QSO's points as the mode's total.
    Counters.modes[kModeSsb] = {1, 250};
    Counters.modes[kModeCw] = {1, 87};
    Counters.modes[kModeFm] = {1, 312};
    Multipliers.bands[8].count = 2;
    SetHeaderValue(&header_, "CATEGORY-POWER", "HIGH");
    SetHeaderValue(&header_, "CATEGORY-STATION", "PORTABLE");
  }
  std::string Written() {
    WriteCabrillo3("TEST", header_);
    return ReadFile("TEST.CB3");
  }
  // Every QSO as an independent library reads it back, the worked call in
  // field 9 (behind the four sent fields).
  void ExpectReadBack(const char* kind, const std::vector<std::string>& want) {
    // Called only to write the file; the returned text is not needed.
    Written();
    std::vector<std::string> lines;
    int rc = RunReader("cabrillo_reader.py",
                       Path("TEST.CB3") + " " + kind + " 9", &lines);
    // The skip and the fatal checks leave this helper only, not the test that called it, so the
    // call should be the last step of a test.
    if (rc == 3)
      GTEST_SKIP() << "the Cabrillo reader (trustedqsl) is not installed";
    ASSERT_EQ(rc, 0) << (lines.empty() ? "" : lines.back());
    EXPECT_EQ(lines, want);
  }
  CabrilloHeader header_;
};

TEST_F(Cabrillo3Test, HfContestMatchesTheExpectedFile) {
  FillHfLog();
  EXPECT_EQ(Written(), Golden("contest_hf.cb3"));
}

TEST_F(Cabrillo3Test, VhfContestMatchesTheExpectedFile) {
  FillVhfLog();
  EXPECT_EQ(Written(), Golden("contest_vhf.cb3"));
}

TEST_F(Cabrillo3Test, AnIndependentReaderGetsEveryHfQsoBackInTimeOrder) {
  FillHfLog();
  // The second and third QSOs come back in the opposite order to the log. No radio frequency is
  // recorded, so the band's round figure is read, such as 3.500000.
  ExpectReadBack("HF",
                 {
                     "SP9ABC|80M|SSB|2024-03-04|1402|3.500000|SP9XYZ",
                     "DL/SP9ABCD/QRP|40M|CW|2024-03-04|1403|7.000000|SP9XYZ",
                     "SP5XYZ|80M|CW|2024-03-04|1405|3.500000|SP9XYZ",
                     "SP3AB|40M|SSB|2024-03-04|1410|7.000000|SP9XYZ",
                 });
}

TEST_F(Cabrillo3Test, AnIndependentReaderGetsEveryVhfQsoBack) {
  FillVhfLog();
  ExpectReadBack("VHF", {
                            "SP7ABC|2M|SSB|2024-03-05|1800|144.000000|SP9XYZ",
                            "SP8ZZZ|2M|CW|2024-03-05|1805|144.000000|SP9XYZ",
                            "OK1KHL/P|2M|FM|2024-03-05|1830|144.000000|SP9XYZ",
                        });
}

TEST_F(Cabrillo3Test, AThousandQsosAllComeBack) {
  FillPlainLog(1000);
  // The call goes into the last slot so that the widening has to reach the lines written before
  // it.
  Slot(1000).call.Set("SP1AAAAAAAAAAA");  // 14 characters: widens the column
  Written();
  std::vector<std::string> lines;
  int rc = RunReader("cabrillo_reader.py", Path("TEST.CB3") + " HF 9", &lines);
  if (rc == 3)
    GTEST_SKIP() << "the Cabrillo reader (trustedqsl) is not installed";
  ASSERT_EQ(rc, 0) << (lines.empty() ? "" : lines.back());
  ASSERT_EQ(lines.size(), 1000u);
  EXPECT_EQ(lines[0], "SP1AA|80M|SSB|2024-06-01|1200|3.500000|SP9XYZ");
  // The first and last lines show the same minute, so slot 1000 stays last only because the sort
  // keeps the log's order for equal times.
  EXPECT_EQ(lines[999],
            "SP1AAAAAAAAAAA|80M|SSB|2024-06-01|1200|3.500000|SP9XYZ");
}

TEST_F(Cabrillo3Test, CategoriesOfTheLogUnlessTheHeaderSetsThem) {
  static const struct {
    std::vector<const char*> band_mode;  // pairs of band label and mode
    const char* band;
    const char* mode;
  } cases[] = {
      {{}, "ALL", "MIXED"},
      {{"3.5", "C"}, "80M", "CW"},
      {{"3.5", "C", "3.5", "S"}, "80M", "MIXED"},
      {{"3.5", "S", "14 ", "S"}, "ALL", "SSB"},
      {{"144", "F"}, "2M", "FM"},
      {{"432", "S"}, "432", "SSB"},
      {{"50 ", "C"}, "6M", "CW"},
  };
  for (const auto& c : cases) {
    Log.next_qso = 1;
    // Takes the list in pairs. Writing i + 1 < size() avoids subtracting from an unsigned 0 for
    // the empty list of the first case.
    for (size_t i = 0; i + 1 < c.band_mode.size(); i += 2)
      Add({"010624", "1200", c.band_mode[i], "SP1AA", "59 ", "59 ", "001", "",
           c.band_mode[i + 1], "", 1});
    EXPECT_EQ(LogCategoryBand(), c.band) << c.band << c.mode;
    EXPECT_EQ(LogCategoryMode(), c.mode) << c.band << c.mode;
  }
  // The log still holds the last case, one CW QSO on 6 m. The header's 40M must therefore win over
  // 6M, while the mode, not set in the header, comes from the log as CW.
  SetHeaderValue(&header_, "CATEGORY-BAND", "40M");
  std::string text = Written();
  EXPECT_NE(text.find("\r\nCATEGORY-BAND: 40M\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nCATEGORY-MODE: CW\r\n"), std::string::npos);
}

TEST_F(Cabrillo3Test, ClaimedScoreIsThePrintedLogsScore) {
  FillHfLog();
  EXPECT_NE(Written().find("\r\nCLAIMED-SCORE: 18\r\n"), std::string::npos);
}

TEST_F(Cabrillo3Test, EmptyFieldsKeepTheirPlace) {
  // No own exchange and no received number or exchange: a "-" holds the
  // place, so the received call stays the ninth field.
  Add({"010624", "0001", "28 ", "K1", "", "", "", "", "S", "", 1});
  std::vector<std::string> lines = CrLfLines(Written());
  ASSERT_GE(lines.size(), 2u);
  // The line before the last is the QSO, since END-OF-LOG: closes the file. The sent serial is 001
  // because it comes from the log's own numbering, not from the empty received number.
  EXPECT_EQ(lines[lines.size() - 2],
            "QSO: 28000 PH 2024-06-01 0001 SP9XYZ        -   001  -      K1  "
            "          -   -    -");
}

TEST(Cabrillo3Fields, DatesSerialsAndReceivedExchanges) {
  EXPECT_EQ(IsoDate("311299"), "1999-12-31");
  EXPECT_EQ(IsoDate("050324"), "2024-03-05");
  EXPECT_EQ(SentSerial("   7"), "007");
  EXPECT_EQ(SentSerial(" 123"), "123");
  EXPECT_EQ(SentSerial("1000"), "1000");
  // " 1 2" loses its blanks and becomes "12". "59KRK" stays whole as the number, because what
  // follows the digits is no locator.
  static const struct {
    const char* number_received;
    const char* exchange;
    const char* number;
    const char* want_exchange;
  } cases[] = {
      {"001", "KR", "001", "KR"},         {"005KO02MD", "", "005", "KO02MD"},
      {"004", "JO91AB", "004", "JO91AB"}, {" 1 2", "", "12", ""},
      {"59KRK", "", "59KRK", ""},
  };
  for (const auto& c : cases) {
    // Starts from an empty record, so the result depends only on the two fields set below.
    QsoRecord q{};
    q.number_received.Set(c.number_received);
    q.exchange.Set(c.exchange);
    std::string number, exchange;
    ReceivedNumberAndExchange(q, &number, &exchange);
    EXPECT_EQ(number, c.number) << c.number_received;
    EXPECT_EQ(exchange, c.want_exchange) << c.number_received;
  }
}

}  // namespace
