/*
 * Checks the validation of locators, their conversion to degrees, distance and azimuth, and the
 * handling of the own position. The expected kilometres follow the rounded constants of the code,
 * so a more exact formula would fail some cases. Distance calls return the kilometres but leave
 * the azimuth in the shared Locator, which is read right after each call and reset before each
 * test.
 */
#include "rules/locator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class LocatorTest : public ::testing::Test {
 protected:
  void SetUp() override { LocatorReset(); }
};

TEST_F(LocatorTest, Validity) {
  // The valid texts reach both ends of the ranges, "A" to "R", "0" to "9" and "A" to "X"; "S" and
  // "Y" are the first letters beyond. A leading blank shifts every character and so fails.
  static const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"JO90AB", true},   {"JO90AB1", true}, {"AA00AA", true},
      {"RR99XX", true},   {"JO90", false},   {"jo90ab", false},
      {"JO90aB", false},  {"SO90AB", false}, {"JS90AB", false},
      {"JOA0AB", false},  {"JO9AAB", false}, {"JO90YB", false},
      {"JO90AY", false},  {"", false},       {"JO90A", false},
      {" JO90AB", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidLocator(c.text), c.valid) << c.text;
  }
}

TEST_F(LocatorTest, ConvertsToSubsquareCentre) {
  // For JO90AA the longitude is 9 * 20 - 180 + 9 * 2 + 1/24 = 18.0417 and the latitude 14 * 10 -
  // 90 + 0 + 1/48 = 50.0208.
  static const struct {
    const char* locator;
    double lon, lat;
  } cases[] = {
      {"JO90AA", 18.0416666667, 50.0208333333},
      {"JO90XX", 19.9583333333, 50.9791666667},
      {"JO90AB1", 18.0416666667, 50.0625},
      {"AA00AA", -179.9583333333, -89.9791666667},
      {"RR99XX", 179.9583333333, 89.9791666667},
  };
  for (const auto& c : cases) {
    double lon = 0, lat = 0;
    LocatorToLatLon(c.locator, &lon, &lat);
    EXPECT_NEAR(lon, c.lon, 1e-9) << c.locator;
    EXPECT_NEAR(lat, c.lat, 1e-9) << c.locator;
  }
}

TEST_F(LocatorTest, BadFieldLetterLeavesCoordinateUnchanged) {
  // No subsquare centre lies on a whole degree, so finding exactly 7 or 8 shows that nothing was
  // written.
  double lon = 7, lat = 8;
  LocatorToLatLon("ZO90AA", &lon, &lat);
  EXPECT_EQ(lon, 7);
  EXPECT_NEAR(lat, 50.0208333333, 1e-9);
  lon = 7, lat = 8;
  LocatorToLatLon("JZ90AA", &lon, &lat);
  EXPECT_NEAR(lon, 18.0416666667, 1e-9);
  EXPECT_EQ(lat, 8);
}

TEST_F(LocatorTest, DistanceAndAzimuthFromJO90AA) {
  // Kilometres are cut, not rounded: one degree north is 111.3 km and gives 111.
  static const struct {
    const char* other;
    int km;
    int azimuth;
  } cases[] = {
      {"KO00AA", 143, 89},   {"JO80AA", 143, 271},  {"JO91AA", 111, 0},
      {"FN20AA", 6979, 301}, {"RE78AA", 17962, 73}, {"JO90AA", 0, 0},
  };
  ASSERT_TRUE(SetOwnLocator("JO90AA"));
  for (const auto& c : cases) {
    EXPECT_EQ(DistanceToLocator(c.other), c.km) << c.other;
    EXPECT_EQ(Locator.azimuth, c.azimuth) << c.other;
  }
}

TEST_F(LocatorTest, DueSouthIsHalfCircle) {
  ASSERT_TRUE(SetOwnLocator("JO91AA"));
  EXPECT_EQ(DistanceToLocator("JO90AA"), 111);
  EXPECT_EQ(Locator.azimuth, 180);
}

// Cases where the formulas divide by zero or take the root of a negative
// number: each must give a finite distance and an azimuth of 0 to 360.
TEST_F(LocatorTest, DegenerateCasesStayFinite) {
  static const struct {
    const char* what;
    double lat1, lat2, lon1, lon2;
    int km;
    int azimuth;  // -1: any from 0 to 360
  } cases[] = {
      {"identical", 50.0208333333, 50.0208333333, 18.0416666667, 18.0416666667,
       0, 0},
      {"identical at the pole", 90, 90, 0, 0, 0, 0},
      // 10 degrees are 1112.99999 km by the kept constants.
      {"due north", 10, 20, 5, 5, 1112, 0},
      {"due south", 20, 10, 5, 5, 1112, 180},
      {"north to the pole", 45, 90, 5, 5, 5008, 0},
      {"quarter circle east", 0, 0, 0, 90, 10017, 90},
      {"quarter circle west", 0, 0, 0, -90, 10017, 270},
      {"antipodes", 50.0208333333, -50.0208333333, 18.0416666667,
       -161.9583333333, 20009, -1},
      {"pole to pole", 90, -90, 0, 0, 20009, -1},
      // 180.0000015 degrees are pi radians by the kept divisor: c is -1.
      {"exact antipodes", 0, 0, 0, 180.0000015, 20010, 0},
  };
  for (const auto& c : cases) {
    int km = DistanceAndAzimuth(c.lat1, c.lat2, c.lon1, c.lon2);
    EXPECT_EQ(km, c.km) << c.what;
    if (c.azimuth >= 0) {
      EXPECT_EQ(Locator.azimuth, c.azimuth) << c.what;
    } else {
      // Close to the antipodes the direction hangs on rounding, so only its range can be checked.
      EXPECT_GE(Locator.azimuth, 0) << c.what;
      EXPECT_LE(Locator.azimuth, 360) << c.what;
    }
  }
}

TEST_F(LocatorTest, OwnLocatorOnlyTakenWhenValid) {
  EXPECT_FALSE(SetOwnLocator("JO9"));
  EXPECT_FALSE(Locator.own_position_valid);
  EXPECT_TRUE(SetOwnLocator("KO00AA"));
  EXPECT_TRUE(Locator.own_position_valid);
  EXPECT_NEAR(Locator.own_lon, 20.0416666667, 1e-9);
  // A rejected locator must leave the earlier position in place, here still that of KO00AA.
  EXPECT_FALSE(SetOwnLocator("ko00aa"));
  EXPECT_NEAR(Locator.own_lon, 20.0416666667, 1e-9);
  LocatorReset();
  EXPECT_FALSE(Locator.own_position_valid);
  EXPECT_EQ(Locator.own_lon, 0);
}

}  // namespace
