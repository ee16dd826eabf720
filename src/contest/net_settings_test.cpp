/*
 * Checks which station settings NetConfigOf accepts and what it makes of them, from no network at
 * all to a broker with a password file. Password files are written with chosen permissions through
 * WriteSecret, and Settings wraps a list of keys and values as if it had been read from the
 * station's file. The refusals are run from one table, which pairs the settings with a part of the
 * Polish message expected.
 */
#include "contest/net_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testing/test_util.h"

class NetConfigTest : public ContestDirTest {
 protected:
  StationSettings Settings(std::vector<StationSetting> values) {
    StationSettings s;
    s.values = std::move(values);
    return s;
  }
  // The mode is set with chmod after writing, so the umask has no say in it. A failed ASSERT
  // leaves only this helper, not the test that called it.
  void WriteSecret(const std::string& name, const std::string& text,
                   mode_t mode) {
    WriteFile(name, text);
    ASSERT_EQ(chmod(Path(name).c_str(), mode), 0);
  }
};

TEST_F(NetConfigTest, NothingWithoutNet) {
  NetConfig c;
  std::string err;
  ASSERT_TRUE(NetConfigOf(StationSettings{}, &c, &err));
  EXPECT_FALSE(c.on);
  ASSERT_TRUE(NetConfigOf(
      Settings({{"net", "mqtt://127.0.0.1:1999"}, {"station", "b2"}}), &c,
      &err))
      << err;
  EXPECT_TRUE(c.on);
  EXPECT_EQ(c.address.host, "127.0.0.1");
  EXPECT_EQ(c.address.port, 1999);
  EXPECT_EQ(c.station, "B2");
  EXPECT_EQ(c.password, "");
}

TEST_F(NetConfigTest, PasswordFromAFileOfTheOwnerOnly) {
  // The password is the first line alone, without its CR LF, and the colon inside it is kept.
  WriteSecret("pw", "s3cr:et\r\nsecond line\n", 0600);
  NetConfig c;
  std::string err;
  ASSERT_TRUE(NetConfigOf(Settings({{"net", "mqtts://h"},
                                    {"station", "A"},
                                    {"net-password-file", Path("pw")}}),
                          &c, &err))
      << err;
  EXPECT_EQ(c.password, "s3cr:et");
  EXPECT_EQ(c.user, "A");

  WriteSecret("group", "hidden\n", 0640);
  WriteSecret("others", "hidden\n", 0604);
  // This file has one byte, but its first line is empty, so it has to count as empty.
  WriteSecret("empty", "\n", 0600);
  ASSERT_EQ(mkdir(Path("dir").c_str(), 0700), 0);
  static const struct {
    std::vector<StationSetting> values;
    const char* err_part;
  } cases[] = {
      {{{"station", "A"}}, "station wymaga net"},
      {{{"net-password-file", "pw"}}, "net-password-file wymaga net"},
      {{{"net", "mqtt://h"}}, "net wymaga station"},
      {{{"net", "udp://h"}, {"station", "A"}}, "'udp://h' nie jest mqtt://"},
      {{{"net", "mqtt://h"}, {"station", "A/B"}}, "nazwa stanowiska"},
      {{{"net", "mqtt://h"}, {"station", "A"}, {"net-password-file", "group"}},
       "inni moga go czytac"},
      {{{"net", "mqtt://h"}, {"station", "A"}, {"net-password-file", "others"}},
       "inni moga go czytac"},
      {{{"net", "mqtt://h"}, {"station", "A"}, {"net-password-file", "empty"}},
       "pusty"},
      {{{"net", "mqtt://h"}, {"station", "A"}, {"net-password-file", "dir"}},
       "nie zwykly plik"},
      {{{"net", "mqtt://h"}, {"station", "A"}, {"net-password-file", "none"}},
       "No such file"},
  };
  for (const auto& k : cases) {
    std::vector<StationSetting> values = k.values;
    for (StationSetting& v : values) {
      if (v.key == "net-password-file")
        v.value = Path(v.value);
    }
    // Cleared so that a message left by the case before cannot satisfy the search below.
    err.clear();
    EXPECT_FALSE(NetConfigOf(Settings(values), &c, &err)) << k.err_part;
    EXPECT_NE(err.find(k.err_part), std::string::npos) << err;
    // "hidden" is the text of the two files with too wide permissions; no message may quote it.
    EXPECT_EQ(err.find("hidden"), std::string::npos) << err;
    // c was on after the good call above, so the first case also shows that a refusal switches it
    // off.
    EXPECT_FALSE(c.on);
  }
}
