// The program clock: the system clock in UTC plus an offset that the clock
// dialog sets. The system clock itself is never changed.
#pragma once

#include <cstdint>
#include <string>

// The seam to the system's clock: microseconds since 1970 in UTC.
struct WallClock {
  virtual ~WallClock() = default;
  virtual int64_t NowMicros() = 0;
};

struct SystemWallClock : WallClock {
  int64_t NowMicros() override;
};

// A clock that moves only when told, for tests.
struct FixedWallClock : WallClock {
  int64_t now = 0;
  int64_t NowMicros() override { return now; }
};

struct ProgramClock {
  WallClock* wall = nullptr;
  int64_t offset_us = 0;
};
extern ProgramClock Clock;

void ClockInit(WallClock* wall);
void ProgramClockReset();
// Program time in microseconds since 1970, UTC.
int64_t ProgramNowMicros();

// The BIOS time-of-day count, about 18.21 ticks a second since midnight of
// the program clock, chosen so that hours = T div 65535, minutes =
// (T mod 65535) div 1092 and seconds = trunc((T mod 65535 mod 1092) / 18.21)
// give the program clock's hours, minutes and seconds exactly. Second s of a
// minute starts at ceil(s * 18.21) and the count moves on through the
// second, never reaching the next second's first value (nor 1092).
uint32_t TimeOfDayTicks();
constexpr uint32_t kTicksPerHour = 65535;
constexpr uint32_t kTicksPerMinute = 1092;

// The real-time clock's date as BCD bytes: day, month, two-digit year.
void RtcDate(uint8_t* day, uint8_t* month, uint8_t* year);
// Sets the program clock's time of day (seconds 0) keeping its date, or its
// date keeping its time of day. Refused (false, nothing changed) for an
// hour above 23, a minute above 59 or a date that does not exist.
bool SetPcTime(int hours, int minutes);
bool SetPcDate(int year, int month, int day);

// Returns after the given time, rounded up to whole milliseconds; the
// screen is kept up to date meanwhile (it waits through the console).
void BiosWait(uint32_t microseconds);

// The stamps of a QSO, from the program clock.
// The real-time clock's date as DDMMYY.
std::string RtcDateText();
// The two hexadecimal digits of b, high four bits first ("0"-"9", "A"-"F").
std::string TwoHexDigits(uint8_t b);
// The time of day as HHMM, from the time-of-day count.
std::string ClockHHMM();
// A QSO's time (HHMM) and date (DDMMYY), both from one reading of the
// clock: read apart, a midnight between them would stamp 2359 with the
// next day's date.
struct QsoStamp {
  std::string time, date;
};
QsoStamp QsoTimeAndDate();
