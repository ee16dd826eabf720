/*
 * Rewrites the .PAR as the contest runs; both writers first take the rules' points into the
 * settings, so the file holds them.
 */
#include "app/params_keeper.h"

#include "contest/contest_params.h"
#include "contest/settings.h"
#include "rules/contest_rules.h"

ParamsKeeperState ParamsKeeper;

void ParamsKeeperReset() {
  ParamsKeeper = ParamsKeeperState{};
}

void StartKeepingParams() {
  ParamsKeeper.running = true;
}

namespace {

void TakeRulesPoints() {
  SetQsoPoints(Rules.cw_points, Rules.ssb_points);
}

}  // namespace

void KeepParams() {
  if (!ParamsKeeper.running)
    return;
  TakeRulesPoints();
  // WorkingTime set back, say to 0 against 1092 in the file, gives -1092 and is written too.
  int32_t counted = WorkingTime - Params.working_time_in_file;
  if (ParamsChanged() || counted >= kWorkingTimeSaveTicks || counted < 0)
    WriteParams();
}

void SaveParams() {
  TakeRulesPoints();
  WriteParams();
}
