#include "app/command_line.h"

#include <gtest/gtest.h>

TEST(CommandLineTest, ContestNameIsUpperCasedAndChecked) {
  // Accepted names pair with their upper-case form. Refused rows carry "" as the contest, which is
  // not compared; for them the loop looks at the message instead.
  static const struct {
    std::vector<std::string> args;
    int result;
    const char* contest;
  } cases[] = {
      {{"sp-dx"}, kParseOk, "SP-DX"},
      {{"abcdefgh"}, kParseOk, "ABCDEFGH"},  // at the limit
      {{"a!#$%&'-"}, kParseOk, "A!#$%&'-"},
      {{"@^_`{}~9"}, kParseOk, "@^_`{}~9"},
      {{"spdx2026ssb"}, kParseBad, ""},  // would open SPDX2026
      {{"abcdefghi"}, kParseBad, ""},
      {{"za\xbf\xf3\xb3"}, kParseBad, ""},  // Polish letters
      {{"a\"b"}, kParseBad, ""},
      {{"a|b"}, kParseBad, ""},
      {{"a(b)"}, kParseBad, ""},
      {{"../x"}, kParseBad, ""},
      {{"a.b"}, kParseBad, ""},
      {{""}, kParseBad, ""},
      {{"with blank"}, kParseBad, ""},
      {{"/etc/x"}, kParseBad, ""},
  };
  for (const auto& c : cases) {
    // Fresh for each row, so a message left by an earlier refusal cannot satisfy the check on a
    // later one.
    CommandLine cmd;
    std::string err;
    EXPECT_EQ(ParseCommandLine(c.args, &cmd, &err), c.result) << c.args[0];
    if (c.result == kParseOk) {
      EXPECT_EQ(cmd.contest, c.contest);
    } else {
      // "1-8 znakow" comes from the name rule appended to the message, so finding it shows that
      // the name check refused the argument and not some other branch.
      EXPECT_NE(err.find("1-8 znakow"), std::string::npos)
          << c.args[0] << ": " << err;
    }
  }
}

TEST(CommandLineTest, VersionAndPolishTexts) {
  CommandLine cmd;
  std::string err;
  ASSERT_EQ(ParseCommandLine({"--version"}, &cmd, &err), kParseOk);
  EXPECT_TRUE(cmd.version);
  // The number is spelled out here, so a change of kProgramVersionNumber needs a change in this
  // line too.
  EXPECT_EQ(VersionText(), "zelmont 2.52\n");
  std::string usage = UsageText();
  // rfind with position 0 can match only at the start, so this tests that the text begins with the
  // usage line.
  EXPECT_EQ(usage.rfind("Uzycie: zelmont [ZAWODY] [opcje]\n", 0), 0u);
  for (const char* option : {"--com", "--lpt", "--sim-ports", "--key-trace",
                             "--no-sound", "--version", "--help"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  // Whole messages are compared, so a change of wording in the parser must be repeated here. The
  // "4=" row is just past the LPT limit of 3, and the "a", "b" row shows that the second name is
  // the one reported.
  static const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--bogus"}, "nieznana opcja --bogus (zobacz --help)"},
      {{"--com"}, "opcja --com wymaga wartosci"},
      {{"--lpt", "4=/dev/parport0"},
       "opcja --lpt przyjmuje N=URZADZENIE, N od 1 do 3, a nie "
       "'4=/dev/parport0'"},
      {{"a", "b"}, "podano wiecej niz jedna nazwe zawodow: b"},
      {{"--key-trace", "k.txt"}, "--key-trace wymaga --sim-ports"},
  };
  // cmd and err carry over from row to row; each refusal assigns err anew, so the comparison sees
  // only its own message.
  for (const auto& c : cases) {
    EXPECT_EQ(ParseCommandLine(c.args, &cmd, &err), kParseBad);
    EXPECT_EQ(err, c.message);
  }
  // Plain ASCII, as every text of the program.
  for (char ch : usage)
    EXPECT_LT(static_cast<unsigned char>(ch), 0x80);
}

TEST(CommandLineTest, OnlyOneContestName) {
  CommandLine cmd;
  std::string err;
  EXPECT_EQ(ParseCommandLine({"a", "b"}, &cmd, &err), kParseBad);
}

TEST(CommandLineTest, PortOptions) {
  CommandLine cmd;
  std::string err;
  // Options come before the contest name here, and the name is still found: the values after --com
  // and --lpt are consumed with their options and not taken for a contest.
  ASSERT_EQ(ParseCommandLine({"--com", "2=/dev/ttyUSB0", "--lpt",
                              "1=/dev/parport0", "--no-sound", "TEST"},
                             &cmd, &err),
            kParseOk)
      << err;
  EXPECT_EQ(cmd.ports.com.at(2), "/dev/ttyUSB0");
  EXPECT_EQ(cmd.ports.lpt.at(1), "/dev/parport0");
  EXPECT_TRUE(cmd.no_sound);
  EXPECT_EQ(cmd.contest, "TEST");

  ASSERT_EQ(
      ParseCommandLine({"--sim-ports", "--key-trace", "k.txt"}, &cmd, &err),
      kParseOk);
  EXPECT_TRUE(cmd.ports.simulated);
  EXPECT_EQ(cmd.ports.trace_path, "k.txt");
  // The call above stored "TEST" in the same cmd, so this also shows that the parser clears old
  // results.
  EXPECT_FALSE(cmd.has_contest);

  // In order: a COM number above 7, a mapping without '=', an option with no value left, an
  // unknown option, and a trace file without simulated ports. The last is refused only after all
  // arguments have been read.
  for (const std::vector<std::string>& bad :
       std::vector<std::vector<std::string>>{{"--com", "8=/dev/ttyS0"},
                                             {"--com", "x"},
                                             {"--lpt"},
                                             {"--bogus"},
                                             {"--key-trace", "k.txt"}}) {
    EXPECT_EQ(ParseCommandLine(bad, &cmd, &err), kParseBad) << bad[0];
  }
}

TEST(CommandLineTest, RigOptionsInHamlibTerms) {
  CommandLine cmd;
  std::string err;
  ASSERT_EQ(ParseCommandLine(
                {"--rig-model", "2", "--rig-port", "127.0.0.1:4532",
                 "--rig-speed", "38400", "--rig-conf", "ptt_type=RIG", "TEST"},
                &cmd, &err),
            kParseOk)
      << err;
  // StationNumber gives a setting as a number and StationValue as text; both read what the parser
  // stored in cmd.station under the option's name without its dashes.
  EXPECT_EQ(StationNumber(cmd.station, "rig-model"), 2);
  EXPECT_EQ(StationValue(cmd.station, "rig-port"), "127.0.0.1:4532");
  EXPECT_EQ(StationNumber(cmd.station, "rig-speed"), 38400);
  EXPECT_EQ(StationValue(cmd.station, "rig-conf"), "ptt_type=RIG");
  EXPECT_FALSE(cmd.list_rigs);
  ASSERT_EQ(ParseCommandLine({"--udp-broadcast", "[::1]:12060"}, &cmd, &err),
            kParseOk)
      << err;
  // The brackets of the IPv6 address stay in the stored value.
  EXPECT_EQ(StationValue(cmd.station, "udp-broadcast"), "[::1]:12060");
  ASSERT_EQ(ParseCommandLine({"--list-rigs"}, &cmd, &err), kParseOk);
  EXPECT_TRUE(cmd.list_rigs);
  // --list-rigs is a plain flag and not a station setting, and the rig options of the earlier
  // calls are gone.
  EXPECT_TRUE(cmd.station.values.empty());

  // "-9600" is refused as a value, not as an unknown option, because the argument after an option
  // is taken whatever it starts with. "--rig" and "--net-password" show that the beginning of a
  // known option's name is not enough.
  static const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--rig-model", "dummy"},
       "opcja --rig-model: 'dummy' nie jest liczba wieksza od 0"},
      {{"--rig-speed", "-9600"},
       "opcja --rig-speed: '-9600' nie jest liczba wieksza od 0"},
      {{"--rig-port"}, "opcja --rig-port wymaga wartosci"},
      {{"--rig"}, "nieznana opcja --rig (zobacz --help)"},
      {{"--net", "tcp://h"},
       "opcja --net: 'tcp://h' nie jest mqtt://HOST[:PORT] ani "
       "mqtts://HOST[:PORT]"},
      {{"--station", "TOOLONGNAME"},
       "opcja --station: 'TOOLONGNAME' nie jest nazwa stanowiska (1 do 8 "
       "liter, cyfr lub '-')"},
      {{"--net-password", "x"},
       "nieznana opcja --net-password (zobacz --help)"},
      {{"--udp-broadcast", "127.0.0.1"},
       "opcja --udp-broadcast: '127.0.0.1' nie jest HOST:PORT"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseCommandLine(c.args, &cmd, &err), kParseBad) << c.args[0];
    EXPECT_EQ(err, c.message);
  }
  std::string usage = UsageText();
  for (const char* option :
       {"--rig-model", "--rig-port", "--rig-speed", "--rig-conf", "--list-rigs",
        "station.conf", "--net mqtt://", "--station", "--net-password-file",
        "--udp-broadcast HOST:PORT"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}
