// The radio through Hamlib: one RIG handle, opened and closed with the
// radio, and Hamlib's list of models. Hamlib's own messages are swallowed,
// so none reaches the terminal.
#pragma once

#include <string>

#include "platform/rig.h"

struct s_rig;

class HamlibRig : public Rig {
 public:
  HamlibRig();
  ~HamlibRig() override;
  int Open(const RigConfig& config, std::string* err) override;
  void Close() override;
  int Read(RigReading* out, std::string* err) override;
  int SetFrequency(int64_t hz, std::string* err) override;

 private:
  s_rig* rig_ = nullptr;
};

// Hamlib's models, one a line: number, maker and model, as rigctl -l lists
// them.
std::string HamlibModelList();
