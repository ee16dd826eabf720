/*
 * Keeps program time as a wall clock's reading plus an offset, and derives the BIOS tick count,
 * the BCD date and the QSO texts from it. Setting the time or date only moves the offset, so the
 * clock runs on from the new value. The helpers ending in At work on a moment passed in, which
 * lets several results share one reading. Clock is guarded by SharedGuard, which must allow
 * nesting: the setters hold it while ProgramNowMicros takes it again.
 */
#include "platform/program_clock.h"

#include <cstdio>
#include <ctime>

#include "platform/console_screen.h"
#include "platform/shared_lock.h"

ProgramClock Clock;

namespace {

constexpr int64_t kMicrosPerSecond = 1000000;
constexpr int64_t kMicrosPerDay = 86400 * kMicrosPerSecond;

// Floor division, so that times before 1970 fall into the right day.
int64_t FloorDiv(int64_t a, int64_t b) {
  // Division truncates towards zero, so -1 / kMicrosPerDay gives 0; the correction makes it -1,
  // the last day of 1969.
  int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before.
  y -= m <= 2;
  int64_t era = FloorDiv(y, 400);
  int64_t yoe = y - era * 400;
  // With March as month 0, (153 * month + 2) / 5 is the number of days before it: 31 for April, 61
  // for May.
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t* y, int* m, int* d) {
  z += 719468;
  int64_t era = FloorDiv(z, 146097);
  int64_t doe = z - era * 146097;
  // Taking out the leap days first keeps the last day of a 400-year era in year 399: 146096
  // becomes 145999, and dividing by 365 gives 399 instead of 400.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *y = yoe + era * 400 + (*m <= 2);
}

bool ValidDate(int year, int month, int day) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be checked before it indexes kDays.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) {
    return false;
  }
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  return day <= last;
}

// Takes 0 to 99: 26 becomes 0x26.
uint8_t Bcd(int v) {
  return static_cast<uint8_t>((v / 10) << 4 | (v % 10));
}

// First time-of-day tick of second s of a minute: ceil(s * 18.21), in
// integers so that no rounding of 18.21 can move it.
int FirstTickOfSecond(int s) {
  // Adding 99 rounds up. Second 1 starts at 19, as 18 / 18.21 would still read as second 0.
  return (s * 1821 + 99) / 100;
}

}  // namespace

int64_t SystemWallClock::NowMicros() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * kMicrosPerSecond + ts.tv_nsec / 1000;
}

void ClockInit(WallClock* wall) {
  SharedGuard guard;
  // The pointer is kept, not owned: the clock must outlive its use here or be dropped with
  // ProgramClockReset.
  Clock.wall = wall;
  Clock.offset_us = 0;
}

void ProgramClockReset() {
  SharedGuard guard;
  Clock = ProgramClock{};
}

int64_t ProgramNowMicros() {
  SharedGuard guard;
  int64_t wall = Clock.wall ? Clock.wall->NowMicros() : 0;
  return wall + Clock.offset_us;
}

namespace {

// Within a second the count moves on through the ticks that still read as
// that second, so the count grows steadily but never shows a second early:
// the last tick of a minute is 1091, below the next minute's 1092.
uint32_t TimeOfDayTicksAt(int64_t now) {
  int64_t of_day = now - FloorDiv(now, kMicrosPerDay) * kMicrosPerDay;
  int64_t seconds = of_day / kMicrosPerSecond;
  int64_t fraction = of_day % kMicrosPerSecond;
  int hours = static_cast<int>(seconds / 3600);
  int minutes = static_cast<int>(seconds / 60 % 60);
  int s = static_cast<int>(seconds % 60);
  int first = FirstTickOfSecond(s);
  // Second 60 would start at 1093, and the count could then reach 1092, the next minute. Ending at
  // 1092 keeps it to 1091.
  int next =
      s == 59 ? static_cast<int>(kTicksPerMinute) : FirstTickOfSecond(s + 1);
  // Halfway through second 1 this is 500000 * (37 - 19) / 1000000 = 9, so the count is 28.
  int within = static_cast<int>(fraction * (next - first) / kMicrosPerSecond);
  return static_cast<uint32_t>(hours) * kTicksPerHour +
         static_cast<uint32_t>(minutes) * kTicksPerMinute +
         static_cast<uint32_t>(first + within);
}

void RtcDateAt(int64_t now, uint8_t* day, uint8_t* month, uint8_t* year) {
  int64_t y;
  int m, d;
  CivilFromDays(FloorDiv(now, kMicrosPerDay), &y, &m, &d);
  *day = Bcd(d);
  *month = Bcd(m);
  *year = Bcd(static_cast<int>(((y % 100) + 100) % 100));
}

}  // namespace

uint32_t TimeOfDayTicks() {
  return TimeOfDayTicksAt(ProgramNowMicros());
}

void RtcDate(uint8_t* day, uint8_t* month, uint8_t* year) {
  RtcDateAt(ProgramNowMicros(), day, month, year);
}

bool SetPcTime(int hours, int minutes) {
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59)
    return false;
  SharedGuard guard;
  int64_t now = ProgramNowMicros();
  int64_t midnight = FloorDiv(now, kMicrosPerDay) * kMicrosPerDay;
  int64_t wanted =
      midnight +
      (static_cast<int64_t>(hours) * 3600 + minutes * 60) * kMicrosPerSecond;
  // Added, not assigned, because now already includes the earlier offset.
  Clock.offset_us += wanted - now;
  return true;
}

bool SetPcDate(int year, int month, int day) {
  if (!ValidDate(year, month, day))
    return false;
  SharedGuard guard;
  int64_t now = ProgramNowMicros();
  int64_t of_day = now - FloorDiv(now, kMicrosPerDay) * kMicrosPerDay;
  int64_t wanted = DaysFromCivil(year, month, day) * kMicrosPerDay + of_day;
  Clock.offset_us += wanted - now;
  return true;
}

void BiosWait(uint32_t microseconds) {
  // Widened first, since adding 999 near the top of 32 bits would wrap round.
  Wait(static_cast<int>((static_cast<uint64_t>(microseconds) + 999) / 1000));
}

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";
}  // namespace

std::string TwoHexDigits(uint8_t b) {
  return {kHexDigits[b >> 4], kHexDigits[b & 0x0F]};
}

namespace {

std::string DateTextAt(int64_t now) {
  uint8_t day = 0, month = 0, year = 0;
  RtcDateAt(now, &day, &month, &year);
  return TwoHexDigits(day) + TwoHexDigits(month) + TwoHexDigits(year);
}

std::string HHMMAt(int64_t now) {
  uint32_t t = TimeOfDayTicksAt(now);
  char buf[16];
  // %2u pads with spaces, which the loop turns into zeros: 9:05 prints as " 9 5" and becomes
  // "0905".
  std::snprintf(buf, sizeof buf, "%2u%2u", t / kTicksPerHour,
                (t % kTicksPerHour) / kTicksPerMinute);
  std::string text = buf;
  for (char& c : text) {
    if (c == ' ')
      c = '0';
  }
  return text;
}

}  // namespace

std::string RtcDateText() {
  return DateTextAt(ProgramNowMicros());
}

std::string ClockHHMM() {
  return HHMMAt(ProgramNowMicros());
}

QsoStamp QsoTimeAndDate() {
  int64_t now = ProgramNowMicros();
  return {HHMMAt(now), DateTextAt(now)};
}
