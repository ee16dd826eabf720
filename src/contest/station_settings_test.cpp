/*
 * Pins down how the station's settings are parsed, found, loaded and saved. The parser is tested
 * on texts in memory, the path on changed environment variables, and loading and saving on files
 * in the test's own directory. Messages are mostly compared whole, so a change to their Polish
 * wording or to the line numbers in them has to be made here too.
 */
#include "contest/station_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "testing/test_util.h"

// One text mixes CR LF and LF line ends, blanks around keys and values, an unknown key, a repeated
// key and a last line without a newline.
TEST(StationSettingsTest, ParsesKeyValueLines) {
  StationSettings s;
  std::vector<std::string> warnings;
  std::string err;
  ASSERT_EQ(ParseStationSettings("# my station\r\n"
                                 "\n"
                                 "  rig-model =  2 \r\n"
                                 "rig-port=127.0.0.1:4532\n"
                                 "rig-conf = dtr_state=OFF,rts_state=OFF\n"
                                 "keying = paris\n"
                                 "udp-broadcast = scoreboard:12060\n"
                                 "rig-model = 1",
                                 &s, &warnings, &err),
            kStationOk)
      << err;
  EXPECT_EQ(StationNumber(s, "rig-model"), 1);  // the last line wins
  EXPECT_EQ(StationValue(s, "rig-port"), "127.0.0.1:4532");
  // Only the first "=" of the line divides it; the two in the value stay.
  EXPECT_EQ(StationValue(s, "rig-conf"), "dtr_state=OFF,rts_state=OFF");
  EXPECT_EQ(StationValue(s, "rig-speed"), "");
  EXPECT_EQ(StationNumber(s, "rig-speed"), 0);
  EXPECT_EQ(StationValue(s, "udp-broadcast"), "scoreboard:12060");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "wiersz 6: nieznany klucz 'keying' pominiety");
}

TEST(StationSettingsTest, DamagedLinesAreNamed) {
  // Each text breaks one rule: no "=", not a number, zero, letters after a number, no value, a
  // port above 65535, and bytes that are no text. The last is split after \x7f because a hex
  // escape takes in all hex digits that follow, and "E" is one.
  static const struct {
    const char* text;
    const char* err;
  } cases[] = {
      {"rig-model 2\n",
       "wiersz 1: oczekiwano 'klucz = wartosc', a jest "
       "'rig-model 2'"},
      {"\nrig-model = two\n",
       "wiersz 2: rig-model: 'two' nie jest liczba wieksza od 0"},
      {"rig-speed = 0\n",
       "wiersz 1: rig-speed: '0' nie jest liczba wieksza "
       "od 0"},
      {"rig-speed = 9600x\n",
       "wiersz 1: rig-speed: '9600x' nie jest liczba "
       "wieksza od 0"},
      {"rig-port =\n", "wiersz 1: rig-port: brak wartosci"},
      {"udp-broadcast = 127.0.0.1:99999\n",
       "wiersz 1: udp-broadcast: '127.0.0.1:99999' nie jest HOST:PORT"},
      {"\x7f"
       "ELF\x02\x01\n",
       "wiersz 1: oczekiwano 'klucz = wartosc', a "
       "jest '\x7f"
       "ELF\x02\x01'"},
  };
  for (const auto& c : cases) {
    StationSettings s;
    std::vector<std::string> warnings;
    std::string err;
    EXPECT_EQ(ParseStationSettings(c.text, &s, &warnings, &err),
              kStationDamaged)
        << c.text;
    EXPECT_EQ(err, c.err);
  }
}

// The environment belongs to the whole process, so the old values are kept first and put back at
// the end for the tests that run later.
TEST(StationSettingsTest, PathFollowsXdgThenHome) {
  std::string xdg = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
  std::string home = getenv("HOME") ? getenv("HOME") : "";
  setenv("HOME", "/home/op", 1);
  setenv("XDG_CONFIG_HOME", "/etc/xdg-op", 1);
  EXPECT_EQ(StationSettingsPath(), "/etc/xdg-op/zelmont/station.conf");
  setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
  EXPECT_EQ(StationSettingsPath(), "/home/op/.config/zelmont/station.conf");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(StationSettingsPath(), "/home/op/.config/zelmont/station.conf");
  unsetenv("HOME");
  // With neither variable there is no place for the file, and the path is empty rather than
  // relative.
  EXPECT_EQ(StationSettingsPath(), "");
  if (!home.empty())
    setenv("HOME", home.c_str(), 1);
  if (!xdg.empty())
    setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
}

class StationFileTest : public ContestDirTest {};

TEST_F(StationFileTest, MissingIsNothingDamagedIsNamed) {
  StationSettings s;
  std::vector<std::string> warnings;
  std::string err;
  EXPECT_EQ(LoadStationSettings(Path("none.conf"), &s, &warnings, &err),
            kStationOk);
  EXPECT_TRUE(s.values.empty());

  WriteFile("station.conf", "rig-model = 2\nbroker = x\n");
  ASSERT_EQ(LoadStationSettings(Path("station.conf"), &s, &warnings, &err),
            kStationOk);
  EXPECT_EQ(StationNumber(s, "rig-model"), 2);
  // Loading adds to the list without clearing it, so the single entry also shows that the missing
  // file gave no warning.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], Path("station.conf") +
                             ", wiersz 2: nieznany klucz 'broker' pominiety");

  // The first line is good, yet it must not survive the damage in the second.
  WriteFile("station.conf", "rig-model = 2\nrig-speed = fast\n");
  EXPECT_EQ(LoadStationSettings(Path("station.conf"), &s, &warnings, &err),
            kStationDamaged);
  EXPECT_EQ(err, Path("station.conf") +
                     ", wiersz 2: rig-speed: 'fast' nie jest liczba wieksza "
                     "od 0");
  EXPECT_TRUE(s.values.empty());  // nothing of a damaged file counts

  // A directory can be looked up, so it is not taken for a missing file but refused by name.
  EXPECT_EQ(LoadStationSettings(dir_, &s, &warnings, &err), kStationDamaged);
  EXPECT_EQ(err, dir_ + ": to nie zwykly plik");

  // Its text would parse as one long comment, so only the size limit of 64 KB can refuse it.
  WriteFile("big.conf", std::string(70 * 1024, '#'));
  EXPECT_EQ(LoadStationSettings(Path("big.conf"), &s, &warnings, &err),
            kStationDamaged);
  EXPECT_NE(err.find("za duzy"), std::string::npos) << err;
}

TEST_F(StationFileTest, SavedValueReplacesItsLineAndKeepsTheRest) {
  std::string path = dir_ + "/config/zelmont/station.conf";
  std::string err;
  // No folder yet: made.
  ASSERT_EQ(SaveStationValue(path, "standard-timing", "on", &err), kStationOk)
      << err;
  EXPECT_EQ(ReadFile("config/zelmont/station.conf"), "standard-timing = on\n");
  // The key stands twice, first with a leading blank and no blanks around "=", then on a last line
  // without a newline. The save rewrites the first in place, drops the second and leaves the
  // unknown "foo" alone.
  WriteFile("config/zelmont/station.conf",
            "# mine\nrig-model = 1\n standard-timing=on\nfoo = bar\n"
            "standard-timing = on");
  ASSERT_EQ(SaveStationValue(path, "standard-timing", "off", &err), kStationOk);
  EXPECT_EQ(ReadFile("config/zelmont/station.conf"),
            "# mine\nrig-model = 1\nstandard-timing = off\nfoo = bar\n");
  StationSettings s;
  std::vector<std::string> warnings;
  // Read back through the loader, to show that what was saved is also what the program will see.
  ASSERT_EQ(LoadStationSettings(path, &s, &warnings, &err), kStationOk);
  EXPECT_EQ(StationValue(s, "standard-timing"), "off");
  EXPECT_EQ(StationNumber(s, "rig-model"), 1);
  // Only on and off.
  EXPECT_EQ(ParseStationSettings("standard-timing = yes", &s, &warnings, &err),
            kStationDamaged);
  // A folder that cannot be made: the path and the reason.
  WriteFile("plain", "x");
  // "plain" is a file. mkdir reports it as existing, which is passed over, and the folder below it
  // then fails.
  EXPECT_EQ(SaveStationValue(dir_ + "/plain/zelmont/station.conf",
                             "standard-timing", "on", &err),
            kStationWriteFailed);
  EXPECT_NE(err.find("/plain/zelmont/station.conf: "), std::string::npos);
}
