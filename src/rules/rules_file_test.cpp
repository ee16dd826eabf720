/*
 * Writes small rules files into a contest directory, reads them, and compares the global Rules
 * with what the text should give. Rules outlives each read, so a test that repeats reads resets it
 * or relies on the reader to clear the field in question. The first tests cover single keys and
 * their order, the next ones the lists and the files a .CFG names, and the last ones damaged input
 * and the template. Failures that end the program are caught by Ends, which hands back the exit
 * code and message for checking.
 */
#include "rules/rules_file.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/exit_path.h"
#include "platform/files.h"
#include "platform/files_memory.h"
#include "rules/contest_rules.h"
#include "testing/test_util.h"

namespace {

class RulesFileTest : public ContestDirTest {
 protected:
  // The text is written as it stands, so the caller supplies the line ends. The fixed base name
  // makes TEST.DXC the table that a "dxcc" line asks for, and the result is false when that file
  // is missing.
  bool ReadCfg(const std::string& text) {
    WriteFile("TEST.CFG", text);
    return ReadRulesFile("TEST");
  }
};

TEST_F(RulesFileTest, EachKeyTakesItsValueExactlyAsWritten) {
  // Each row holds one line and the full state expected after it, so a key that disturbed another
  // field would show. An ignored line leaves 3, 1, kMultNone, 1, 2, 0, 1, 1. Text that is no
  // number gives 0, even "5 " with its trailing blank, and 300 comes back as 300 - 256 = 44.
  static const struct {
    const char* line;
    int cw, ssb, field, start, length;
    bool across, exchange, number;
  } cases[] = {
      // The columns stay under their names.
      // clang-format off
      // line                          cw ssb field         st len acr exch num
      {"pkt_za_qso_cw=5",               5, 1, kMultNone,     1, 2, 0, 1, 1},
      {"pkt_za_qso_cw=5 ",              0, 1, kMultNone,     1, 2, 0, 1, 1},
      {"pkt_za_qso_cw=abc",             0, 1, kMultNone,     1, 2, 0, 1, 1},
      {"pkt_za_qso_cw=   7",            7, 1, kMultNone,     1, 2, 0, 1, 1},
      {"pkt_za_qso_cw=300",            44, 1, kMultNone,     1, 2, 0, 1, 1},
      {"pkt_za_qso_ssb=12",             3,12, kMultNone,     1, 2, 0, 1, 1},
      {" pkt_za_qso_cw=9",              3, 1, kMultNone,     1, 2, 0, 1, 1},
      {";pkt_za_qso_cw=9",              3, 1, kMultNone,     1, 2, 0, 1, 1},
      {"PKT_ZA_QSO_CW=9",               3, 1, kMultNone,     1, 2, 0, 1, 1},
      {"pole_mnoznika=wymiana",         3, 1, kMultExchange, 1, 2, 0, 1, 1},
      {"pole_mnoznika=Wymiana",         3, 1, kMultNone,     1, 2, 0, 1, 1},
      {"pole_mnoznika = wymiana",       3, 1, kMultNone,     1, 2, 0, 1, 1},
      {"pole_mnoznika=znak",            3, 1, kMultCall,     1, 2, 0, 1, 1},
      {"pole_mnoznika=znak ",           3, 1, kMultNone,     1, 2, 0, 1, 1},
      {"mnoznik_index=3",               3, 1, kMultNone,     3, 2, 0, 1, 1},
      {"mnoznik_licznik=4",             3, 1, kMultNone,     1, 4, 0, 1, 1},
      {"mnoznik_licznik=x",             3, 1, kMultNone,     1, 0, 0, 1, 1},
      {"duplikat_rozne_emisje=tak",     3, 1, kMultNone,     1, 2, 1, 1, 1},
      {"duplikat_rozne_emisje=tak ",    3, 1, kMultNone,     1, 2, 0, 1, 1},
      {"duplikat_rozne_emisje=TAK",     3, 1, kMultNone,     1, 2, 0, 1, 1},
      {"wymiana=nie",                   3, 1, kMultNone,     1, 2, 0, 0, 1},
      {"wymiana=n",                     3, 1, kMultNone,     1, 2, 0, 1, 1},
      {"numer_odebrany=nie",            3, 1, kMultNone,     1, 2, 0, 1, 0},
      {"numer_odebranynie",             3, 1, kMultNone,     1, 2, 0, 1, 1},
  };
  // clang-format on
  for (const auto& c : cases) {
    // Without the reset a row would inherit the settings of the row before. The points then start
    // at 3 and 1, so an ignored line (still 3) differs from an unreadable number (0).
    ContestRulesReset();
    Rules.cw_points = 3;
    Rules.ssb_points = 1;
    ReadCfg(std::string(c.line) + "\r\n");
    EXPECT_EQ(Rules.cw_points, c.cw) << c.line;
    EXPECT_EQ(Rules.ssb_points, c.ssb) << c.line;
    EXPECT_EQ(Rules.multiplier_field, c.field) << c.line;
    EXPECT_EQ(Rules.multiplier_start, c.start) << c.line;
    EXPECT_EQ(Rules.multiplier_length, c.length) << c.line;
    EXPECT_EQ(Rules.dupe_across_modes, c.across) << c.line;
    EXPECT_EQ(Rules.exchange_required, c.exchange) << c.line;
    EXPECT_EQ(Rules.number_received_used, c.number) << c.line;
  }
}

TEST_F(RulesFileTest, LaterLinesWinAndReadingStartsWithoutAMultiplier) {
  // Set beforehand to show that reading itself clears the field, as no line of the text names a
  // multiplier.
  Rules.multiplier_field = kMultCall;
  ReadCfg(Crlf({"duplikat_rozne_emisje=tak", "duplikat_rozne_emisje=x",
                "pkt_za_qso_cw=4", "", "pkt_za_qso_cw=6"}));
  EXPECT_EQ(Rules.multiplier_field, kMultNone);
  // The later "=x" does not switch the setting off: a value other than "tak" leaves what an
  // earlier line set.
  EXPECT_TRUE(Rules.dupe_across_modes);
  EXPECT_EQ(Rules.cw_points, 6);
}

TEST_F(RulesFileTest, SpecialStationsTakeEveryFollowingLineUpTo501) {
  std::vector<std::string> lines = {"pkt_za_qso_cw=4",
                                    "pkt_za_qso_ssb=2",
                                    "znaki_specjalne=ignored",
                                    "SP9ABD,CW=10,SSB=5,",
                                    " SP 1A BE ,CW=6,",
                                    ";SP2XYZ,CW=1,SSB=1,",
                                    "",
                                    "SP3*,SSB=-3,CW=x,",
                                    "SP4ABC,CW=123456,"};
  // Three lines come before the first station, so lines[3] is station 0 and the fillers start
  // after the six written out above.
  while (lines.size() < 3 + 600)
    lines.push_back("SP5AAA,CW=1,SSB=1,");
  // Stations 0 to 500 take lines[3] to lines[503]. This line, lines[504], is the first one past
  // the full list, so it is read as a rule.
  lines[3 + 501] = "pole_mnoznika=znak";  // after the list: a rule again
  ReadCfg(Crlf(lines));
  ASSERT_EQ(Rules.special_stations.size(), 501u);
  const auto& s = Rules.special_stations;
  EXPECT_EQ(s[0].pattern, "SP9ABD");
  EXPECT_EQ(s[0].cw_points, 10);
  EXPECT_EQ(s[0].ssb_points, 5);
  // Blanks inside the call are dropped as well as the leading one.
  EXPECT_EQ(s[1].pattern, "SP1ABE");
  EXPECT_EQ(s[1].cw_points, 6);
  EXPECT_EQ(s[1].ssb_points, 2) << "no SSB= gives the rules' SSB points";
  EXPECT_EQ(s[2].pattern, ";SP2XYZ") << "comments are stations here";
  EXPECT_EQ(s[3].pattern, "") << "a line without a comma";
  EXPECT_EQ(s[4].ssb_points, -3);
  EXPECT_EQ(s[4].cw_points, 4) << "CW=x is not a number";
  // The digits are cut before they are converted, so 123456 gives 1234 and does not overflow the
  // field.
  EXPECT_EQ(s[5].cw_points, 1234) << "at most four characters";
  EXPECT_EQ(Rules.multiplier_field, kMultCall);
}

TEST_F(RulesFileTest, SpecialStationsAreEmptiedOnEveryRead) {
  ReadCfg(Crlf({"znaki_specjalne", "SP9ABD,CW=10,SSB=5,"}));
  ReadCfg(Crlf({"pkt_za_qso_cw=4"}));
  // The second text has no "znaki_specjalne" line, so the station can only have gone because the
  // read cleared the list first.
  EXPECT_TRUE(Rules.special_stations.empty());
}

TEST_F(RulesFileTest, DistinguishedListNeedsACommaAfterEachString) {
  // A string counts once its comma is reached, so "AX" without one is lost. Blanks are kept, an
  // empty item is skipped, and each string is cut to six characters: KRAKOWSKI becomes KRAKOW.
  static const struct {
    const char* line;
    std::vector<std::string> want;
  } cases[] = {
      {"wyroznik=AU,AG,AX,", {"AU", "AG", "AX"}},
      {"wyroznik=AU,AG,AX", {"AU", "AG"}},
      {"wyroznik=AU, AG,", {"AU", " AG"}},
      {"wyroznik=KRAKOWSKI,", {"KRAKOW"}},
      {"wyroznik=AU,,AG,", {"AU", "AG"}},
      {"wyroznik=", {}},
      {"wyroznik", {}},
  };
  for (const auto& c : cases) {
    ContestRulesReset();
    ReadCfg(std::string(c.line) + "\r\n");
    EXPECT_EQ(Rules.distinguished, c.want) << c.line;
    // The key alone turns the feature on, even when it lists no string.
    EXPECT_TRUE(Rules.distinguished_on) << c.line;
  }
}

TEST_F(RulesFileTest, DistinguishedFileGivesOneStringPerLine) {
  WriteFile("LISTA.TXT", "KR\r\nWARSZAWA\r\n\r\nWA\n");
  // Blanks are removed from the file name, so this opens LISTA.TXT. In the file a line end closes
  // each string, no comma is needed, and the cut to six characters still applies.
  ReadCfg("wyroznik=plik  LIS TA.TXT\r\n");
  EXPECT_EQ(Rules.distinguished,
            (std::vector<std::string>{"KR", "WARSZA", "WA"}));
  EXPECT_TRUE(Rules.distinguished_on);
}

TEST_F(RulesFileTest, DistinguishedListsHoldAtMost500) {
  std::string many;
  for (int i = 0; i < 600; ++i)
    many += std::to_string(i) + "\n";
  WriteFile("MANY.TXT", many);
  ReadCfg("wyroznik=plik MANY.TXT\r\n");
  ASSERT_EQ(Rules.distinguished.size(), 500u);
  // The strings count up from "0", so "499" in last place shows that the first 500 were kept and
  // the rest ignored.
  EXPECT_EQ(Rules.distinguished.back(), "499");
}

TEST_F(RulesFileTest, MissingDistinguishedFileIsRuntimeError2) {
  ProgramExit e = Ends([&] { ReadCfg("wyroznik=plik BRAK.TXT\r\n"); });
  EXPECT_EQ(e.code, 2);
  EXPECT_NE(e.message.find("BRAK.TXT"), std::string::npos) << e.message;
  // A name that leaves the contest directory is never opened.
  e = Ends([&] { ReadCfg("wyroznik=plik ../TEST.CFG\r\n"); });
  EXPECT_EQ(e.code, 2);
  // No name at all: the message says which line lacks it.
  e = Ends([&] { ReadCfg("wyroznik=plik   \r\n"); });
  EXPECT_EQ(e.code, 2);
  EXPECT_EQ(e.message, "Runtime error 2 wyroznik=plik: no file name follows");
}

TEST_F(RulesFileTest, DxccTableTakesEachPrefixFollowedByAComma) {
  // Columns 1-2 hold the points and columns 3-7 the name. The text up to the first comma is
  // skipped, and each prefix after it makes one entry. In "12F    Francja,F," the points are "12"
  // and the name is "F" with four blanks. A line without prefixes, such as "5 XX   nic,", adds
  // nothing.
  WriteFile("TEST.DXC",
            Crlf({"# points, name, then the prefixes", "; another comment",
                  " 1SP   Polska,SP, S Q ,3Z", "3 DL   Niemcy,DL,DA,",
                  "5 XX   nic,", "12F    Francja,F,", "7"}));
  ReadCfg("pole_mnoznika=dxcc\r\n");
  EXPECT_EQ(Rules.multiplier_field, kMultDxcc);
  struct Want {
    const char *points, *name, *prefix;
  } want[] = {{"1", "SP   ", "SP"},
              {"1", "SP   ", "SQ"},
              {"3", "DL   ", "DL"},
              {"3", "DL   ", "DA"},
              {"12", "F    ", "F"}};
  ASSERT_EQ(Rules.dxcc_table.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(Rules.dxcc_table[i].points, want[i].points) << i;
    EXPECT_EQ(Rules.dxcc_table[i].name, want[i].name) << i;
    EXPECT_EQ(Rules.dxcc_table[i].prefix, want[i].prefix) << i;
  }
}

TEST_F(RulesFileTest, DxccTableHoldsAtMost3000AndCutsPrefixesToFive) {
  std::string text = "1 AAA  x,ABCDEFG,\r\n";
  // With the first line this offers 1 + 1100 * 3 = 3301 prefixes. After 999 of these lines the
  // table holds 2998, so the limit falls inside the next line, which adds only P and Q.
  for (int i = 0; i < 1100; ++i)
    text += "2 BBB  y,P,Q,R,\r\n";
  WriteFile("TEST.DXC", text);
  ReadCfg("pole_mnoznika=dxcc\r\n");
  ASSERT_EQ(Rules.dxcc_table.size(), 3000u);
  EXPECT_EQ(Rules.dxcc_table[0].prefix, "ABCDE");
}

TEST_F(RulesFileTest, MissingDxccFileStopsTheReading) {
  // Had the reading gone on, the second line would have ended the program with runtime error 2
  // instead of returning false.
  EXPECT_FALSE(ReadCfg("pole_mnoznika=dxcc\r\nwyroznik=plik NONE.TXT\r\n"))
      << "the missing distinguished file is not asked for";
  // The field is set before the table is loaded, so it says kMultDxcc even after a failed read.
  EXPECT_EQ(Rules.multiplier_field, kMultDxcc);
  EXPECT_TRUE(Rules.dxcc_table.empty());
  WriteFile("TEST.DXC", " 1SP   Polska,SP,\r\n");
  EXPECT_TRUE(ReadCfg("pole_mnoznika=dxcc\r\n"));
  EXPECT_EQ(Rules.dxcc_table.size(), 1u);
}

TEST_F(RulesFileTest, SpecialMultipliersFromTheirFile) {
  // The lower-case name is still found as MNOZNIKI.DAT. Columns 1-6 hold the name, 7-8 the SSB
  // points and 9-10 the CW points, so "KR    0510" gives 5 and 10. Blanks leave the name, and
  // points that are unreadable or absent become 0.
  WriteFile("mnozniki.dat", Crlf({"; name, SSB, CW", "KR    0510", " W A   1 2",
                                  "", "ZZ    xx 7", "AB"}));
  ReadCfg("pole_mnoznika=znak\r\nmnozniki_specjalne\r\n");
  // The later line replaces the choice made by "pole_mnoznika=znak".
  EXPECT_EQ(Rules.multiplier_field, kMultSpecial);
  struct Want {
    const char* name;
    int ssb, cw;
  } want[] = {{"KR", 5, 10}, {"WA", 1, 2}, {"ZZ", 0, 7}, {"AB", 0, 0}};
  ASSERT_EQ(Rules.special_multipliers.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(Rules.special_multipliers[i].name, want[i].name) << i;
    EXPECT_EQ(Rules.special_multipliers[i].ssb_points, want[i].ssb) << i;
    EXPECT_EQ(Rules.special_multipliers[i].cw_points, want[i].cw) << i;
  }
}

TEST_F(RulesFileTest, SpecialMultipliersMissingOrTooMany) {
  // No MNOZNIKI.DAT exists yet: unlike a missing .DXC or distinguished file, this neither stops
  // the reading nor ends the program.
  ReadCfg("mnozniki_specjalne\r\n");
  EXPECT_EQ(Rules.multiplier_field, kMultSpecial);
  EXPECT_TRUE(Rules.special_multipliers.empty());
  std::string many;
  for (int i = 0; i < 600; ++i)
    many += "M" + std::to_string(i) + "\n";
  WriteFile("MNOZNIKI.DAT", many);
  ReadCfg("mnozniki_specjalne\r\n");
  EXPECT_EQ(Rules.special_multipliers.size(), 500u);
}

TEST_F(RulesFileTest, LongLinesAreCutAndCtrlZEndsTheText) {
  std::string items;
  while (items.size() < 400)
    items += "AB,";
  // 9 characters of key and "=" leave 246 for the list: 82 items.
  ReadCfg("wyroznik=" + items + "\r\npole_mnoznika=znak\r\n\x1A" +
          "pole_mnoznika=dxcc\r\n");
  // The loop built 134 items (402 characters). The cut at 255 falls just after the 82nd comma, so
  // no partial item is left over.
  EXPECT_EQ(Rules.distinguished.size(), 82u);
  // The line after the Ctrl-Z would have set kMultDxcc if it had been read.
  EXPECT_EQ(Rules.multiplier_field, kMultCall) << "no .DXC was asked for";
}

TEST_F(RulesFileTest, BinaryGarbageIsReadWithoutHarm) {
  std::string junk;
  // A fixed start makes the same bytes on each run, so a failure can be repeated. The unsigned
  // arithmetic wraps around by definition.
  uint32_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1103515245u + 12345u;
    junk += static_cast<char>((seed >> 16) & 0xFF);
    // Headers are scattered through the bytes so that junk also reaches the station parser, not
    // only the key comparison.
    if (i % 97 == 0)
      junk += "\nznaki_specjalne\n";
  }
  ReadCfg(junk);
  // No exact result is expected here, only that the list and its patterns keep their limits.
  EXPECT_LE(Rules.special_stations.size(), 501u);
  for (const SpecialStation& s : Rules.special_stations)
    EXPECT_LE(s.pattern.size(), 14u);
}

TEST_F(RulesFileTest, ReadErrorStopsWithTheFilesName) {
  // A directory of that name exists but cannot be read as text, which gives a read error and not a
  // missing file.
  ASSERT_EQ(mkdir(Path("TEST.CFG").c_str(), 0755), 0);
  ProgramExit e = Ends([&] { ReadRulesFile("TEST"); });
  EXPECT_NE(e.code, 0);
  EXPECT_NE(e.message.find("TEST.CFG"), std::string::npos) << e.message;
}

TEST_F(RulesFileTest, TemplateCarriesThePointsAndReadsBackAsItsSettings) {
  WriteFile("NEW.CFG", "old contents that the template replaces");
  WriteRulesTemplate("NEW.CFG", 12, 1);
  std::string text = ReadFile("NEW.CFG");
  std::vector<std::string> lines = SplitTextLines(text);
  ASSERT_EQ(lines.size(), 62u);
  size_t crlf = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos;
       at = text.find("\r\n", at + 2))
    ++crlf;
  EXPECT_EQ(crlf, 62u);
  // The first line feed belongs to a CR LF pair. Together with the count of 62 pairs for 62 lines,
  // this shows DOS line ends throughout.
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
  EXPECT_EQ(lines[0],
            ";Linie komentarzy MUSZA byc poprzedzone znakiem   ;   w kolumnie "
            "1 (!!!)");
  EXPECT_EQ(lines[4], "pkt_za_qso_cw=12");
  EXPECT_EQ(lines[5], "pkt_za_qso_ssb=1");
  EXPECT_EQ(lines[20], ";" + std::string(89, '='));
  EXPECT_EQ(lines[61], ";SP1ABE,CW=6,SSB=3,");

  ContestRulesReset();
  // These values differ from the template's, so the checks below pass only if the template states
  // each setting itself and the reader applies it.
  Rules.dupe_across_modes = true;
  Rules.exchange_required = false;
  Rules.number_received_used = false;
  Rules.multiplier_start = 4;
  Rules.multiplier_length = 5;
  ReadRulesFile("NEW");
  EXPECT_EQ(Rules.cw_points, 12);
  EXPECT_EQ(Rules.ssb_points, 1);
  EXPECT_FALSE(Rules.dupe_across_modes);
  EXPECT_EQ(Rules.multiplier_field, kMultExchange);
  EXPECT_TRUE(Rules.number_received_used);
  EXPECT_TRUE(Rules.exchange_required);
  EXPECT_EQ(Rules.multiplier_start, 1);
  EXPECT_EQ(Rules.multiplier_length, 2);
  EXPECT_FALSE(Rules.distinguished_on);
  // Inside a station list a line starting with ";" would count as a station, so an empty list
  // shows that the template's "znaki_specjalne" header is commented out too.
  EXPECT_TRUE(Rules.special_stations.empty());
  EXPECT_TRUE(Rules.special_multipliers.empty());
}

// The files in memory, which fail on demand.
class RulesFileFailureTest : public RulesFileTest {
 protected:
  void SetUp() override {
    RulesFileTest::SetUp();
    // From here on file access goes to mem_, with /c as the contest directory, so the tests place
    // their files by full path under it.
    FilesInit(&mem_);
    FilesSetDirectory("/c");
  }
  MemoryFiles mem_;
};

TEST_F(RulesFileFailureTest, FilesThatCannotBeReadStopWithTheirNames) {
  static const struct {
    const char *cfg, *other;
  } cases[] = {
      {"pole_mnoznika=dxcc\r\n", "TEST.DXC"},
      {"mnozniki_specjalne\r\n", "MNOZNIKI.DAT"},
      {"wyroznik=plik LISTA.TXT\r\n", "LISTA.TXT"},
  };
  for (const auto& c : cases) {
    mem_.Put("/c/TEST.CFG", c.cfg);
    // The entry exists but is a directory. A missing TEST.DXC would only return false and a
    // missing MNOZNIKI.DAT would leave an empty list, whereas an unreadable one must end the
    // program.
    mem_.PutOther(std::string("/c/") + c.other, kKindDirectory, "a folder");
    ProgramExit e = Ends([] { ReadRulesFile("TEST"); });
    EXPECT_NE(e.code, 0) << c.other;
    EXPECT_NE(e.message.find(c.other), std::string::npos) << e.message;
  }
}

TEST_F(RulesFileFailureTest, TemplateThatCannotBeWrittenStopsWithItsName) {
  mem_.SetReadOnly(true);
  ProgramExit e = Ends([] { WriteRulesTemplate("NEW.CFG", 3, 1); });
  EXPECT_NE(e.code, 0);
  EXPECT_NE(e.message.find("NEW.CFG"), std::string::npos) << e.message;
  // Writing is allowed again so that the second failure comes from the full disk, after 100 bytes
  // and so partway through the template.
  mem_.SetReadOnly(false);
  mem_.DiskFullAfter(100);
  e = Ends([] { WriteRulesTemplate("NEW.CFG", 3, 1); });
  EXPECT_EQ(e.code, 101) << e.message;
  // The failed write must leave no file behind, since a later run could read a shortened template
  // as valid rules.
  EXPECT_FALSE(mem_.Has("/c/NEW.CFG")) << "no half-written template";
}

}  // namespace
