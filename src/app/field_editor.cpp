/*
 * Edits one field of the entry line in place and returns a code that says why editing stopped.
 * Each public editor opens a FieldEdit on a row of the descriptor table and hands it to
 * RunFieldEdit, which reads keys and passes them to EditKey until an end code is set. Extended
 * keys go to ExtendedKeyOf, where the call field has first pick, and plain ones to OrdinaryKey.
 * Insert mode and the flags about a changed call or a sent message live in the shared Editors, so
 * they outlast a single field. OpenField has to run before EditKey, since it sets the position and
 * clears the end code.
 */
#include "app/field_editor.h"

#include <cctype>
#include <cstring>
#include <string>

#include "app/clock_dialog.h"
#include "app/database_view.h"
#include "app/help_pages.h"
#include "app/keyboard_cw.h"
#include "app/log_navigation.h"
#include "app/log_window.h"
#include "app/message_editor.h"
#include "app/params_keeper.h"
#include "app/screen_saver.h"
#include "app/status_panel.h"
#include "app/worked_before.h"
#include "contest/band_mode.h"
#include "contest/contest_params.h"
#include "contest/log_table.h"
#include "cw/cw_messages.h"
#include "cw/keyer_timing.h"
#include "cw/morse_sender.h"
#include "cw/tick_engine.h"
#include "platform/ascii_text.h"
#include "platform/console_screen.h"
#include "platform/keys.h"
#include "rules/call_database.h"
#include "rules/scoring.h"
#include "ui/screen_toolkit.h"

FieldEditorState Editors;

// Indexed by the variant constants, so the rows have to stay in the order of those values.
const FieldDescriptor kFieldDescriptors[3] = {
    {kCallVariant, true, "/", 14, true, kEndModeBand, kEndBack, kEndNone},
    {kReportVariant, false, "", 3, false, kEndMoved, kEndMoved, kEndKeyer},
    {kExchangeVariant, true, "-", 6, false, kEndMoved, kEndMoved, kEndKeyer},
};

std::string FieldText::Get() const {
  return CountedGet(*length, chars, capacity);
}

// Writes through to the caller's storage, so each key's change is in place at once. Leaving the
// field by whatever end code keeps what was typed.
void FieldText::Set(std::string_view value) {
  *length = CountedSet(chars, capacity, value);
}

void FieldEditorReset() {
  Editors = FieldEditorState{};
}

namespace {

constexpr char kScreenSaverText[] = "ZELMONT ver 2.52  op.";

bool IsCall(const FieldEdit* ed) {
  return ed->field->variant == kCallVariant;
}

// The character as the field takes it, or 0 when the field ignores it.
char Accepted(const FieldDescriptor* field, int key) {
  char c = UpperAscii(static_cast<char>(key));
  if (c >= '0' && c <= '9')
    return c;
  if (c >= 'A' && c <= 'Z')
    return field->letters ? c : 0;
  // strchr also finds the terminating zero of the string, so a zero character has to be ruled out
  // first.
  if (c != 0 && std::strchr(field->extra_chars, c) != nullptr)
    return c;
  return 0;
}

// Positions count from 1: position 1 is the field's own column, and one past the text is where the
// next character is appended.
void PlaceCursor(const FieldEdit* ed) {
  MoveCursor(ed->column + ed->position - 1, Log.current_row());
}

// Writes the text from the field's column and blanks the rest of the field.
void DrawText(const FieldEdit* ed, int trailing_blanks) {
  std::string text = ed->text.Get();
  MoveCursor(ed->column, Log.current_row());
  WriteText(text);
  int blanks = trailing_blanks;
  // A negative count stands for the rest of the field's width, while zero or more is the exact
  // number of blanks to write.
  if (blanks < 0) {
    blanks = ed->width - static_cast<int>(text.size());
  }
  if (blanks > 0)
    WriteText(std::string(blanks, ' '));
}

// With "589" in a report and the cursor at position 2, typing 7 gives "579" when overwriting. In
// insert mode it makes "5789", which the limit of 3 cuts to "578". The position becomes 3 either
// way.
void TypeCharacter(FieldEdit* ed, char c) {
  std::string text = ed->text.Get();
  int length = static_cast<int>(text.size());
  // A field limited by its text refuses a character once it is full, even when overwriting. The
  // others look only at the cursor, so a full report can be typed over from its start.
  bool room =
      ed->field->limit_by_text ? length < ed->width : ed->position <= ed->width;
  if (!room)
    return;
  if (IsCall(ed))
    Editors.field_changed = true;
  size_t at = static_cast<size_t>(ed->position - 1);
  if (!Editors.insert_mode && at < text.size())
    text.erase(at, 1);
  // The right arrow can take the cursor of a report or an exchange beyond the text. Such a
  // character is appended, because insert throws on an index past the end.
  if (at >= text.size()) {
    text += c;
  } else {
    text.insert(at, 1, c);
  }
  if (static_cast<int>(text.size()) > ed->field->longest) {
    text.resize(ed->field->longest);
  }
  ed->text.Set(text);
  if (IsCall(ed)) {
    CollectTyped(c);
    // A call altered after a message went out is marked as corrected, which lets the message sent
    // on logging repeat the call.
    if (Editors.message_sent)
      Editors.call_corrected = true;
  }
  // The text never gets shorter here, so there is no tail to blank.
  DrawText(ed, 0);
  ++ed->position;
}

// Takes the last character of the text wherever the cursor stands, then puts the cursor behind
// what is left.
void Backspace(FieldEdit* ed) {
  std::string text = ed->text.Get();
  if (!text.empty())
    text.pop_back();
  ed->text.Set(text);
  DrawText(ed, -1);
  ed->position = static_cast<int>(text.size()) + 1;
  if (IsCall(ed)) {
    Editors.field_changed = true;
    DropLastTyped();
    if (Editors.message_sent)
      Editors.call_corrected = true;
  }
}

void DeleteAtCursor(FieldEdit* ed) {
  std::string text = ed->text.Get();
  size_t at = static_cast<size_t>(ed->position - 1);
  if (at < text.size())
    text.erase(at, 1);
  ed->text.Set(text);
  // The text is at most one character shorter, so a single blank wipes the old last one.
  DrawText(ed, 1);
  if (IsCall(ed)) {
    Editors.field_changed = true;
    StopCollecting(true);
  }
}

// In the call field the duplicate flag is worked out afresh from the text as typed, before the
// message key is handled. Other fields leave the flag as it was.
void InsertMessage(FieldEdit* ed) {
  if (IsCall(ed)) {
    const QsoRecord& q = CurrentQso();
    Editors.is_duplicate =
        CheckDuplicate(ed->text.Get(), q.band.Get(), q.mode.Get());
  }
  MessageKey(kKeyIns);
}

// Steps `current` up to `times` times; true when it moved at all.
bool StepUp(int times) {
  if (Log.current() <= 1)
    return false;
  // Stops at the first QSO, so PgUp from QSO 5 makes four steps instead of nine.
  for (int i = 0; i < times && Log.current() > 1; ++i)
    StepCurrentUp();
  return true;
}

// The lower limit is next_qso, the slot of the QSO not yet logged, so the cursor can reach the new
// line but not pass it.
bool StepDown(int times) {
  if (Log.current() >= Log.next_qso)
    return false;
  for (int i = 0; i < times && Log.current() < Log.next_qso; ++i) {
    StepCurrentDown();
  }
  return true;
}

// Ctrl-Home and Ctrl-End run until the end of the log or the next key. They
// always take the first step, so a key typed ahead still moves the QSO that
// kEndMoved reports as moved.
bool RunThroughLog(bool up) {
  if (up ? Log.current() <= 1 : Log.current() >= Log.next_qso)
    return false;
  CursorHidden();
  do {
    if (up) {
      StepCurrentUp();
    } else {
      StepCurrentDown();
    }
  } while ((up ? Log.current() > 1 : Log.current() < Log.next_qso) &&
           !KeyWaiting());
  // The key that stopped the run is thrown away, so it does not also act as a command or land in
  // the field.
  FlushKeys();
  EditingCursor();
  return true;
}

void ScreenSaverKey() {
  SetWorkingTimeCounting(false);
  ScreenSaver(kScreenSaverText + Params.own_call);
  SetWorkingTimeCounting(true);
  // Field columns and rows count from the selected window, so the log window has to be selected
  // again before the cursor is placed.
  SelectLogWindow();
}

bool IsTimingKey(int scan) {
  return (scan >= kScanCtrlF1 && scan <= kScanCtrlF1 + 3) ||
         scan == kScanCtrlLeft || scan == kScanCtrlRight ||
         scan == kScanCtrlPgUp || scan == kScanCtrlPgDn;
}

// The keys that only the call field knows; false when scan is none of them.
bool CallFieldKey(FieldEdit* ed, int scan) {
  // Returning true means the key is used up, even when it had nothing to do, so the caller does
  // not try it as a general key.
  std::string call = ed->text.Get();
  if (scan >= kScanShiftF1 && scan <= kScanShiftF1 + 9) {
    // Shift-F1 to Shift-F10 edit messages 1 to 10.
    EditMessage(scan - kScanShiftF1 + 1);
    KeepParams();  // the new text is in the .PAR before the next key
    ed->end = kEndMoved;
    return true;
  }
  switch (scan) {
    case kScanHome:
      // The start of the call, editing on: the help page promises it, and
      // ending the edit would put the cursor back behind the text.
      ed->position = 1;
      return true;
    case kScanEnd:
      ed->position = static_cast<int>(call.size()) + 1;
      return true;
    case kScanAltB:
      ShowLogStart();
      ed->end = kEndMoved;
      return true;
    case kScanAltE:
      ShowLogEnd();
      ed->end = kEndMoved;
      return true;
    case kScanAlt1:
      JumpToQso();
      ed->end = kEndMoved;
      return true;
    case kScanAltS:
      SearchLog();
      ed->end = kEndBack;
      return true;
    case kScanAltF:
      // Only a logged QSO has its time and date edited; a new one is stamped when it is logged.
      if (Log.current() < Log.next_qso) {
        EditTimeDate();
        SelectLogWindow();
        ed->end = kEndBack;
      }
      return true;
    case kScanAltF1:
    case kScanAltF1 + 1:
    case kScanAltF1 + 2:
      SetMode(scan);
      ed->end = kEndModeBand;
      return true;
    case kScanAltF1 + 3:
    case kScanAltF1 + 4:
      // Alt-F4 steps down and Alt-F5 up: from 3.5 MHz they lead to 1.8 and 7.0.
      StepBand(scan == kScanAltF1 + 4);
      ed->end = kEndModeBand;
      return true;
    case kScanRigMoved:  // the band and mode are the radio's already
      ed->end = kEndModeBand;
      return true;
    case kScanCtrlHome:
    case kScanCtrlEnd:
      // At the end of the log already, nothing moves and the edit simply goes on.
      if (RunThroughLog(scan == kScanCtrlHome))
        ed->end = kEndMoved;
      return true;
    case kScanAltP:
      ed->end = kEndPartialSearch;
      return true;
    case kScanAltD:
      SearchDatabase();
      return true;
    case kScanAltH:
      HelpCommand(Editors.insert_mode);
      ed->end = kEndBack;
      return true;
    case kScanAltT:
      ConfirmClock();
      ed->end = kEndMoved;
      return true;
    case kScanAltM:
      ScreenSaverKey();
      return true;
  }
  return false;
}

void ExtendedKeyOf(FieldEdit* ed, int key) {
  int scan = key / kExtended;
  if (scan == kScanUnknownChar) {
    RingBell();
    return;
  }
  // The call field goes first, because keys such as Home and End have a meaning only there. In the
  // other fields they fall through the switch below and do nothing.
  if (IsCall(ed) && CallFieldKey(ed, scan))
    return;
  if (scan >= kScanF1 && scan <= kScanF1 + 9) {
    MessageKey(key);
    return;
  }
  if (IsTimingKey(scan)) {
    TakeTimingKey(scan, true);
    // A field whose table entry is kEndNone takes the new timing and keeps on editing; the others
    // return to their caller.
    if (ed->field->timing_end != kEndNone)
      ed->end = ed->field->timing_end;
    return;
  }
  int length = static_cast<int>(ed->text.Get().size());
  switch (scan) {
    case kScanAltI:
      Editors.insert_mode = !Editors.insert_mode;
      EditingCursor();
      break;
    case kScanAltK:
      KeyboardCw();
      // The insert or overwrite cursor shape is set again after the keyboard sending.
      EditingCursor();
      ed->end = kEndKeyer;
      break;
    case kScanAltX:
      ed->end = kEndExitRequested;
      break;
    case kScanIns:
      InsertMessage(ed);
      break;
    case kScanDel:
      DeleteAtCursor(ed);
      break;
    case kScanLeft:
      if (ed->position > 1)
        --ed->position;
      break;
    case kScanRight:
      // In a field limited by its text the cursor may stand just behind it, at position 7 for
      // "SP9ABC". In the others it stops at the last column of the width, whatever the text's
      // length.
      if (ed->position < (ed->field->limit_by_text ? length + 1 : ed->width)) {
        ++ed->position;
      }
      break;
    case kScanUp:
      if (StepUp(1))
        ed->end = kEndMoved;
      break;
    case kScanDown:
      if (StepDown(1))
        ed->end = kEndMoved;
      break;
    case kScanPgUp:
      if (StepUp(9))
        ed->end = ed->field->pgup_end;
      break;
    case kScanPgDn:
      if (StepDown(9))
        ed->end = ed->field->pgdn_end;
      break;
    case kScanAltW:
    case kScanAltF1 + 7:  // Alt-F8
    case kScanF11:
      // Only the new QSO's line can be cleared; on a logged QSO these keys do nothing.
      if (Log.current() == Log.next_qso) {
        ClearEntryLine();
        ed->end = kEndCleared;
      }
      break;
  }
}

void OrdinaryKey(FieldEdit* ed, int key) {
  switch (key) {
    case kKeyEsc:
      // Esc silences the keyer but does not end the edit, so the text stays as it is.
      StopSending();
      if (IsCall(ed))
        StopCollecting(true);
      return;
    case kKeyEnter:
      ed->end = kEndAccepted;
      return;
    case kKeyBackspace:
      Backspace(ed);
      return;
    case kKeyTab:
      ed->end = kEndBack;
      return;
    case ' ':
      ed->end = kEndSkip;
      return;
    case '+':
      // Plus accepts the exchange like Enter and also asks for message 3 once the QSO is logged.
      // In other fields no table row accepts it, so it rings the bell.
      if (ed->field->variant == kExchangeVariant) {
        Editors.send_tu_on_log = true;
        ed->end = kEndAccepted;
        return;
      }
      break;
  }
  char c = Accepted(ed->field, key);
  if (c != 0) {
    // Control characters without a case above are dropped silently.
    TypeCharacter(ed, c);
  } else if (key >= ' ') {
    RingBell();  // a character the field cannot hold
  }
}

}  // namespace

void EditingCursor() {
  if (Editors.insert_mode) {
    CursorBlock();
  } else {
    CursorThin();
  }
}

void OpenField(FieldEdit* ed, const FieldDescriptor* field, int column,
               int width, FieldText text, int start) {
  ed->field = field;
  ed->column = column;
  ed->width = width;
  ed->text = text;
  // RunFieldEdit stops on a leftover end code after the first key, so it is cleared here.
  ed->end = kEndNone;
  int length = static_cast<int>(text.Get().size());
  if (field->variant == kCallVariant) {
    ed->position = length + 1;
  } else {
    ed->position = start;
  }
  // Every variant blanks the field behind its text, so that a shorter text
  // put in by the call database does not show the tail of the one it
  // replaced.
  DrawText(ed, -1);
  // An empty report opens with the cursor at the field's start, wherever the
  // position is.
  if (length == 0) {
    MoveCursor(column, Log.current_row());
  } else {
    PlaceCursor(ed);
  }
}

void EditKey(FieldEdit* ed, int key) {
  if (key >= kExtended) {
    ExtendedKeyOf(ed, key);
  } else {
    OrdinaryKey(ed, key);
  }
  if (IsCall(ed)) {
    std::string call = ed->text.Get();
    // The search needs at least one logged QSO and two characters of the call, and runs only after
    // a key that changed the text. Clearing the flag afterwards keeps cursor keys from repeating
    // it.
    if (Editors.field_changed && Log.next_qso > 1 && call.size() >= 2) {
      CallStartMatches(call);
    }
    Editors.field_changed = false;
  }
}

int RunFieldEdit(FieldEdit* ed) {
  EditingCursor();
  for (;;) {
    // A message queued by this key is bound to the QSO as it stands, and
    // the calls of those queued for it follow what is typed.
    SetMacroQso(Log.current(), CurrentQso());
    // Set before every key, because a key or the radio can change the mode while the field is
    // open.
    SetKeyerMode(Current.current_mode);
    EditKey(ed, ReadKeyCode());
    if (ed->end != kEndNone && ed->end != kEndMessage)
      return ed->end;
    PlaceCursor(ed);
  }
}

int CallFieldEditor(int column, int width, FieldText text) {
  FieldEdit ed;
  OpenField(&ed, &kFieldDescriptors[kCallVariant], column, width, text, 1);
  return RunFieldEdit(&ed);
}

int ReportFieldEditor(int column, int width, FieldText text, int start) {
  FieldEdit ed;
  OpenField(&ed, &kFieldDescriptors[kReportVariant], column, width, text,
            start);
  return RunFieldEdit(&ed);
}

int ExchangeFieldEditor(int column, int width, FieldText text) {
  FieldEdit ed;
  OpenField(&ed, &kFieldDescriptors[kExchangeVariant], column, width, text, 1);
  return RunFieldEdit(&ed);
}
