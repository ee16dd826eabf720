#include "app/command_line.h"

#include <gtest/gtest.h>

TEST(CommandLineTest, ContestNameIsUpperCasedAndChecked) {
  static const struct {
    std::vector<std::string> args;
    int result;
    const char* contest;
  } cases[] = {
      {{"sp-dx"}, kParseOk, "SP-DX"},
      {{"abcdefgh"}, kParseOk, "ABCDEFGH"},        // at the limit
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
    CommandLine cmd;
    std::string err;
    EXPECT_EQ(ParseCommandLine(c.args, &cmd, &err), c.result) << c.args[0];
    if (c.result == kParseOk) {
      EXPECT_EQ(cmd.contest, c.contest);
    } else {
      EXPECT_NE(err.find("1 to 8 characters"), std::string::npos)
          << c.args[0] << ": " << err;
    }
  }
}

TEST(CommandLineTest, OnlyOneContestName) {
  CommandLine cmd;
  std::string err;
  EXPECT_EQ(ParseCommandLine({"a", "b"}, &cmd, &err), kParseBad);
}

TEST(CommandLineTest, PortOptions) {
  CommandLine cmd;
  std::string err;
  ASSERT_EQ(ParseCommandLine({"--com", "2=/dev/ttyUSB0", "--lpt",
                              "1=/dev/parport0", "--no-sound", "TEST"},
                             &cmd, &err),
            kParseOk)
      << err;
  EXPECT_EQ(cmd.ports.com.at(2), "/dev/ttyUSB0");
  EXPECT_EQ(cmd.ports.lpt.at(1), "/dev/parport0");
  EXPECT_TRUE(cmd.no_sound);
  EXPECT_EQ(cmd.contest, "TEST");

  ASSERT_EQ(ParseCommandLine({"--sim-ports", "--key-trace", "k.txt"}, &cmd,
                             &err),
            kParseOk);
  EXPECT_TRUE(cmd.ports.simulated);
  EXPECT_EQ(cmd.ports.trace_path, "k.txt");
  EXPECT_FALSE(cmd.has_contest);

  for (const std::vector<std::string>& bad :
       std::vector<std::vector<std::string>>{{"--com", "8=/dev/ttyS0"},
                                             {"--com", "x"},
                                             {"--lpt"},
                                             {"--bogus"},
                                             {"--key-trace", "k.txt"}}) {
    EXPECT_EQ(ParseCommandLine(bad, &cmd, &err), kParseBad) << bad[0];
  }
}
