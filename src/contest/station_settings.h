// The station's own settings, kept apart from every contest: one text file
// of "key = value" lines under $XDG_CONFIG_HOME/zelmont/, whose keys are the
// long command-line options of the same names (an option overrides its
// line). Each module that needs a setting adds its key to the table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum StationValueKind {
  kStationText = 0,        // any text that is not empty
  kStationNumber = 1,      // a whole number above 0
  kStationNetAddress = 2,  // mqtt://HOST[:PORT] or mqtts://HOST[:PORT]
  kStationName = 3,        // a position's name on the network
  kStationSwitch = 4,      // "on" or "off"
  kStationHostPort = 5,    // HOST:PORT, a name or an address and a port
};

struct StationKey {
  const char* key;  // also the option: "rig-model" is --rig-model
  StationValueKind kind;
  const char* value_name;  // for --help: "N", "URZADZENIE"
  const char* help;        // for --help, Polish, one line
};
// The known keys, ending with a null key.
extern const StationKey kStationKeys[];
// The entry of `key`, or null when it is none of them.
const StationKey* FindStationKey(std::string_view key);

struct StationSetting {
  std::string key, value;
};
struct StationSettings {
  std::vector<StationSetting> values;  // known keys only, last one wins
};

enum StationResult {
  kStationOk = 0,
  kStationDamaged = 2,
  kStationWriteFailed = 3,
};

// Whether value suits the key's kind; the reason in *err otherwise.
bool CheckStationValue(const StationKey& key, const std::string& value,
                       std::string* err);
// Reads the text of a settings file: blank lines and lines starting with
// "#" are skipped, every other is "key = value" (blanks around both taken
// off). A key nobody knows is left out with a warning; a line that is no
// "key = value" or a value that does not suit its key gives
// kStationDamaged with the line's number and the reason in *err.
int ParseStationSettings(std::string_view text, StationSettings* out,
                         std::vector<std::string>* warnings, std::string* err);
// $XDG_CONFIG_HOME/zelmont/station.conf, with $HOME/.config in place of an
// unset or relative XDG_CONFIG_HOME; "" when neither gives a place.
std::string StationSettingsPath();
// Reads the file at path; a file that is missing or cannot be looked up
// is no settings at all. One that is no regular file, cannot be read or is
// damaged gives kStationDamaged, *err starting with the path.
int LoadStationSettings(const std::string& path, StationSettings* out,
                        std::vector<std::string>* warnings, std::string* err);
// Sets key to value, replacing an earlier value (an option over the file).
void SetStationValue(StationSettings* settings, const std::string& key,
                     const std::string& value);
// The value of key, or "" when it is not set.
std::string StationValue(const StationSettings& settings, std::string_view key);
// Writes key = value into the file at path as the program changes it (the
// PARIS word): the key's line is replaced, or added at the end, and every
// other line stays as the operator wrote it; the folder is made when
// missing. The new file replaces the old one whole (written beside it,
// flushed, renamed), so a crash leaves one or the other. Returns kStationOk,
// or kStationWriteFailed with the path and the reason in *err.
int SaveStationValue(const std::string& path, const std::string& key,
                     const std::string& value, std::string* err);
// The value of a number key, or 0 when it is not set.
long StationNumber(const StationSettings& settings, std::string_view key);
