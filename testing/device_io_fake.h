// A DeviceIo that records the calls a serial or parallel device makes and
// answers as a device that works, or fails as told.
#pragma once

#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/port_devices.h"
#include "platform/port_guard.h"
#include "platform/shared_lock.h"

class FakeDeviceIo : public DeviceIo {
 public:
  std::vector<std::string> calls;   // in order, e.g. "TIOCMBIS DTR"
  int open_error = 0;               // an errno value Open answers
  std::map<std::string, int> fail;  // call name -> errno value, for ever
  termios attr{};                   // the device's settings
  int modem = 0;                    // the device's modem lines
  int open_flags = 0;               // of the last Open
  bool lock_held_in_call = false;   // a line changed under the shared lock
  int64_t now_us = 10000000;
  bool guards = false;  // StartGuard starts (pretends to) guards
  int next_guard_pid = 500;
  std::map<int, bool> guard_ended;  // pid -> has ended

  FakeDeviceIo() {
    attr.c_cflag = B9600 | CS8 | CREAD;
    attr.c_iflag = IXON;
    attr.c_lflag = ICANON | ECHO;
  }

  // The calls since the last Take, which empties the record.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(calls);
    return out;
  }

  int Open(const char*, int flags) override {
    open_flags = flags;
    calls.push_back("open");
    if (open_error != 0)
      return -open_error;
    // The kernel raises both lines on open.
    modem |= TIOCM_DTR | TIOCM_RTS;
    return 7;
  }

  int Ioctl(int, unsigned long request, void* arg) override {
    std::string name = Describe(request, arg);
    calls.push_back(name);
    auto it = fail.find(name.substr(0, name.find(' ')));
    if (it != fail.end())
      return -it->second;
    if (request == TIOCMBIS || request == TIOCMBIC) {
      if (SharedLockHeld())
        lock_held_in_call = true;
      int bits = *static_cast<int*>(arg);
      modem = request == TIOCMBIS ? modem | bits : modem & ~bits;
    } else if (request == TIOCMGET) {
      *static_cast<int*>(arg) = modem;
    }
    return 0;
  }

  int GetAttr(int, termios* t) override {
    calls.push_back("tcgetattr");
    *t = attr;
    return 0;
  }

  int SetAttr(int, const termios* t) override {
    char text[64];
    std::snprintf(text, sizeof text, "tcsetattr cflag %o", t->c_cflag);
    calls.push_back(text);
    if (fail.count("tcsetattr"))
      return -fail["tcsetattr"];
    attr = *t;
    return 0;
  }

  void Close(int) override { calls.push_back("close"); }
  int64_t NowMicros() override { return now_us; }

  // "guard 500 serial fd 7 clear 4000" (the flags in octal).
  int StartGuard(const PortGuardOrder& order, int* pipe_fd) override {
    if (!guards)
      return -ENOSYS;
    int pid = next_guard_pid++;
    char text[80];
    std::snprintf(text, sizeof text, "guard %d %s fd %d clear %o", pid,
                  order.kind == kGuardSerial ? "serial" : "parallel", order.fd,
                  order.cflag_clear);
    calls.push_back(text);
    guard_ended[pid] = false;
    *pipe_fd = -1;
    return pid;
  }
  void EndGuard(int pid, int) override {
    if (pid > 0) {
      calls.push_back("end guard " + std::to_string(pid));
      guard_ended[pid] = true;
    }
  }
  bool GuardEnded(int pid) override { return guard_ended[pid]; }
  void ReapGuard(int pid) override {
    calls.push_back("reap guard " + std::to_string(pid));
    guard_ended.erase(pid);
  }

 private:
  static std::string Lines(int bits) {
    std::string text;
    if (bits & TIOCM_DTR)
      text += "DTR";
    if (bits & TIOCM_RTS)
      text += text.empty() ? "RTS" : "|RTS";
    return text;
  }

  static std::string Describe(unsigned long request, void* arg) {
    char text[64];
    switch (request) {
      case TIOCMBIS:
        return "TIOCMBIS " + Lines(*static_cast<int*>(arg));
      case TIOCMBIC:
        return "TIOCMBIC " + Lines(*static_cast<int*>(arg));
      case TIOCMGET:
        return "TIOCMGET";
      case TIOCEXCL:
        return "TIOCEXCL";
      case PPCLAIM:
        return "PPCLAIM";
      case PPRELEASE:
        return "PPRELEASE";
      case PPEXCL:
        return "PPEXCL";
      case PPWCONTROL:
        std::snprintf(text, sizeof text, "PPWCONTROL %02X",
                      *static_cast<unsigned char*>(arg));
        return text;
      case PPFCONTROL: {
        auto* frob = static_cast<ppdev_frob_struct*>(arg);
        std::snprintf(text, sizeof text, "PPFCONTROL %02X %02X", frob->mask,
                      frob->val);
        return text;
      }
      default:
        std::snprintf(text, sizeof text, "ioctl %lx", request);
        return text;
    }
  }
};
