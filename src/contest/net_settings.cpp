#include "contest/net_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/ascii_text.h"

namespace {

constexpr size_t kMaxPasswordFile = 4096;

// The first line of the file, which stays open only while it is read; the
// file is looked at through the descriptor read, so it cannot be swapped
// between the check and the read.
bool ReadPasswordFile(const std::string& path, std::string* password,
                      std::string* err) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    *err = "--net-password-file " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  std::string why;
  if (fstat(fd, &st) != 0) {
    why = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    why = "to nie zwykly plik";
  } else if ((st.st_mode & (S_IRGRP | S_IROTH)) != 0) {
    why = "inni moga go czytac (chmod 600 " + path + ")";
  } else if (st.st_size > static_cast<off_t>(kMaxPasswordFile)) {
    why = "plik za duzy, to nie plik hasla";
  }
  std::string text;
  if (why.empty()) {
    char buffer[kMaxPasswordFile];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0)
      why = std::strerror(errno);
    else
      text.assign(buffer, static_cast<size_t>(n));
  }
  close(fd);
  size_t end = text.find_first_of("\r\n");
  if (end != std::string::npos)
    text.resize(end);
  if (why.empty() && text.empty())
    why = "pierwszy wiersz (haslo) jest pusty";
  if (!why.empty()) {
    *err = "--net-password-file " + path + ": " + why;
    return false;
  }
  *password = text;
  return true;
}

}  // namespace

bool NetConfigOf(const StationSettings& settings, NetConfig* out,
                 std::string* err) {
  *out = NetConfig{};
  std::string net = StationValue(settings, "net");
  std::string station = StationValue(settings, "station");
  std::string password_file = StationValue(settings, "net-password-file");
  if (net.empty()) {
    if (!station.empty() || !password_file.empty()) {
      *err = std::string(station.empty() ? "net-password-file" : "station") +
             " wymaga net (adresu brokera, mqtt://HOST[:PORT])";
      return false;
    }
    return true;
  }
  NetConfig c;
  c.on = true;
  if (station.empty()) {
    *err = "net wymaga station (nazwy stanowiska, 1 do 8 znakow)";
    return false;
  }
  // The same checks as for a line of the file or an option, for settings
  // made some other way.
  if (!CheckStationValue(*FindStationKey("net"), net, err) ||
      !CheckStationValue(*FindStationKey("station"), station, err))
    return false;
  ParseNetAddress(net, &c.address);
  c.station = UpperCase(station);
  if (!password_file.empty()) {
    if (!ReadPasswordFile(password_file, &c.password, err))
      return false;
    c.user = c.station;
  }
  *out = c;
  return true;
}
