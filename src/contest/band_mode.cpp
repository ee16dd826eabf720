#include "contest/band_mode.h"

namespace {
BandMode State;
const char* const kBandLabels[kBandCount + 1] = {
    "", "1.8", "3.5", "7.0", "14 ", "21 ", "28 ", "50 ", "144", "432"};
}  // namespace

const BandMode& Current = State;

void BandModeReset() {
  State = BandMode{};
}

void SwitchBand(int band) {
  State.current_band = band;
}

void SetCurrentMode(int mode) {
  State.current_mode = mode;
}

std::string BandLabel(int band) {
  return band >= 1 && band <= kBandCount ? kBandLabels[band] : "";
}

int BandFromLabel(const std::string& label) {
  std::string first = label.substr(0, 3);
  for (int b = 1; b <= kBandCount; ++b) {
    if (first == kBandLabels[b])
      return b;
  }
  return 0;
}

bool IsVhfBand(int band) {
  return band >= 7 && band <= kBandCount;
}

std::string ModeLetter(int mode) {
  switch (mode) {
    case kModeSsb:
      return "S";
    case kModeCw:
      return "C";
    case kModeFm:
      return "F";
  }
  return "";
}

int ModeFromLetter(const std::string& letter) {
  if (letter == "S")
    return kModeSsb;
  if (letter == "C")
    return kModeCw;
  if (letter == "F")
    return kModeFm;
  return 0;
}

std::string DefaultReport(int mode) {
  return mode == kModeCw ? "599" : "59 ";
}

std::string ModeName(int mode) {
  switch (mode) {
    case kModeSsb:
      return "SSB";
    case kModeCw:
      return "CW ";
    case kModeFm:
      return "FM ";
  }
  return "";
}
