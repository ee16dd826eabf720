// Bands and modes: the current band and mode for new QSOs, their labels
// and letters as the log stores them, and the default reports.
#pragma once

#include <string>

constexpr int kBandCount = 9;  // 1 = 1.8 MHz ... 6 = 28 MHz HF; 7-9 VHF/UHF
constexpr int kBand35 = 2;     // 3.5 MHz, the HF start band
constexpr int kBand144 = 8;    // 144 MHz, the VHF start band
enum ModeIndex { kModeSsb = 1, kModeCw = 2, kModeFm = 3 };

struct BandMode {
  int current_band = 2;  // 3.5 MHz
  int current_mode = kModeSsb;
};
// Read-only: the band and mode change only through the operations below.
extern const BandMode& Current;

// Back to 3.5 MHz and SSB.
void BandModeReset();
// The band new QSOs are logged on (1 to kBandCount).
void SwitchBand(int band);
// The mode new QSOs are logged in (a ModeIndex).
void SetCurrentMode(int mode);
// "1.8", "3.5", "7.0", "14 ", "21 ", "28 ", "50 ", "144", "432".
std::string BandLabel(int band);
// The band of a label by its first three characters; 0 for none.
int BandFromLabel(const std::string& label);
bool IsVhfBand(int band);  // 7 to 9
// "S", "C", "F".
std::string ModeLetter(int mode);
// 1-3 for "S", "C", "F"; 0 otherwise.
int ModeFromLetter(const std::string& letter);
// "SSB", "CW " or "FM " as the log window, the printed log and the LVG file
// show a mode; "" for none of them.
std::string ModeName(int mode);
// "59 " for SSB and FM, "599" for CW.
std::string DefaultReport(int mode);
