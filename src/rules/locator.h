// Maidenhead locators: the check, the centre of a subsquare in degrees, and
// the great-circle distance and azimuth between the own station and another.
#pragma once

#include <string_view>

// The own position (from the contest's own locator), the position of the
// last locator converted, and the last azimuth computed. Degrees; latitudes
// positive north, longitudes positive east.
struct LocatorState {
  double own_lat = 0;
  double own_lon = 0;
  double other_lat = 0;
  double other_lon = 0;
  int azimuth = 0;  // whole degrees, 0 to 360
  bool own_position_valid = false;
};
extern LocatorState Locator;

void LocatorReset();

// True when the first six characters are two field letters "A"-"R", two
// digits and two subsquare letters "A"-"X", upper case. Characters after
// the sixth are ignored.
bool IsValidLocator(std::string_view text);

// The centre of the locator's subsquare. A first (second) character outside
// "A"-"R" leaves *lon (*lat) unchanged. REQUIRES: at least six characters;
// callers check IsValidLocator first.
void LocatorToLatLon(std::string_view locator, double* lon, double* lat);

// Great-circle distance in whole kilometres (0 to 20010, fits a signed
// 16-bit number) from station 1 (own) to station 2, in degrees, and sets
// Locator.azimuth. Never fails and never yields NaN:
// - identical positions give 0 km and azimuth 0;
// - stations exactly 90 degrees of arc apart give the quarter circle,
//   10017 km;
// - due north or south gives azimuth 0 or 180;
// - antipodes give 20010 km.
int DistanceAndAzimuth(double own_lat, double other_lat, double own_lon,
                       double other_lon);

// Takes the own locator: when it is valid computes the own position and
// returns true; otherwise leaves the position as it was and returns false.
bool SetOwnLocator(std::string_view text);

// Converts the other station's locator into Locator.other_* and returns the
// distance from the own position (setting the azimuth). REQUIRES: a valid
// locator.
int DistanceToLocator(std::string_view locator);
