// The radio seen through rig control: its frequency and mode read, a
// frequency set. `HamlibRig` (rig_hamlib.h) talks to a radio through Hamlib;
// `MemoryRig` answers from memory and records what it was asked, for tests.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// What reaches the radio: in Hamlib's own terms, as rigctl -m, -r, -s and
// --set-conf take them.
struct RigConfig {
  int model = 0;     // 0: no rig control
  std::string port;  // a device, or HOST:PORT for model 2 (rigctld)
  int speed = 0;     // serial speed in baud; 0: the model's own
  // Hamlib settings applied in order after the program's own, so the
  // operator's have the last word.
  std::vector<std::pair<std::string, std::string>> conf;
};

struct RigReading {
  int64_t hz = 0;    // the current VFO's frequency
  std::string mode;  // Hamlib's name of the mode: "CW", "CWR", "USB"...
};

enum RigResult { kRigOk = 0, kRigFailed = 1 };

// One radio. Only one thread (the rig thread) calls it.
struct Rig {
  virtual ~Rig() = default;
  // Opens the radio; kRigFailed with the reason in *err.
  virtual int Open(const RigConfig& config, std::string* err) = 0;
  // Closes it; nothing happens when it is not open.
  virtual void Close() = 0;
  virtual int Read(RigReading* out, std::string* err) = 0;
  virtual int SetFrequency(int64_t hz, std::string* err) = 0;
};

// A radio in memory: answers with `reading`, fails every call while
// `answering` is false, and records each call as a line ("open 2
// 127.0.0.1:4532 0 dtr_state=OFF", "read", "set 21030000", "close"). Safe
// to drive from a test while the rig thread calls it.
class MemoryRig : public Rig {
 public:
  int Open(const RigConfig& config, std::string* err) override;
  void Close() override;
  int Read(RigReading* out, std::string* err) override;
  int SetFrequency(int64_t hz, std::string* err) override;

  // The radio moves, or stops and starts answering.
  void Move(int64_t hz, const std::string& mode);
  void SetAnswering(bool answering);
  // While held, every call is recorded and then waits (a radio slow to
  // answer) until released.
  void Hold(bool held);
  std::vector<std::string> Calls();
  RigReading Reading();
  bool IsOpen();

 private:
  std::mutex mutex_;
  RigReading reading_{3525000, "CW"};
  bool answering_ = true;
  bool open_ = false;
  bool held_ = false;
  std::condition_variable released_;
  std::vector<std::string> calls_;
};
