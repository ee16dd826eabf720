/*
 * Checks the .CBH code at two levels: parsing of lines given in memory, and reading and writing of
 * real files named TEST.CBH. The parse cases compare whole error texts, so a change of wording or
 * of a word list shows up here. The file cases go through both directions and compare all values,
 * then try a missing file, a bad word and too many lines.
 */
#include "export/cabrillo_header.h"

#include <string>
#include <vector>

#include "testing/test_util.h"

namespace {

class CabrilloHeaderTest : public ContestDirTest {};

// Runs each case on a header that already holds a CLUB. No case has a CLUB line, so an accepted
// file must clear "KEPT" and a refused one must leave it.
TEST(CabrilloHeaderParse, HandEditedLines) {
  static const struct {
    std::vector<std::string> lines;
    std::string err;  // "" when the file is taken
  } cases[] = {
      {{"CONTEST: SP-DX", "", "category-power: low"}, ""},
      {{"CATEGORY-OPERATOR:   MULTI-OP  "}, ""},
      {{"CATEGORY-BAND:"}, ""},  // not chosen: the log's band
      {{"CONTEST: SP-DX", "CATEGORY-POWER: 100W"},
       "line 2: CATEGORY-POWER 100W is none of HIGH LOW QRP"},
      {{"CONTEST: SP-DX", "", "", "X-QTH: KRAKOW"},
       "line 4: unknown tag X-QTH"},
      {{"CATEGORY-STATION FIXED"},
       "line 1: no \"TAG: value\" line: CATEGORY-STATION FIXED"},
      {{"CONTEST: SP DX"},
       "line 1: CONTEST SP DX is no contest id (A-Z, 0-9, -, at most 32)"},
      {{"CONTEST: " + std::string(33, 'A')},
       "line 1: CONTEST " + std::string(33, 'A') +
           " is no contest id (A-Z, 0-9, -, at most 32)"},
  };
  for (const auto& c : cases) {
    CabrilloHeader header = EmptyCabrilloHeader();
    SetHeaderValue(&header, "CLUB", "KEPT");
    std::string err;
    int result = ParseCabrilloHeader(c.lines, &header, &err);
    EXPECT_EQ(result, !c.err.empty() ? kHeaderBad : kHeaderOk) << c.lines[0];
    EXPECT_EQ(err, c.err) << c.lines[0];
    // A refused file leaves the header as it was.
    EXPECT_EQ(HeaderValue(header, "CLUB"), !c.err.empty() ? "KEPT" : "")
        << c.lines[0];
  }
}

TEST(CabrilloHeaderParse, ValuesAreTakenInCapitalsAndSoapboxLinesAdd) {
  // Has no values yet, unlike EmptyCabrilloHeader(); parsing has to supply the full set.
  CabrilloHeader header;
  std::string err;
  ASSERT_EQ(ParseCabrilloHeader({"Category-Mode: cw", "CLUB: Klub Gorce",
                                 "SOAPBOX: one", "SOAPBOX: two"},
                                &header, &err),
            kHeaderOk)
      << err;
  EXPECT_EQ(HeaderValue(header, "CATEGORY-MODE"), "CW");
  EXPECT_EQ(HeaderValue(header, "CLUB"), "Klub Gorce");
  EXPECT_EQ(HeaderValue(header, "SOAPBOX"), "one\ntwo");
}

TEST_F(CabrilloHeaderTest, WrittenFileIsReadBackAsItWas) {
  CabrilloHeader header = EmptyCabrilloHeader();
  SetHeaderValue(&header, "CONTEST", "SP-DX");
  SetHeaderValue(&header, "CATEGORY-TRANSMITTER", "UNLIMITED");
  SetHeaderValue(&header, "SOAPBOX", "one\ntwo");
  WriteCabrilloHeader("TEST", header);
  std::string text = ReadFile("TEST.CBH");
  // The 44 characters are 16 for the first line, 21 for the second and 7 of the third. They pin
  // the CR LF endings, the table order and the blank that stays after the colon of an empty value.
  EXPECT_EQ(text.substr(0, 44),
            "CONTEST: SP-DX\r\nCATEGORY-OPERATOR: \r\nCATEGOR");
  EXPECT_NE(text.find("\r\nSOAPBOX: one\r\nSOAPBOX: two\r\n"),
            std::string::npos);
  CabrilloHeader read;
  std::string err;
  ASSERT_EQ(ReadCabrilloHeader("TEST", &read, &err), kHeaderOk) << err;
  // Compares the whole vector, so tags never set must also come back as "".
  EXPECT_EQ(read.values, header.values);
}

TEST_F(CabrilloHeaderTest, MissingAndDamagedFiles) {
  CabrilloHeader header = EmptyCabrilloHeader();
  std::string err;
  EXPECT_EQ(ReadCabrilloHeader("TEST", &header, &err), kHeaderMissing);
  WriteFile("TEST.CBH", "CONTEST: SP-DX\r\nCATEGORY-POWER: 5W\r\n");
  EXPECT_EQ(ReadCabrilloHeader("TEST", &header, &err), kHeaderBad);
  EXPECT_EQ(err, std::string("TEST") +
                     ".CBH line 2: CATEGORY-POWER 5W is none of HIGH LOW QRP");
  // The lines are all blank and would parse without a problem, so only the line limit can refuse
  // this file.
  WriteFile("TEST.CBH", std::string(201, '\n'));
  EXPECT_EQ(ReadCabrilloHeader("TEST", &header, &err), kHeaderBad);
  EXPECT_EQ(err, std::string("TEST") + ".CBH more than 200 lines");
}

}  // namespace
