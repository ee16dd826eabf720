#include "platform/sound_sidetone.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The raised cosine: 0 at ramp 0, 1 at the full ramp, smooth at both ends.
double Gain(int ramp) {
  return 0.5 - 0.5 * std::cos(kPi * ramp / kSidetoneRampSamples);
}

}  // namespace

void FillSidetone(SidetoneGenerator* gen, bool on, int hz, int16_t* out,
                  int frames) {
  bool sounding = on && hz > 18;
  if (sounding)
    gen->hz = hz;
  double step = gen->hz > 0 ? static_cast<double>(gen->hz) / gen->rate : 0;
  for (int i = 0; i < frames; ++i) {
    if (sounding && gen->ramp < kSidetoneRampSamples) {
      ++gen->ramp;
    } else if (!sounding && gen->ramp > 0) {
      --gen->ramp;
    }
    if (gen->ramp == 0) {
      // Each tone starts at phase 0, where the sine is 0 as well.
      gen->phase = 0;
      out[i] = 0;
      continue;
    }
    double value = std::sin(2 * kPi * gen->phase) * Gain(gen->ramp);
    out[i] = static_cast<int16_t>(std::lround(value * kSidetoneAmplitude));
    gen->phase += step;
    if (gen->phase >= 1)
      gen->phase -= 1;
  }
}

bool SidetoneSilent(const SidetoneGenerator& gen) {
  return gen.ramp == 0;
}
