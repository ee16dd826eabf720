// The station-on-the-network settings: the broker's address, the
// position's name and the password read from a file of the operator's.
#pragma once

#include <string>

#include "contest/net_address.h"
#include "contest/station_settings.h"

struct NetConfig {
  bool on = false;  // --net given; nothing below is used otherwise
  NetAddress address;
  std::string station;   // upper-cased, 1 to 8 of A-Z, 0-9, '-'
  std::string user;      // the station's name when a password is given
  std::string password;  // "" without a password file
};

// The network settings of the station settings (net, station,
// net-password-file). Without "net" nothing is on; "net" needs "station",
// and "station" or a password file without "net" is refused, as is a
// password file that is no regular file, is empty, cannot be read or can
// be read by its group or by others. The reason goes to *err, never the
// password. The user name of a password is the station's name.
bool NetConfigOf(const StationSettings& settings, NetConfig* out,
                 std::string* err);
