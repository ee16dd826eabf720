#include "platform/sound_linux.h"

#include <gtest/gtest.h>

namespace {

// Whatever the machine has (a sound server, a bare card, nothing), the
// generator thread starts and stops, and switching the tone from another
// thread never waits on it.
TEST(SoundThreadTest, StartsStopsAndTakesTonesFromAnyThread) {
  LinuxSound sound;
  sound.Start(-1);  // no console: never the speaker
  EXPECT_NE(sound.Output(), kSoundSpeaker);
  for (int i = 0; i < 100; ++i) {
    sound.StartTone(500 + i);
    sound.StopTone();
  }
  sound.StartTone(10);  // too low: no tone
  sound.Stop();
  EXPECT_EQ(sound.Output(), kSoundNone);
  EXPECT_FALSE(sound.Audible());
  sound.Stop();  // harmless twice
}

}  // namespace
