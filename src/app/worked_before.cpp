#include "app/worked_before.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/entry_layout.h"
#include "contest/band_mode.h"
#include "contest/contest_params.h"
#include "contest/log_table.h"
#include "contest/net_log.h"
#include "cw/cw_messages.h"
#include "cw/morse_sender.h"
#include "platform/console_screen.h"
#include "rules/scoring.h"
#include "ui/screen_toolkit.h"

namespace {

// The mode's name; blanks for a damaged letter.
std::string ModeText(const std::string& letter) {
  std::string name = ModeName(ModeFromLetter(letter));
  return name.empty() ? "   " : name;
}

// The window's line for an earlier QSO: the mode text again before the
// exchange on VHF, the multiplier mark at the end.
std::string WorkedBeforeLine(const QsoRecord& r, bool hf) {
  std::string mode = ModeText(r.mode.Get());
  std::string line = r.number.Get() + " " + r.time.Get() + " " + r.call.Get() +
                     " " + mode + " " + r.rst_sent.Get() + " " +
                     r.rst_received.Get() + " " + r.number_received.Get() + " ";
  if (!hf)
    line += mode + " ";
  char points[16];
  std::snprintf(points, sizeof points, "%2d", r.points);
  line += r.exchange.Get() + " " + points;
  if (!r.multiplier.Empty())
    line += " *";
  return line;
}

void OpenWorkedBefore(bool hf) {
  SetWindow(kWorkedX1, kWorkedY1, kWorkedX2, kWorkedY2);
  TextBackground(1);
  TextColor(11);
  ClearWindow();
  if (hf) {
    for (int band = 1; band <= 6; ++band) {
      MoveCursor(1, band);
      WriteText(BandLabel(band));
    }
  } else {
    for (int mode = kModeSsb; mode <= kModeFm; ++mode) {
      MoveCursor(1, mode + 1);
      WriteText(ModeText(ModeLetter(mode)));
    }
  }
}

// Writes the text from the cursor, cut before the window's last column so
// that a long line never wraps onto the next row or scrolls the window.
void WriteClipped(const std::string& text) {
  int room = WindowWidth() - CursorColumn();
  if (room <= 0)
    return;
  WriteText(text.substr(0, static_cast<size_t>(room)));
}

}  // namespace

void DrawWorkedBefore(const DupeCheck& check, const std::string& call) {
  WindowState saved = SaveWindowState();
  OpenWorkedBefore(check.hf);
  bool found = false;
  for (const EarlierQso& e : check.earlier) {
    const ReceivedQso* other =
        e.received >= 0 ? &Received.qsos[static_cast<size_t>(e.received)]
                        : nullptr;
    const QsoRecord& r = other != nullptr ? other->record : Slot(e.slot);
    if (e.duplicate) {
      found = true;
      TextColor(12);
    } else if (!found) {
      TextColor(15);
    }
    // The row of the QSO's band on HF, of its mode on VHF; a damaged band
    // or mode has no row.
    int row = check.hf ? BandFromLabel(r.band.Get())
                       : ModeFromLetter(r.mode.Get()) + 1;
    if (check.hf ? (row < 1 || row > 6) : row < 2)
      continue;
    MoveCursor(6, row);
    ClearToLineEnd();
    // Another position's QSO is marked with its name, ahead of its number
    // in that position's log.
    WriteClipped((other != nullptr ? other->station + ":" : "") +
                 WorkedBeforeLine(r, check.hf));
  }
  RestoreWindowState(saved);
  TextBackground(2);
  TextColor(15);
  if (check.duplicate || check.received_duplicate) {
    MoveCursor(ColumnOf(kColCall), Log.current_row());
    TextColor(12);
    WriteText(call);
    TextColor(15);
    MoveCursor(saved.cursor_x, saved.cursor_y);
  }
}

bool CheckDuplicate(const std::string& call, const std::string& band_label,
                    const std::string& mode_letter) {
  DupeCheck check = FindDuplicates(call, band_label, mode_letter);
  DrawWorkedBefore(check, call);
  if (check.duplicate || check.received_duplicate)
    StopKeyerForDupe();
  return check.duplicate;
}

void StopKeyerForDupe() {
  if (SendBufferCopy().empty())
    return;
  StopSending();
  ReplaceSendBuffer("  " + Params.messages[9]);
}

void PartialSearch(const std::string& fragment) {
  WindowState saved = SaveWindowState();
  SetWindow(kWorkedX1, kWorkedY1, kWorkedX2, kWorkedY2);
  ClearWindow();
  // The other positions' QSOs after the own log's, each with its
  // position's name.
  std::vector<const QsoRecord*> records;
  std::vector<std::string> names;
  for (int slot : PartialMatches(fragment)) {
    records.push_back(&Slot(slot));
    names.emplace_back();
  }
  for (int i : ReceivedPartialMatches(fragment)) {
    const ReceivedQso& q = Received.qsos[static_cast<size_t>(i)];
    records.push_back(&q.record);
    names.push_back(q.station + ":");
  }
  int listed = 0;
  for (size_t k = 0; k < records.size(); ++k) {
    const QsoRecord& r = *records[k];
    std::string call = r.call.Get();
    size_t at = call.find(fragment);
    TextColor(15);
    WriteClipped(" " + names[k] + r.number.Get() + "  " + r.time.Get() + " ");
    WriteClipped(call.substr(0, at));
    TextColor(11);
    WriteClipped(fragment);
    TextColor(15);
    WriteClipped(call.substr(at + fragment.size()));
    WriteClipped(" " + r.rst_sent.Get() + " " + r.rst_received.Get() + " " +
                 r.number_received.Get() + " " + ModeText(r.mode.Get()) + " " +
                 std::to_string(r.points));
    if (++listed % 5 == 0) {
      if (ReadKeyCode() == 27)
        break;
      ClearWindow();
    } else {
      WriteLine();
    }
  }
  CursorNormal();
  RestoreWindowState(saved);
  TextBackground(2);
  TextColor(15);
}
