#include "platform/ports.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <utility>

#include "platform/exit_path.h"
#include "platform/port_devices.h"
#include "platform/port_guard.h"
#include "platform/shared_lock.h"

PortList Ports;

namespace {

// The PC's addresses for the first four serial and three parallel ports;
// COM5 to COM7 get free addresses of their own.
constexpr uint16_t kComBases[kMaxComPorts + 1] = {0,     0x3F8, 0x2F8, 0x3E8,
                                                  0x2E8, 0x2F0, 0x3E0, 0x2E0};
constexpr uint16_t kLptBases[kMaxLptPorts + 1] = {0, 0x378, 0x278, 0x3BC};

// A register address names one port only: no modem-control register
// (base + 4) may be a parallel control register (base + 2).
constexpr bool RegistersDistinct() {
  for (int c = 1; c <= kMaxComPorts; ++c) {
    for (int l = 1; l <= kMaxLptPorts; ++l) {
      if (kComBases[c] + 4 == kLptBases[l] + 2)
        return false;
    }
  }
  return true;
}
static_assert(RegistersDistinct());

// The devices are owned here but held by plain pointers and freed only by
// PortsReset: nothing is destroyed at exit, when a tick may still be using
// them, and the release from a signal handler reads a plain array.
struct PortsState {
  std::atomic<PortDevice*> com[kMaxComPorts + 1] = {};
  std::atomic<PortDevice*> lpt[kMaxLptPorts + 1] = {};
  int trace_fd = -1;
  PortGuardKeeper trace_guard;  // appends the release of a killed program
  DeviceIo* io = nullptr;
  std::atomic<bool> dirty{false};     // a register changed since the flush
  std::atomic<int> flushing{0};       // threads inside FlushAllPorts
  void (*before_resume)() = nullptr;  // main thread only
};
PortsState Devices;

// The operation on every port that has a device, the serial ports first;
// async-signal-safe when the operation is (the release from a handler).
void EachDevice(void (PortDevice::*operation)()) {
  for (auto& slot : Devices.com) {
    if (PortDevice* device = slot.load())
      (device->*operation)();
  }
  for (auto& slot : Devices.lpt) {
    if (PortDevice* device = slot.load())
      (device->*operation)();
  }
}

// Runs after the outermost release of the shared lock by any thread.
void FlushAllPorts() {
  if (!Devices.dirty.exchange(false))
    return;
  ++Devices.flushing;
  EachDevice(&PortDevice::Flush);
  --Devices.flushing;
}

// The number after `prefix` in name, or -1 when name is not prefix+digits.
long NameNumber(const std::string& name, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (name.size() <= n || name.compare(0, n, prefix) != 0)
    return -1;
  if (name.size() - n > 9)
    return -1;
  for (size_t i = n; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9')
      return -1;
  }
  return std::strtol(name.c_str() + n, nullptr, 10);
}

// Appends "/dev/" + name of every name with the prefix, by number.
void AppendByNumber(const std::vector<std::string>& names, const char* prefix,
                    bool (*accept)(const std::string&), size_t limit,
                    std::vector<std::string>* out) {
  std::vector<std::pair<long, std::string>> found;
  for (const std::string& name : names) {
    long number = NameNumber(name, prefix);
    if (number >= 0 && (accept == nullptr || accept(name))) {
      found.emplace_back(number, name);
    }
  }
  std::sort(found.begin(), found.end());
  for (const auto& [number, name] : found) {
    if (out->size() >= limit)
      return;
    out->push_back("/dev/" + name);
  }
}

// A ttyS device node exists for every UART the driver could have; sysfs
// tells which ones are real (type 0 is PORT_UNKNOWN) without opening the
// device, which would raise DTR and RTS.
bool SysfsHasUart(const std::string& name) {
  std::ifstream in("/sys/class/tty/" + name + "/type");
  int type = 0;
  return static_cast<bool>(in >> type) && type != 0;
}

std::vector<std::string> DevNames() {
  std::vector<std::string> names;
  DIR* dir = opendir("/dev");
  if (dir == nullptr)
    return names;
  while (dirent* entry = readdir(dir))
    names.emplace_back(entry->d_name);
  closedir(dir);
  return names;
}

int Refuse(int code, const std::string& message, std::string* err) {
  if (err)
    *err = message;
  return code;
}

// A device a COM or LPT number is mapped to: an absolute path of an
// existing character device. Its device number goes to *rdev.
int CheckMappedDevice(const std::string& port, const std::string& path,
                      dev_t* rdev, std::string* err) {
  if (path.empty() || path[0] != '/') {
    return Refuse(kPortsBadMapping,
                  port + ": '" + path + "' is not an absolute device path",
                  err);
  }
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    return Refuse(kPortsBadMapping,
                  port + ": " + path + ": " + std::strerror(errno), err);
  }
  if (!S_ISCHR(st.st_mode)) {
    return Refuse(kPortsBadMapping,
                  port + ": " + path + " is not a character device", err);
  }
  *rdev = st.st_rdev;
  return kPortsOk;
}

bool SameDevice(const std::string& path, dev_t rdev) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode) &&
         st.st_rdev == rdev;
}

// Puts the mapped devices into their slots. A slot below a mapped one that
// has no device stays empty (a register in memory), and so does the slot
// where the mapped device was found, so no device has two port numbers.
int ApplyMappings(const std::map<int, std::string>& mapping, const char* kind,
                  int max, std::string* devices, int* count, std::string* err) {
  std::map<int, dev_t> mapped;
  for (const auto& [n, path] : mapping) {
    std::string port = kind + std::to_string(n);
    if (n < 1 || n > max) {
      return Refuse(kPortsBadMapping,
                    port + ": no such port (" + kind + "1 to " + kind +
                        std::to_string(max) + ")",
                    err);
    }
    dev_t rdev;
    int result = CheckMappedDevice(port, path, &rdev, err);
    if (result != kPortsOk)
      return result;
    for (const auto& [m, other] : mapped) {
      if (other == rdev) {
        return Refuse(
            kPortsBadMapping,
            port + ": " + path + " is already " + kind + std::to_string(m),
            err);
      }
    }
    mapped[n] = rdev;
  }
  for (const auto& [n, rdev] : mapped) {
    for (int m = 1; m <= *count; ++m) {
      if (mapped.count(m) == 0 && SameDevice(devices[m], rdev)) {
        devices[m].clear();
      }
    }
  }
  for (const auto& [n, path] : mapping) {
    devices[n] = path;
    for (int m = *count + 1; m < n; ++m)
      devices[m].clear();
    *count = std::max(*count, n);
  }
  return kPortsOk;
}

// The trace of the simulated ports: a regular file, created or emptied,
// never reached through a symbolic link and never a FIFO or device.
int OpenTrace(const std::string& path, std::string* err) {
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    return Refuse(kPortsBadTrace, path + ": not a regular file", err);
  }
  int fd = open(path.c_str(),
                O_RDWR | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC | O_NOFOLLOW |
                    O_NOCTTY | O_NONBLOCK,
                0644);
  if (fd < 0) {
    return Refuse(kPortsBadTrace, path + ": " + std::strerror(errno), err);
  }
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return Refuse(kPortsBadTrace, path + ": not a regular file", err);
  }
  Devices.trace_fd = fd;
  return kPortsOk;
}

void MakeSimulatedPorts() {
  Ports.com_count = 2;
  Ports.lpt_count = 1;
  for (int n = 1; n <= 2; ++n) {
    Devices.com[n] =
        MakeMemoryPort("COM" + std::to_string(n), false, Devices.trace_fd)
            .release();
  }
  Devices.lpt[1] = MakeMemoryPort("LPT1", true, Devices.trace_fd).release();
}

void MakeDevices() {
  for (int n = 1; n <= Ports.com_count; ++n) {
    const std::string& path = Ports.com_device[n];
    std::unique_ptr<PortDevice> device =
        path.empty() ? MakeMemoryPort("COM" + std::to_string(n), false, -1,
                                      "COM" + std::to_string(n) + ": no device")
                     : MakeSerialPort(path, Devices.io);
    Devices.com[n] = device.release();
  }
  for (int n = 1; n <= Ports.lpt_count; ++n) {
    const std::string& path = Ports.lpt_device[n];
    std::unique_ptr<PortDevice> device =
        path.empty() ? MakeMemoryPort("LPT" + std::to_string(n), true, -1,
                                      "LPT" + std::to_string(n) + ": no device")
                     : MakeParallelPort(path, Devices.io);
    Devices.lpt[n] = device.release();
  }
}

int FindPorts(const PortOptions& options, std::string* err) {
  std::vector<std::string> com, lpt;
  OrderPortNames(DevNames(), SysfsHasUart, &com, &lpt);
  Ports.com_count = static_cast<int>(com.size());
  for (int n = 1; n <= Ports.com_count; ++n)
    Ports.com_device[n] = com[n - 1];
  Ports.lpt_count = static_cast<int>(lpt.size());
  for (int n = 1; n <= Ports.lpt_count; ++n)
    Ports.lpt_device[n] = lpt[n - 1];
  int result = ApplyMappings(options.com, "COM", kMaxComPorts, Ports.com_device,
                             &Ports.com_count, err);
  if (result == kPortsOk) {
    result = ApplyMappings(options.lpt, "LPT", kMaxLptPorts, Ports.lpt_device,
                           &Ports.lpt_count, err);
  }
  if (result == kPortsOk)
    MakeDevices();
  return result;
}

// The number of the port in the list whose register reg is, *serial
// telling COM from LPT; 0 when none.
int PortAt(uint16_t reg, bool* serial) {
  for (int n = 1; n <= Ports.com_count; ++n) {
    if (reg == Ports.com_base[n] + 4) {
      *serial = true;
      return n;
    }
  }
  for (int n = 1; n <= Ports.lpt_count; ++n) {
    if (reg == Ports.lpt_base[n] + 2) {
      *serial = false;
      return n;
    }
  }
  return 0;
}

PortDevice* DeviceAt(uint16_t reg) {
  bool serial = false;
  int n = PortAt(reg, &serial);
  if (n == 0)
    return nullptr;
  return serial ? Devices.com[n].load() : Devices.lpt[n].load();
}

// The device path behind reg, "" when none.
std::string DevicePathAt(uint16_t reg) {
  bool serial = false;
  int n = PortAt(reg, &serial);
  if (n == 0)
    return "";
  return serial ? Ports.com_device[n] : Ports.lpt_device[n];
}

// What the device at reg answers, asked under the shared lock; none where
// no device is.
template <typename T>
T AskDevice(uint16_t reg, T (PortDevice::*question)() const, T none) {
  SharedGuard guard;
  PortDevice* device = DeviceAt(reg);
  return device ? (device->*question)() : none;
}

}  // namespace

const char* PortsResultText(int code) {
  switch (code) {
    case kPortsOk:
      return "ok";
    case kPortsBadMapping:
      return "bad port mapping";
    case kPortsBadTrace:
      return "bad trace file";
    default:
      return "unknown error";
  }
}

void OrderPortNames(const std::vector<std::string>& names,
                    bool (*has_uart)(const std::string& name),
                    std::vector<std::string>* com,
                    std::vector<std::string>* lpt) {
  com->clear();
  lpt->clear();
  AppendByNumber(names, "ttyS", has_uart, kMaxComPorts, com);
  AppendByNumber(names, "ttyUSB", nullptr, kMaxComPorts, com);
  AppendByNumber(names, "ttyACM", nullptr, kMaxComPorts, com);
  AppendByNumber(names, "parport", nullptr, kMaxLptPorts, lpt);
}

int ReadPortList(const PortOptions& options, std::string* err) {
  PortsReset();
  Devices.io = options.io;
  SetPortGuardProgram(options.guard_program);
  int result = kPortsOk;
  if (options.simulated && (!options.com.empty() || !options.lpt.empty())) {
    result = Refuse(kPortsBadMapping,
                    "the simulated ports cannot be mapped to devices", err);
  } else if (!options.simulated && !options.trace_path.empty()) {
    result = Refuse(kPortsBadTrace, "a trace needs the simulated ports", err);
  } else if (options.simulated) {
    if (!options.trace_path.empty())
      result = OpenTrace(options.trace_path, err);
    if (result == kPortsOk)
      MakeSimulatedPorts();
    if (result == kPortsOk && Devices.trace_fd >= 0) {
      PortGuardOrder order;
      order.kind = kGuardTrace;
      order.fd = Devices.trace_fd;
      Devices.trace_guard.Start(SystemDeviceIo(), order);
    }
  } else {
    result = FindPorts(options, err);
  }
  if (result != kPortsOk) {
    PortsReset();
    return result;
  }
  for (int n = 1; n <= Ports.com_count; ++n)
    Ports.com_base[n] = kComBases[n];
  for (int n = 1; n <= Ports.lpt_count; ++n)
    Ports.lpt_base[n] = kLptBases[n];
  AddExitCleanup(ReleaseAllPorts);
  // No keying while stopped, nor continued in the background.
  AddJobControlHooks(ReleaseAllPorts, nullptr);
  AddForegroundHook(ResumeAllPorts);
  SetAfterUnlockHook(FlushAllPorts);
  return kPortsOk;
}

void PortsReset() {
  PortDevice* gone[kMaxComPorts + kMaxLptPorts + 2] = {};
  int count = 0;
  Devices.trace_guard.Stop(SystemDeviceIo());
  {
    SharedGuard guard;
    for (auto& slot : Devices.com)
      gone[count++] = slot.exchange(nullptr);
    for (auto& slot : Devices.lpt)
      gone[count++] = slot.exchange(nullptr);
    if (Devices.trace_fd >= 0)
      close(Devices.trace_fd);
    Devices.trace_fd = -1;
    Devices.io = nullptr;
    Ports = PortList{};
  }
  // A flush on another thread may still hold a device it loaded before.
  while (Devices.flushing.load() != 0) {
    timespec pause = {0, 100000};
    nanosleep(&pause, nullptr);
  }
  for (int i = 0; i < count; ++i)
    delete gone[i];
}

// The register changes under the lock, so the line changes of the main
// program and of the tick keep their order; the driver calls that follow
// are made once the lock is let go (FlushAllPorts), so a USB adapter's
// control transfer never holds up a tick waiting for the lock.
void SetRegisterBit(uint16_t reg, int bit, bool set) {
  if (bit < 0 || bit > 7)
    return;
  SharedGuard guard;
  if (PortDevice* device = DeviceAt(reg)) {
    device->WriteBit(bit, set);
    Devices.dirty = true;
  }
}

uint8_t ReadRegister(uint16_t reg) {
  return AskDevice<uint8_t>(reg, &PortDevice::Register, 0);
}

std::string PortError(uint16_t reg) {
  return AskDevice<std::string>(reg, &PortDevice::Error, "");
}

int PortErrno(uint16_t reg) {
  return AskDevice(reg, &PortDevice::LastErrno, 0);
}

std::string PortWarning(uint16_t reg) {
  return AskDevice<std::string>(reg, &PortDevice::Warning, "");
}

std::string PortNameAt(uint16_t reg) {
  for (int n = 1; n <= kMaxComPorts; ++n) {
    if (reg == kComBases[n] + 4)
      return "COM" + std::to_string(n);
  }
  for (int n = 1; n <= kMaxLptPorts; ++n) {
    if (reg == kLptBases[n] + 2)
      return "LPT" + std::to_string(n);
  }
  return "";
}

std::string PortDevicePath(uint16_t reg) {
  SharedGuard guard;
  return DevicePathAt(reg);
}

int RestoreForeignChanges(uint16_t reg) {
  PortDevice* device = nullptr;
  {
    SharedGuard guard;
    device = DeviceAt(reg);
  }
  // Outside the shared lock, as a flush: the ioctls may take a while on a
  // USB adapter.
  return device ? device->RestoreForeignChanges() : 0;
}

void PollPorts() {
  Devices.trace_guard.Upkeep(SystemDeviceIo(), Devices.trace_fd);
  EachDevice(&PortDevice::Poll);
}

void SetBeforeResumeHook(void (*hook)()) {
  Devices.before_resume = hook;
}

void ResumeAllPorts() {
  if (Devices.before_resume)
    Devices.before_resume();
  EachDevice(&PortDevice::Resume);
}

void ReleaseAllPorts() {
  EachDevice(&PortDevice::Release);
}
