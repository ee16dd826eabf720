/*
 * Plays a radio in memory: calls are logged as text and answered from a stored reading. One mutex
 * guards all of it, so a test can steer the radio with Move, SetAnswering and Hold while another
 * thread uses it.
 */
#include "platform/rig.h"

int MemoryRig::Open(const RigConfig& config, std::string* err) {
  std::unique_lock<std::mutex> lock(mutex_);
  std::string line = "open " + std::to_string(config.model) + " " +
                     config.port + " " + std::to_string(config.speed);
  for (const auto& [key, value] : config.conf)
    line += " " + key + "=" + value;
  // Logged before the wait, so a test sees in Calls() that a held call has begun. The wait
  // releases the mutex, which lets Calls and Hold run meanwhile.
  calls_.push_back(line);
  released_.wait(lock, [this] { return !held_; });
  // Checked after the wait, so a SetAnswering made during the hold decides the outcome.
  if (!answering_) {
    *err = "no answer";
    return kRigFailed;
  }
  open_ = true;
  return kRigOk;
}

void MemoryRig::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Closing after a failed Open logs nothing, so "close" entries pair with successful opens.
  if (!open_)
    return;
  calls_.push_back("close");
  open_ = false;
}

int MemoryRig::Read(RigReading* out, std::string* err) {
  std::unique_lock<std::mutex> lock(mutex_);
  calls_.push_back("read");
  released_.wait(lock, [this] { return !held_; });
  if (!answering_ || !open_) {
    *err = "no answer";
    return kRigFailed;
  }
  *out = reading_;
  return kRigOk;
}

int MemoryRig::SetFrequency(int64_t hz, std::string* err) {
  std::unique_lock<std::mutex> lock(mutex_);
  calls_.push_back("set " + std::to_string(hz));
  released_.wait(lock, [this] { return !held_; });
  if (!answering_ || !open_) {
    *err = "no answer";
    return kRigFailed;
  }
  // Only the frequency changes; the mode stays for the next Read.
  reading_.hz = hz;
  return kRigOk;
}

void MemoryRig::Move(int64_t hz, const std::string& mode) {
  std::lock_guard<std::mutex> lock(mutex_);
  reading_ = RigReading{hz, mode};
}

void MemoryRig::SetAnswering(bool answering) {
  std::lock_guard<std::mutex> lock(mutex_);
  answering_ = answering;
}

std::vector<std::string> MemoryRig::Calls() {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

RigReading MemoryRig::Reading() {
  std::lock_guard<std::mutex> lock(mutex_);
  return reading_;
}

bool MemoryRig::IsOpen() {
  std::lock_guard<std::mutex> lock(mutex_);
  return open_;
}

void MemoryRig::Hold(bool held) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Changed under the mutex, so a waiter cannot miss the wake between its check and its sleep.
  held_ = held;
  if (!held)
    released_.notify_all();
}
