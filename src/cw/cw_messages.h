// The stored CW messages: what a typed message is stored as, the macros
// bound to a QSO when a message is queued, TypedAfterSend for the call
// correction, and the CQ repeat.
#pragma once

#include <cstdint>
#include <string>

#include "contest/log_table.h"
#include "cw/keyer_state.h"

// What message k (1-10) is stored as when the operator typed `typed`:
// upper-cased, and message 10 with its call correction (WithCallCorrection).
std::string StoredMessage(int k, std::string typed);
// What message 10 is stored as when typed as `text` (upper-cased already):
// every "#" removed, then "####" after the first "%1" (after the first
// character when there is none), cut to 35 characters.
std::string WithCallCorrection(const std::string& text);
// Hands the ten messages of the parameters to the keyer (after they are
// read, and after each change).
void LoadKeyerMessages() EXCLUDES(SharedLock);

// The text as it is queued: "%2" and "%3" become the report and the serial
// of the QSO SetMacroQso last named, as sent; "%1" becomes a reference to
// that QSO's call (kBoundCall and its slot), which is read only when the
// engine reaches it, so that a call completed or corrected meanwhile goes
// out as it stands then, even after the QSO was logged. Any other "%x", a
// "%" at the end and a stray kBoundCall are dropped.
std::string BindMacros(const std::string& text) REQUIRES(SharedLock);
// After the send buffer changed: the calls it no longer names are dropped.
void ForgetUnboundCalls() REQUIRES(SharedLock);
// The send buffer starts with kBoundCall: it is replaced by the call it
// names (nothing when the reference was cut off at the buffer's end).
void ExpandBoundCall() REQUIRES(SharedLock);
// The send buffer starts with "#": it is replaced by TypedAfterSend, which
// is emptied.
void InsertTypedAfterSend() REQUIRES(SharedLock);
// A report as sent: blanks removed; with CutNumbers 9 as N and 0 as T.
std::string ReportForCw(const std::string& text);
// A serial number (right-aligned in 4) as sent: one leading blank dropped;
// with CutNumbers 9 as N and 0 or blank as T.
std::string SerialForCw(const std::string& text);

// The current QSO (slot and record), whose report and number the macros of
// messages queued from now on send, and whose call they read when it is
// reached. The field editors call it before every key, so a call being
// typed or corrected reaches the messages queued for its QSO.
void SetMacroQso(int slot, const QsoRecord& q) EXCLUDES(SharedLock);

// TypedAfterSend: Ins starts collecting (emptied) for the QSO SetMacroQso
// last named, the call field adds what is typed (at most 4 characters),
// Backspace takes the last back and ends the collecting, and
// StopCollecting ends it, emptying it when `empty` (logging the QSO ends
// it and keeps what is still to be sent with its call).
void StartCollectingTyped() EXCLUDES(SharedLock);
void CollectTyped(char c) EXCLUDES(SharedLock);
void DropLastTyped() EXCLUDES(SharedLock);
void StopCollecting(bool empty) EXCLUDES(SharedLock);
std::string TypedAfterSendCopy() EXCLUDES(SharedLock);
bool CollectingTyped() EXCLUDES(SharedLock);

// The serial keyboard CW sends for a QSO's number (right-aligned in 4):
// blanks removed, padded on the left with "0" to 3 digits.
std::string KeyboardSerial(const std::string& number);

// CQCQ: toggles the repeat, sets the delay (user ticks) and the counter to
// delay - 5, so the first CQ comes at once; switching on clears CqPaused.
// Returns whether the repeat is now on.
bool ToggleCqRepeat(int32_t delay) EXCLUDES(SharedLock);
// Sets the repeat as the command words or the status panel want it.
void SetCqRepeat(bool on, int32_t delay) EXCLUDES(SharedLock);
CqRepeatState CqRepeatCopy() EXCLUDES(SharedLock);
// Sets CqPaused: a message sent by hand holds the CQ repeat.
void PauseCqRepeat() EXCLUDES(SharedLock);
// F1: a paused CQ repeat runs again, its next call due 5 user ticks early;
// nothing when it is not paused.
void ResumeCqRepeat() EXCLUDES(SharedLock);
