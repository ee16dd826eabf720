// CABRILLO in a whole run: the dialog of the first export, the .CBH and the
// own exchange it keeps, later exports that ask nothing, and a hand-broken
// .CBH named on the message line.
#include "app/cabrillo_dialog.h"

#include <string>
#include <vector>

#include "contest/contest_params.h"
#include "testing/contest_files.h"
#include "testing/contest_run.h"

namespace {

class CabrilloDialogTest : public ContestRunTest {
 protected:
  void SetUp() override {
    ContestRunTest::SetUp();
    WriteFile("TEST.LOG", TestLogBytes(3));
  }
  std::vector<std::string> Lines(const std::string& name) {
    std::vector<std::string> lines;
    std::string data = ReadFile(name);
    for (size_t start = 0, end; start < data.size(); start = end + 2) {
      end = data.find("\r\n", start);
      if (end == std::string::npos)
        end = data.size();
      lines.push_back(data.substr(start, end - start));
    }
    return lines;
  }
  std::string Line(const std::string& name, const std::string& tag) {
    for (const std::string& line : Lines(name)) {
      if (line.compare(0, tag.size() + 1, tag + ":") == 0)
        return line;
    }
    return "(no " + tag + ")";
  }
};

// Contest id typed in small letters (taken in capitals); Enter keeps
// SINGLE-OP, Space moves to ASSISTED, Left from HIGH goes round to QRP,
// two Spaces from FIXED give MOBILE; the free texts; the own exchange.
const char kAnswers[] =
    "sp-dx\r"
    "\r"
    " \r"
    "\x00K\r"
    "  \r"
    "\r"
    "SP9KDA\r"
    "sp9abc@example.org\r"
    "SP9ABC\r"
    "\r"
    "kr\r";

TEST_F(CabrilloDialogTest, FirstExportAsksAndKeepsTheAnswers) {
  Start(TestPar());
  Type("CABRILLO\r" + std::string(kAnswers, sizeof kAnswers - 1));
  EXPECT_EQ(Lines("TEST.CBH"),
            (std::vector<std::string>{
                "CONTEST: SP-DX", "CATEGORY-OPERATOR: SINGLE-OP",
                "CATEGORY-ASSISTED: ASSISTED",
                "CATEGORY-BAND: ", "CATEGORY-MODE: ", "CATEGORY-POWER: QRP",
                "CATEGORY-STATION: MOBILE", "CATEGORY-TRANSMITTER: ONE",
                "CLUB: SP9KDA", "LOCATION: ", "EMAIL: sp9abc@example.org",
                "OPERATORS: SP9ABC", "SOAPBOX: "}));
  EXPECT_EQ(Lines("TEST.PAR")[1], "KR");
  EXPECT_EQ(Line("TEST.CB3", "CATEGORY-BAND"), "CATEGORY-BAND: 80M");
  std::string qso = Line("TEST.CB3", "QSO");
  EXPECT_EQ(qso.substr(0, 14), "QSO:  3500 PH ");
  EXPECT_EQ(qso.substr(30, 37), "SP9ABC        59  001  KR     SP1ABC ");
  EXPECT_EQ(CellsText(14, 20, 31), " CABRILLO 3.0 OK -> TEST.CB3   ");

  // The next export asks nothing: the keys run out at the call field.
  WriteFile("TEST.CB3", "");
  Type("CABRILLO\r");
  EXPECT_EQ(Line("TEST.CB3", "CATEGORY-POWER"), "CATEGORY-POWER: QRP");
  Exit();
  Start();
  EXPECT_EQ(Params.own_exchange, "KR");
}

TEST_F(CabrilloDialogTest, ContestIdIsAskedAgainUntilCabrilloTakesIt) {
  Start(TestPar());
  Type("CABRILLO\rSP DX\rSP-DX\r" +
       std::string(kAnswers + 6, sizeof kAnswers - 7));
  EXPECT_EQ(Line("TEST.CBH", "CONTEST"), "CONTEST: SP-DX");
}

TEST_F(CabrilloDialogTest, AHandBrokenHeaderIsNamedAndKept) {
  const std::string broken = "CONTEST: SP-DX\r\nCATEGORY-POWER: 100W\r\n";
  WriteFile("TEST.CBH", broken);
  Start(TestPar());
  Type("CABRILLO\r");
  EXPECT_EQ(CellsText(3, 25, 54),
            "TEST.CBH line 2: CATEGORY-POWER 100W is none of HIGH L");
  EXPECT_EQ(ReadFile("TEST.CBH"), broken);
  EXPECT_FALSE(FileExists(Path("TEST.CB3")));
}

}  // namespace
