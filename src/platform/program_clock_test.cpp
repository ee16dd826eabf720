/*
 * Checks the program clock by moving a test clock by hand and comparing the tick count, the BCD
 * date, the setters, the wait and the QSO stamp with known values. The fixture's wall_ stands for
 * the system clock, so a test sets wall_.now and then reads program time. Expected moments come
 * from UtcMicros, with fractions of a second added in microseconds. The stamp test does without
 * the fixture and installs its own clock.
 */
#include "platform/program_clock.h"

#include "testing/test_util.h"

namespace {

class ProgramClockTest : public ContestDirTest {};

// The clock texts read the count as HH = T div 65535, MM = (T mod 65535)
// div 1092 and SS = trunc(rest / 18.21); they must give the program clock's
// time exactly at the start, middle and end of every second of the day,
// and the count must never run backwards within the day.
TEST_F(ProgramClockTest, TimeOfDayCountReadsAsTheClock) {
  const int64_t midnight = UtcMicros(2026, 12, 22, 0, 0, 0);
  uint32_t last = 0;
  for (int64_t second = 0; second < 86400; ++second) {
    for (int64_t fraction : {0, 500000, 999999}) {
      wall_.now = midnight + second * 1000000 + fraction;
      uint32_t t = TimeOfDayTicks();
      uint32_t rest = t % 65535 % 1092;
      // ASSERT stops at the first wrong moment; there are 259200 of them, and one error would
      // likely repeat through the day.
      ASSERT_EQ(t / 65535, second / 3600) << second << "." << fraction;
      ASSERT_EQ(t % 65535 / 1092, second / 60 % 60) << second;
      // Divides in floating point, the way the clock texts do, so that the integer rounding in the
      // tick count is tested against it.
      ASSERT_EQ(static_cast<int64_t>(rest / 18.21), second % 60)
          << second << "." << fraction << " T=" << t;
      ASSERT_GE(t, last) << second << "." << fraction;
      last = t;
    }
  }
}

TEST_F(ProgramClockTest, TimeOfDayCountAtSecondStarts) {
  // Second 59 starts at ceil(1074.39) = 1075, and 23:59:59 is 23 * 65535 + 59 * 1092 + 1075 =
  // 1572808.
  static const struct {
    int h, m, s;
    uint32_t t;
  } cases[] = {
      {0, 0, 0, 0},    {0, 0, 1, 19},    {0, 0, 59, 1075},
      {0, 1, 0, 1092}, {1, 0, 0, 65535}, {23, 59, 59, 1572808},
  };
  for (const auto& c : cases) {
    wall_.now = UtcMicros(2005, 3, 7, c.h, c.m, c.s);
    EXPECT_EQ(TimeOfDayTicks(), c.t) << c.h << ":" << c.m << ":" << c.s;
  }
  wall_.now = UtcMicros(2005, 3, 7, 0, 0, 59) + 999999;
  EXPECT_EQ(TimeOfDayTicks(), 1091u);  // never the next minute's 1092
}

TEST_F(ProgramClockTest, RtcDateIsBcd) {
  static const struct {
    int y, mo, d, h;
    uint8_t day, month, year;
  } cases[] = {
      {2005, 3, 7, 12, 0x07, 0x03, 0x05},
      {1999, 12, 31, 23, 0x31, 0x12, 0x99},
      {2000, 1, 1, 0, 0x01, 0x01, 0x00},
      {2024, 2, 29, 6, 0x29, 0x02, 0x24},
      {1969, 12, 31, 23, 0x31, 0x12, 0x69},
  };
  // The last second before 1970 is a negative time, which must still fall on 31 December 1969 and
  // not on the day after.
  for (const auto& c : cases) {
    wall_.now = UtcMicros(c.y, c.mo, c.d, c.h, 59, 59);
    uint8_t day = 0, month = 0, year = 0;
    RtcDate(&day, &month, &year);
    EXPECT_EQ(day, c.day) << c.y << "-" << c.mo << "-" << c.d;
    EXPECT_EQ(month, c.month) << c.y << "-" << c.mo << "-" << c.d;
    EXPECT_EQ(year, c.year) << c.y << "-" << c.mo << "-" << c.d;
  }
}

TEST_F(ProgramClockTest, SetTimeKeepsTheDateAndRunsOn) {
  wall_.now = UtcMicros(2026, 12, 22, 10, 0, 37) + 250000;
  ASSERT_TRUE(SetPcTime(14, 30));
  // The seconds and the quarter second are dropped, so the offset becomes 4 h 29 min 22.75 s.
  EXPECT_EQ(ProgramNowMicros(), UtcMicros(2026, 12, 22, 14, 30, 0));
  wall_.now += 61000000;
  EXPECT_EQ(ProgramNowMicros(), UtcMicros(2026, 12, 22, 14, 31, 1));
  // Only the 61 seconds added by the test show here: setting the program clock left the wall clock
  // alone.
  EXPECT_EQ(wall_.now, UtcMicros(2026, 12, 22, 10, 1, 38) + 250000);
  ASSERT_TRUE(SetPcTime(0, 0));
  EXPECT_EQ(ProgramNowMicros(), UtcMicros(2026, 12, 22, 0, 0, 0));
}

TEST_F(ProgramClockTest, SetDateKeepsTheTimeOfDay) {
  wall_.now = UtcMicros(2026, 12, 22, 23, 59, 58) + 500000;
  ASSERT_TRUE(SetPcDate(2024, 2, 29));
  // The time of day is kept down to the half second.
  EXPECT_EQ(ProgramNowMicros(), UtcMicros(2024, 2, 29, 23, 59, 58) + 500000);
  wall_.now += 2000000;  // runs on over midnight into March
  EXPECT_EQ(ProgramNowMicros(), UtcMicros(2024, 3, 1, 0, 0, 0) + 500000);
  // A date before 1970 makes program time negative, and the time of day must survive that too.
  ASSERT_TRUE(SetPcDate(1951, 5, 1));
  EXPECT_EQ(ProgramNowMicros(), UtcMicros(1951, 5, 1, 0, 0, 0) + 500000);
}

TEST_F(ProgramClockTest, ImpossibleTimesAndDatesChangeNothing) {
  wall_.now = UtcMicros(2026, 12, 22, 10, 0, 37);
  // Gives the clock an offset first, so that a refused call that cleared it would be noticed.
  ASSERT_TRUE(SetPcTime(11, 0));
  const int64_t before = ProgramNowMicros();
  static const struct {
    int h, m;
  } times[] = {{24, 0}, {25, 0}, {-1, 0}, {12, 60}, {12, -1}};
  for (const auto& t : times) {
    EXPECT_FALSE(SetPcTime(t.h, t.m)) << t.h << ":" << t.m;
  }
  static const struct {
    // 1900 and 2100 divide by 100 but not by 400, so they have no 29 February; 2000, accepted
    // below, does.
    int y, m, d;
  } dates[] = {{2026, 13, 1}, {2026, 0, 1},  {2026, 1, 0},  {2026, 4, 31},
               {2026, 1, 32}, {2023, 2, 29}, {1900, 2, 29}, {2100, 2, 29}};
  for (const auto& d : dates) {
    EXPECT_FALSE(SetPcDate(d.y, d.m, d.d)) << d.y << "-" << d.m << "-" << d.d;
  }
  EXPECT_EQ(ProgramNowMicros(), before);
  EXPECT_TRUE(SetPcDate(2000, 2, 29));
}

TEST_F(ProgramClockTest, BiosWaitRoundsUpToMilliseconds) {
  // The largest value checks that rounding up does not overflow: 4294967295 us becomes 4294968 ms.
  static const struct {
    uint32_t us;
    long ms;
  } cases[] = {{0, 0},    {1, 1},    {999, 1},
               {1000, 1}, {1001, 2}, {4294967295u, 4294968}};
  for (const auto& c : cases) {
    long before = console_.paused_ms();
    BiosWait(c.us);
    // paused_ms is a running total, so only the difference belongs to this wait.
    EXPECT_EQ(console_.paused_ms() - before, c.ms) << c.us;
  }
}

// A clock that crosses midnight between two readings.
struct MidnightClock : WallClock {
  int64_t now = UtcMicros(2026, 12, 31, 23, 59, 59) + 999999;
  int64_t NowMicros() override {
    int64_t read = now;
    // Only the first reading is before midnight; later ones stay at the start of 2027.
    now = UtcMicros(2027, 1, 1, 0, 0, 0);
    return read;
  }
};

TEST(QsoStampTest, TimeAndDateComeFromOneReading) {
  MidnightClock wall;
  ClockInit(&wall);
  QsoStamp stamp = QsoTimeAndDate();
  // A second reading for the date would have given "010127" beside "2359".
  EXPECT_EQ(stamp.time, "2359");
  EXPECT_EQ(stamp.date, "311226");
  stamp = QsoTimeAndDate();
  EXPECT_EQ(stamp.time, "0000");
  EXPECT_EQ(stamp.date, "010127");
  // Clock still points to the local wall, which is about to go out of scope.
  ProgramClockReset();
}

}  // namespace
