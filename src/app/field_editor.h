// The editor of the entry line's fields: one editor configured by a
// table of field descriptors, the hot keys it handles, and the message keys,
// line clearing and call matching that only the editors use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "contest/counted_text.h"

// What an editor returns to the entry loop.
enum EditEnd {
  kEndAccepted = 0,         // Enter; "+" in the exchange
  kEndBack = 1,             // Tab; in the call field also Home, PgDn, Alt-S ...
  kEndSkip = 2,             // Space
  kEndMoved = 3,            // the current QSO or the screen changed
  kEndMessage = 4,          // a message was queued; never returned
  kEndKeyer = 5,            // the keyer was used or retuned
  kEndPartialSearch = 6,    // Alt-P in the call field
  kEndModeBand = 8,         // mode, band or page changed (call field only)
  kEndCleared = 9,          // the new QSO's line was cleared
  kEndExitRequested = 254,  // Alt-X
  kEndNone = 255,           // not ended yet: the editor reads the next key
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
  bool letters;             // letters accepted (upper-cased first)
  const char* extra_chars;  // accepted besides digits and letters
  int longest;              // a longer text is cut from the right
  bool limit_by_text;       // a character is taken while the text is shorter
                            // than the width and Right stops at the text's
                            // end; otherwise both stop at the width
  int pgup_end, pgdn_end;   // how PgUp and PgDn end the edit when they moved
  int timing_end;  // how the keyer timing keys end it; kEndNone: they do not
};
// Indexed by FieldVariant.
extern const FieldDescriptor kFieldDescriptors[3];

// One run of an editor on one field.
struct FieldEdit {
  const FieldDescriptor* field;
  int column;  // of the log window; the row is Log.current_row()
  int width;
  FieldText text;
  int position;  // 1-based place where the next character goes
  int end;       // how the edit ended: EditEnd, kEndNone while editing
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
// Log.current_row(), reads keys until one ends the edit and returns its
// EditEnd (never kEndMessage or kEndNone). The text is a field of slot
// `current`, changed in place. `start` is the report editor's first cursor
// position (2 in the reports, 1 in the number received).
int CallFieldEditor(int column, int width, FieldText text);
int ReportFieldEditor(int column, int width, FieldText text, int start);
int ExchangeFieldEditor(int column, int width, FieldText text);

// The parts of an editor, for the entry points and for tests.
void OpenField(FieldEdit* ed, const FieldDescriptor* field, int column,
               int width, FieldText text, int start);
// Handles one key in the PC form (a character, or ExtendedKey(scan)); sets
// ed->end when the key ends the edit.
void EditKey(FieldEdit* ed, int key);
// Reads keys into EditKey until one ends the edit; returns how it ended.
int RunFieldEdit(FieldEdit* ed);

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
