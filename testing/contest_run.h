// A whole contest run in process: start-up on the contest TEST of the
// directory, entry lines typed from a script, the confirmed exit, and a
// start again (after the exit, or with none, as after a crash).
#pragma once

#include <string>
#include <vector>

#include "testing/test_util.h"

class ContestRunTest : public ContestDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Every module reset, then start-up up to the entry loop (the help and
  // the clock dialog closed), reading the files as they are.
  void Start();
  // Runs entry lines on the keys until they run out.
  void Type(const std::string& keys);
  // One new QSO on the band and mode: call, both reports, number, exchange.
  void Qso(int band, int mode, const std::string& call,
           const std::string& exchange);
  // The confirmed exit; a failure unless it ends with 0.
  void Exit();
};
