/*
 * Calls the reset of one module after another, so that a test starts without state left by an
 * earlier one in the same process. ContestDirTest::SetUp runs it before installing the test's
 * files, console and clock, because the resets here would otherwise undo them. A new module that
 * keeps state needs its reset added to the list.
 */
#include "testing/module_resets.h"

#include "app/command_words.h"
#include "app/entry_loop.h"
#include "app/field_editor.h"
#include "app/net_received.h"
#include "app/net_station.h"
#include "app/params_keeper.h"
#include "app/port_notice.h"
#include "app/rig_follow.h"
#include "app/screen_saver.h"
#include "app/startup.h"
#include "app/status_panel.h"
#include "app/udp_broadcast.h"
#include "contest/band_mode.h"
#include "contest/contest_params.h"
#include "contest/frequency_log.h"
#include "contest/log_table.h"
#include "contest/net_log.h"
#include "contest/settings.h"
#include "cw/key_line.h"
#include "cw/keyer_state.h"
#include "cw/morse_sender.h"
#include "cw/tick_engine.h"
#include "export/printed_log.h"
#include "platform/console_screen.h"
#include "platform/files.h"
#include "platform/net_thread.h"
#include "platform/ports.h"
#include "platform/program_clock.h"
#include "platform/rig_thread.h"
#include "rules/call_database.h"
#include "rules/contest_rules.h"
#include "rules/locator.h"
#include "rules/multipliers.h"
#include "rules/scoring.h"
#include "ui/line_editor.h"
#include "ui/screen_toolkit.h"

void ResetAllModules() {
  ConsoleScreenReset();
  WindowStackReset();
  LineEditorReset();
  ProgramClockReset();
  PortsReset();
  FilesReset();
  // An earlier test may have left the recording of port events on.
  RecordPortEvents(false);
  BandModeReset();
  QsoLogReset();
  FrequencyLogReset();
  NetLogReset();
  ContestParamsReset();
  SettingsReset();
  LocatorReset();
  ContestRulesReset();
  CallDatabaseReset();
  ScoringReset();
  PrintedLogReset();
  MultipliersReset();
  KeyerStateReset();
  CwKeyerReset();
  ScreenSaverReset();
  CommandWordsReset();
  FieldEditorReset();
  EntryLoopReset();
  KeyLineReset();
  PortWatchReset();
  RigThreadReset();
  NetStationReset();
  UdpBroadcastReset();
  NetReceivedReset();
  RigFollowReset();
  StartupReset();
  ParamsKeeperReset();
  // The ticks stop before the tick engine's state is reset, and the tick is connected to the
  // screen last, once both have been reset.
  StopTicks();
  TickEngineReset();
  ConnectTickToScreen();
}
