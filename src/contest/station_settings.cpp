/*
 * Reads, checks and rewrites the operator's file of "key = value" lines. LoadStationSettings reads
 * the file whole and hands its text to ParseStationSettings, which looks each key up in
 * kStationKeys, checks the value by the key's kind and stores it with SetStationValue. Parsing is
 * all or nothing: one bad line empties the result, while an unknown key only gives a warning.
 * SaveStationValue works on the raw lines instead, so comments and unknown keys survive a save.
 * StationSettingsPath may give an empty path, which loading takes as no settings and saving as a
 * failure.
 */
#include "contest/station_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "contest/net_address.h"

// The kind picks the check in CheckStationValue, and the texts are for --help. FindStationKey
// stops at the null key, so a new entry has to stand before that last row.
const StationKey kStationKeys[] = {
    {"rig-model", kStationNumber, "N",
     "model radia w Hamlib (rigctl -m; --list-rigs je wypisuje)"},
    {"rig-port", kStationText, "URZADZENIE",
     "port radia (rigctl -r), np. /dev/ttyUSB0 albo 127.0.0.1:4532"},
    {"rig-speed", kStationNumber, "BAUD", "szybkosc portu radia (rigctl -s)"},
    {"rig-conf", kStationText, "K=W[,K=W]",
     "ustawienia Hamlib (rigctl --set-conf), np. ptt_type=RIG"},
    {"net", kStationNetAddress, "mqtt://HOST[:PORT]",
     "broker MQTT stacji w sieci (mqtts:// z TLS)"},
    {"station", kStationName, "NAZWA",
     "nazwa stanowiska w sieci, 1 do 8 liter lub cyfr, rozna na kazdym"},
    {"net-password-file", kStationText, "PLIK",
     "haslo do brokera w pierwszym wierszu PLIK (tylko dla wlasciciela)"},
    {"standard-timing", kStationSwitch, "on|off",
     "kluczowanie w standardowych WPM (PARIS); slowo PARIS przelacza"},
    {"sidetone", kStationSwitch, "on|off",
     "ton podsluchu CW; slowo DZW przelacza i zapisuje"},
    {"sidetone-hz", kStationNumber, "HZ",
     "wysokosc tonu podsluchu; slowo DZWnnn ustawia i zapisuje"},
    {"udp-broadcast", kStationHostPort, "HOST:PORT",
     "kazde QSO i radio jako XML dla tablic wynikow (UDP)"},
    {nullptr, kStationText, nullptr, nullptr},
};

namespace {

constexpr size_t kMaxSettingsBytes = 64 * 1024;

// Takes CR off too, so a file with CR LF line ends parses the same: "  2 \r" gives "2". A text of
// blanks alone gives "".
std::string Trimmed(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos)
    return "";
  size_t e = s.find_last_not_of(" \t\r");
  return std::string(s.substr(b, e - b + 1));
}

}  // namespace

const StationKey* FindStationKey(std::string_view key) {
  for (const StationKey* k = kStationKeys; k->key != nullptr; ++k) {
    if (key == k->key)
      return k;
  }
  return nullptr;
}

// An empty value is refused for every kind; for kStationText that is the whole check. The value
// itself is not changed or converted, so the settings keep it as text.
bool CheckStationValue(const StationKey& key, const std::string& value,
                       std::string* err) {
  if (value.empty()) {
    *err = std::string(key.key) + ": brak wartosci";
    return false;
  }
  if (key.kind == kStationSwitch && value != "on" && value != "off") {
    *err = std::string(key.key) + ": '" + value + "' to nie on ani off";
    return false;
  }
  if (key.kind == kStationNumber) {
    char* end = nullptr;
    long n = std::strtol(value.c_str(), &end, 10);
    // A character that strtol did not use refuses the value: "9600x" stops at the "x" and "two" at
    // its first letter. A number too large for a long comes back as the largest long, which the
    // upper limit refuses.
    if (*end != '\0' || n <= 0 || n > 100000000) {
      *err = std::string(key.key) + ": '" + value +
             "' nie jest liczba wieksza od 0";
      return false;
    }
  }
  // Parsed only to learn whether the value is well formed; the address is dropped here, as are the
  // host and port below.
  NetAddress address;
  if (key.kind == kStationNetAddress && !ParseNetAddress(value, &address)) {
    *err = std::string(key.key) + ": '" + value +
           "' nie jest mqtt://HOST[:PORT] ani mqtts://HOST[:PORT]";
    return false;
  }
  std::string host;
  int port = 0;
  if (key.kind == kStationHostPort && !ParseHostPort(value, &host, &port)) {
    *err = std::string(key.key) + ": '" + value + "' nie jest HOST:PORT";
    return false;
  }
  if (key.kind == kStationName && !IsStationName(value)) {
    *err = std::string(key.key) + ": '" + value +
           "' nie jest nazwa stanowiska (1 do 8 liter, cyfr lub '-')";
    return false;
  }
  return true;
}

int ParseStationSettings(std::string_view text, StationSettings* out,
                         std::vector<std::string>* warnings, std::string* err) {
  *out = StationSettings{};
  int number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
      end = text.size();
    std::string line = Trimmed(text.substr(start, end - start));
    // Behind the last line, with or without its newline, start is no longer below text.size() and
    // the loop ends.
    start = end + 1;
    // Counted before blank lines and comments are skipped, so the number in a message is the one
    // an editor shows.
    ++number;
    if (line.empty() || line[0] == '#')
      continue;
    std::string where = "wiersz " + std::to_string(number) + ": ";
    // The first "=" divides the line, so a value may hold more of them: "rig-conf = dtr_state=OFF"
    // gives the value "dtr_state=OFF".
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
      *err = where + "oczekiwano 'klucz = wartosc', a jest '" + line + "'";
      *out = StationSettings{};
      return kStationDamaged;
    }
    std::string key = Trimmed(std::string_view(line).substr(0, eq));
    std::string value = Trimmed(std::string_view(line).substr(eq + 1));
    const StationKey* known = FindStationKey(key);
    if (known == nullptr) {
      // A key of a newer version, or a typing error: the file stays as
      // the operator wrote it, and the rest of it still counts.
      warnings->push_back(where + "nieznany klucz '" + key + "' pominiety");
      continue;
    }
    std::string why;
    if (!CheckStationValue(*known, value, &why)) {
      *err = where + why;
      *out = StationSettings{};
      return kStationDamaged;
    }
    // A key given twice has its earlier value replaced, so the last line wins.
    SetStationValue(out, key, value);
  }
  return kStationOk;
}

// A relative XDG_CONFIG_HOME is passed over as if unset, and a relative HOME gives no place
// either.
std::string StationSettingsPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    base = std::string(home) + "/.config";
  } else {
    return "";
  }
  return base + "/zelmont/station.conf";
}

int LoadStationSettings(const std::string& path, StationSettings* out,
                        std::vector<std::string>* warnings, std::string* err) {
  *out = StationSettings{};
  if (path.empty())
    return kStationOk;
  // A file that cannot be looked up is no settings at all (missing, or
  // the home of another user, as after su); one that is there but cannot
  // be read is named.
  struct stat st;
  if (stat(path.c_str(), &st) != 0)
    return kStationOk;
  if (!S_ISREG(st.st_mode)) {
    *err = path + ": to nie zwykly plik";
    return kStationDamaged;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *err = path + ": " + std::strerror(errno);
    return kStationDamaged;
  }
  // One byte more than the limit: a file of exactly 65536 bytes passes, and a longer one shows
  // itself by filling the buffer, without being read to its end.
  std::string text(kMaxSettingsBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer sets the end-of-file and fail bits, which is the normal case
  // here; only the bad bit means a read error.
  if (in.bad()) {
    *err = path + ": blad odczytu";
    return kStationDamaged;
  }
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > kMaxSettingsBytes) {
    *err = path + ": plik za duzy (ponad 64 KB), to nie plik ustawien";
    return kStationDamaged;
  }
  std::string why;
  std::vector<std::string> found;
  if (ParseStationSettings(text, out, &found, &why) != kStationOk) {
    *out = StationSettings{};
    *err = path + ", " + why;
    return kStationDamaged;
  }
  // Warnings are handed on only after a good parse and are added to those the caller already has.
  for (const std::string& w : found)
    warnings->push_back(path + ", " + w);
  return kStationOk;
}

// Replacing in place keeps one entry for a key, which StationValue relies on as it returns the
// first match. Neither the key nor the value is checked here.
void SetStationValue(StationSettings* settings, const std::string& key,
                     const std::string& value) {
  for (StationSetting& s : settings->values) {
    if (s.key == key) {
      s.value = value;
      return;
    }
  }
  settings->values.push_back({key, value});
}

std::string StationValue(const StationSettings& settings,
                         std::string_view key) {
  for (const StationSetting& s : settings.values) {
    if (s.key == key)
      return s.value;
  }
  return "";
}

namespace {

// The folders of path up to its file, made where missing.
bool MakeFolders(const std::string& path) {
  // The search starts at 1 to pass the root's slash: "/a/b/f" makes "/a" and then "/a/b", never
  // "f".
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    std::string folder = path.substr(0, slash);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
      return false;
  }
  return true;
}

// Writes beside the target because rename replaces a file in one step only within a file system.
// On failure errno carries the reason to SaveStationValue.
bool WriteWhole(const std::string& path, const std::string& text) {
  std::string temp = path + ".new";
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0)
    return false;
  size_t done = 0;
  while (done < text.size()) {
    // write may take only a part of the text; done moves on by what was taken and the loop sends
    // the rest.
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      close(fd);
      unlink(temp.c_str());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // Flushed before the rename, so the name never moves to a file whose content has not reached the
  // disk.
  bool ok = fsync(fd) == 0;
  // close stands first so that it runs even after a failed fsync.
  ok = close(fd) == 0 && ok;
  if (ok && rename(temp.c_str(), path.c_str()) == 0)
    return true;
  // unlink may change errno, and the caller reports the reason of the first failure.
  int saved = errno;
  unlink(temp.c_str());
  errno = saved;
  return false;
}

}  // namespace

// The value is not checked here: one that CheckStationValue refuses would make the next load
// report the file as damaged.
int SaveStationValue(const std::string& path, const std::string& key,
                     const std::string& value, std::string* err) {
  if (path.empty()) {
    *err = "brak miejsca na plik ustawien (HOME?)";
    return kStationWriteFailed;
  }
  std::string old;
  {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    // A newline is put after every line, also a last one that had none, so the find below always
    // meets one.
    while (in && std::getline(in, line))
      old += line + "\n";
  }
  std::string text;
  bool replaced = false;
  size_t start = 0;
  while (start < old.size()) {
    size_t end = old.find('\n', start);
    std::string line = old.substr(start, end - start);
    start = end + 1;
    size_t eq = line.find('=');
    // The key is compared without the blanks around it, so " standard-timing=on" is found as well.
    bool ours = eq != std::string::npos && Trimmed(line).rfind('#', 0) != 0 &&
                Trimmed(std::string_view(line).substr(0, eq)) == key;
    if (ours && replaced)
      continue;  // a later line of the same key would win over ours
    text += ours ? key + " = " + value : line;
    text += "\n";
    replaced = replaced || ours;
  }
  if (!replaced)
    text += key + " = " + value + "\n";
  if (!MakeFolders(path) || !WriteWhole(path, text)) {
    *err = path + ": " + std::strerror(errno);
    return kStationWriteFailed;
  }
  return kStationOk;
}

// 0 can stand for "not set" because CheckStationValue refuses 0 and less.
long StationNumber(const StationSettings& settings, std::string_view key) {
  std::string v = StationValue(settings, key);
  return v.empty() ? 0 : std::strtol(v.c_str(), nullptr, 10);
}
