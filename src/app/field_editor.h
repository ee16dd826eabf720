// The line editor of the entry line's fields: one editor configured by a
// table of field descriptors, the hot keys it handles, and the message keys,
// line clearing and call matching that only the editors use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "contest/counted_text.h"

// What an editor returns to the entry loop.
enum ExitCode {
  kExitAccepted = 0,       // Enter; "+" in the exchange
  kExitBack = 1,           // Tab; in the call field also Home, PgDn, Alt-S ...
  kExitSkip = 2,           // Space
  kExitMoved = 3,          // the current QSO or the screen changed
  kExitMessage = 4,        // a message was queued; never returned
  kExitKeyer = 5,          // the keyer was used or retuned
  kExitPartialSearch = 6,  // Alt-P in the call field
  kExitModeBand = 8,       // mode, band or page changed (call field only)
  kExitCleared = 9,        // the new QSO's line was cleared
  kExitRequested = 254,    // Alt-X
  kExitNone = 255,         // no code yet: the editor reads the next key
};

// A counted text field of a record, edited in place.
struct FieldText {
  uint8_t* length;
  char* chars;
  int capacity;

  std::string Get() const;
  // Stores the text, cut at the capacity.
  void Set(std::string_view value);
};
template <int N>
FieldText TextOf(CountedText<N>* t) {
  return FieldText{&t->length, t->text, N};
}

enum FieldVariant {
  kCallVariant = 0,
  kReportVariant = 1,
  kExchangeVariant = 2
};

// How one variant of the editor differs from the others.
struct FieldDescriptor {
  FieldVariant variant;
  bool letters;              // letters accepted (upper-cased first)
  const char* extra_chars;   // accepted besides digits and letters
  int longest;               // a longer text is cut from the right
  bool limit_by_text;        // a character is taken while the text is shorter
                             // than the width and Right stops at the text's
                             // end; otherwise both stop at the width
  int pgup_code, pgdn_code;  // codes of PgUp and PgDn when they moved
  int timing_code;           // code of the keyer timing keys; kExitNone: none
};
// Indexed by FieldVariant.
extern const FieldDescriptor kFieldDescriptors[3];

// One run of an editor on one field.
struct LineEditor {
  const FieldDescriptor* field;
  int column;  // of the log window; the row is Log.current_row
  int width;
  FieldText text;
  int position;  // 1-based place where the next character goes
  int code;      // ExitCode, kExitNone while editing
};

// State shared by the editors and kept between their calls. The entry loop
// clears message_sent, call_corrected and send_tu_on_log after each QSO.
struct FieldEditorState {
  bool insert_mode = false;     // InsertMode: off is overwrite
  bool field_changed = false;   // FieldChanged: the last key changed the call
  bool message_sent = false;    // MessageSent: the Ins message was queued
  bool call_corrected = false;  // CallCorrected: call edited after it
  bool send_tu_on_log = false;  // SendTuOnLog: "+" ended the exchange
  bool is_duplicate = false;    // the duplicate flag of the QSO on the line
};
extern FieldEditorState Editors;

// Back to the start-up state: overwrite, nothing typed or sent.
void FieldEditorReset();

// The entry-line editors. Each draws its field at the column of row
// Log.current_row, reads keys until one ends the edit and returns its
// ExitCode (never kExitMessage or kExitNone). The text is a field of slot
// `current`, changed in place. `start` is the report editor's first cursor
// position (2 in the reports, 1 in the number received).
int CallFieldEditor(int column, int width, FieldText text);
int ReportFieldEditor(int column, int width, FieldText text, int start);
int ExchangeFieldEditor(int column, int width, FieldText text);

// The parts of an editor, for the entry points and for tests.
void OpenField(LineEditor* ed, const FieldDescriptor* field, int column,
               int width, FieldText text, int start);
// Handles one key in the PC form (a character, or ExtendedKey(scan)); sets
// ed->code when the key ends the edit.
void EditKey(LineEditor* ed, int key);
// Reads keys into EditKey until a code ends the edit; returns the code.
int RunLineEditor(LineEditor* ed);

// The block cursor while InsertMode is on, the thin one while it is off.
void EditingCursor();

// F1 to F10 and Ins (key in PC form): queues the message.
void MessageKey(int key);
// Alt-W, Alt-F8, F11 on the new QSO: empties its call, number received,
// exchange, time and date, sets its points to 0, blanks the number received
// and exchange cells and shows the points as "   0". The call's cells are
// left to the call field, which blanks them when it opens empty.
void ClearEntryLine();
// Lists below the log window the logged calls, other than the current QSO's,
// that begin with text: up to 20 in 5 rows of 4 columns.
void CallStartMatches(const std::string& text);
