// The sidetone's samples: a sine with a raised-cosine rise and fall, so
// that keying does not click.
#pragma once

#include <cstdint>

constexpr int kSidetoneRate = 48000;
// About 5 ms of rise and of fall.
constexpr int kSidetoneRampSamples = 240;
constexpr int kSidetoneAmplitude = 12000;  // of 32767: loud, never clipped

// The generator's state between periods.
struct SidetoneGenerator {
  double phase = 0;          // of the sine, in turns (0 to 1)
  int ramp = 0;              // 0 silent to kSidetoneRampSamples full
  int hz = 0;                // the frequency sounding (or fading out)
  int rate = kSidetoneRate;  // samples a second, as the device took it
};

// Fills out[0..frames) of mono 16-bit samples: the tone at hz while `on`
// (hz of 18 or less is silence), fading in or out one ramp step a sample;
// a new frequency takes over without a jump in phase.
void FillSidetone(SidetoneGenerator* gen, bool on, int hz, int16_t* out,
                  int frames);
// Whether the generator is silent and will stay so while the key is up.
bool SidetoneSilent(const SidetoneGenerator& gen);
