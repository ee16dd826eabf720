#include "rules/locator.h"

#include <cmath>

LocatorState Locator;

namespace {

// The constants of the traditional computation, kept as written so that
// distances and azimuths match the logs of earlier contests to the
// kilometre and degree.
constexpr double kDegreesPerRadian = 57.29578;
constexpr double kKmPerRadian = 6377.020314;  // 111.3 km a degree
constexpr double kHalfCircleKm = 20010;
constexpr double kHalfPi = 1.57079633;
constexpr double kPi = 3.14159266;
constexpr double kTwoPi = 6.28318532;
constexpr double kRadiansPerDegree = 0.0174532925556;
constexpr double kTwelfth = 0.083333333333;
constexpr double kTwentyFourth = 0.041666666667;
constexpr double kFortyEighth = 0.020833333333;

bool InRange(char c, char low, char high) {
  return c >= low && c <= high;
}

double Clamp1(double v) {
  return v > 1 ? 1 : (v < -1 ? -1 : v);
}

// The azimuth from north, 0 to pi either way, as the arc cosine of k written
// with an arc tangent. Due north or south (or rounding beyond) has no
// tangent; those give 0 and pi.
double AzimuthFromNorth(double k) {
  double rest = 1 - k * k;
  if (rest <= 0)
    return k > 0 ? 0 : kPi;
  return kHalfPi - std::atan(k / std::sqrt(rest));
}

}  // namespace

void LocatorReset() {
  Locator = LocatorState();
}

bool IsValidLocator(std::string_view text) {
  if (text.size() < 6)
    return false;
  return InRange(text[0], 'A', 'R') && InRange(text[1], 'A', 'R') &&
         InRange(text[2], '0', '9') && InRange(text[3], '0', '9') &&
         InRange(text[4], 'A', 'X') && InRange(text[5], 'A', 'X');
}

void LocatorToLatLon(std::string_view locator, double* lon, double* lat) {
  if (locator.size() < 6)
    return;
  if (InRange(locator[0], 'A', 'R')) {
    *lon = 20.0 * (locator[0] - 'A') - 180 + 2.0 * (locator[2] - '0') +
           (locator[4] - 'A') * kTwelfth + kTwentyFourth;
  }
  if (InRange(locator[1], 'A', 'R')) {
    *lat = 10.0 * (locator[1] - 'A') - 90 + (locator[3] - '0') +
           (locator[5] - 'A') * kTwentyFourth + kFortyEighth;
  }
}

int DistanceAndAzimuth(double own_lat, double other_lat, double own_lon,
                       double other_lon) {
  double p1 = own_lat / kDegreesPerRadian;
  double p2 = other_lat / kDegreesPerRadian;
  double l1 = own_lon / kDegreesPerRadian;
  double l2 = other_lon / kDegreesPerRadian;

  // Rounding can push c just beyond +-1 for (nearly) identical or opposite
  // points; clamped, s stays a number.
  double c = Clamp1(std::sin(p1) * std::sin(p2) +
                    std::cos(p1) * std::cos(p2) * std::cos(l1 - l2));
  double s = std::sqrt(1 - c * c);
  double a = c == 0 ? kHalfPi : std::atan(s / c);
  double d = a * kKmPerRadian;
  // Beyond a quarter circle the arc tangent folds back; testing c rather
  // than d also catches the antipodes, where a is -0.
  if (c < 0)
    d += kHalfCircleKm;
  int distance = static_cast<int>(d);

  double azimuth = 0;
  if (s > 0) {
    double k = Clamp1((std::cos(p1) * std::sin(p2) -
                       std::sin(p1) * std::cos(p2) * std::cos(l2 - l1)) /
                      s);
    double a0 = AzimuthFromNorth(k);
    double dl = l2 - l1;
    double q = dl * (kPi - std::fabs(dl));
    azimuth = q >= 0 ? a0 : kTwoPi - a0;
  }
  Locator.azimuth = static_cast<int>(azimuth / kRadiansPerDegree + 0.5);
  return distance;
}

bool SetOwnLocator(std::string_view text) {
  if (!IsValidLocator(text))
    return false;
  LocatorToLatLon(text, &Locator.own_lon, &Locator.own_lat);
  Locator.own_position_valid = true;
  return true;
}

int DistanceToLocator(std::string_view locator) {
  LocatorToLatLon(locator, &Locator.other_lon, &Locator.other_lat);
  return DistanceAndAzimuth(Locator.own_lat, Locator.other_lat, Locator.own_lon,
                            Locator.other_lon);
}
