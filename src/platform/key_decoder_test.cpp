/*
 * Feeds byte strings to the key decoder as a terminal would send them and compares the keys that
 * come out. The tables of single keys go through ExpectKeys and Decode, which take a fresh decoder
 * in the classic encoding for each string. The tests of split reads, timeouts and unambiguous
 * reports keep one decoder across several calls, since its pending bytes are what they examine.
 * The last test reads the Linux console keymap from docs and runs its strings through the decoder,
 * so that the two cannot drift apart unnoticed.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/keys.h"

namespace {

// Gives the scan code in the key's PC form, times 256: 0x2D becomes 0x2D00, which no character
// code from 1 to 255 can equal.
int Ext(int scan) {
  return ExtendedKey(scan);
}
// Good for n from 1 to 10 only. F11 and F12 do not follow F10 (0x44) in the scan codes, so the
// tables name them by kScanF11 and kScanF12.
int Fn(int n) {
  return FunctionKey(n);
}
// n runs from 1 to 10: ShiftFn(3) is scan code 0x56. An n of 11 would give 0x5E, which is already
// Ctrl-F1.
int ShiftFn(int n) {
  return Ext(kScanShiftF1 + n - 1);
}
// n runs from 1 to 10 here too; 11 would give 0x68, the code of Alt-F1.
int CtrlFn(int n) {
  return Ext(kScanCtrlF1 + n - 1);
}
int AltFn(int n) {
  return Ext(kScanAltF1 + n - 1);
}

// Keys decoded from bytes arriving in one read; nothing may stay pending.
std::vector<int> Decode(const std::string& bytes) {
  KeyDecoder decoder;
  std::vector<int> keys;
  DecodeBytes(&decoder, bytes, &keys);
  EXPECT_FALSE(DecoderWaiting(&decoder)) << "pending after " << bytes;
  return keys;
}

// One key press and the single key it must give. The bytes end at the first NUL, so a key sent as
// byte 0 cannot be put in such a table.
struct Case {
  const char* name;
  const char* bytes;
  int key;
};

// Compares with a list of exactly one key, so a stray extra key fails as surely as a wrong or
// missing one. EXPECT rather than ASSERT lets the rest of the table run after a failure.
void ExpectKeys(const Case* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(Decode(c.bytes), std::vector<int>{c.key}) << c.name;
  }
}

// The number after the semicolon is 1 plus the modifier bits, Shift 1, Alt 2 and Ctrl 4: so 2 is
// Shift, 3 is Alt, 5 is Ctrl and 6 is Ctrl-Shift. The numbers before a tilde have gaps, as F5 is
// 15 but F6 is 17, and F10 is 21 but F11 is 23.
TEST(KeyDecoderTest, XtermKeys) {
  // ESC and the letter are separate literals because a \x escape takes in every hex digit that
  // follows: written together, ESC and b would be read as the single number 0x1bb.
  static const Case cases[] = {
      {"Alt-B",
       "\x1b"
       "b",
       Ext(kScanAltB)},
      {"Alt-D",
       "\x1b"
       "d",
       Ext(kScanAltD)},
      {"Alt-E",
       "\x1b"
       "e",
       Ext(kScanAltE)},
      {"Alt-F",
       "\x1b"
       "f",
       Ext(kScanAltF)},
      {"Alt-H",
       "\x1b"
       "h",
       Ext(kScanAltH)},
      {"Alt-I",
       "\x1b"
       "i",
       Ext(kScanAltI)},
      {"Alt-K",
       "\x1b"
       "k",
       Ext(kScanAltK)},
      {"Alt-M",
       "\x1b"
       "m",
       Ext(kScanAltM)},
      {"Alt-P",
       "\x1b"
       "p",
       Ext(kScanAltP)},
      {"Alt-S",
       "\x1b"
       "s",
       Ext(kScanAltS)},
      {"Alt-T",
       "\x1b"
       "t",
       Ext(kScanAltT)},
      {"Alt-W",
       "\x1b"
       "w",
       Ext(kScanAltW)},
      {"Alt-X",
       "\x1b"
       "x",
       Ext(kScanAltX)},
      {"Alt-1",
       "\x1b"
       "1",
       Ext(kScanAlt1)},
      {"Alt-0",
       "\x1b"
       "0",
       Ext(kScanAlt1 + 9)},
      // Caps Lock is on in SSB: the letter comes in upper case.
      {"Alt-Shift-X",
       "\x1b"
       "X",
       Ext(kScanAltX)},
      {"Alt-Shift-W",
       "\x1b"
       "W",
       Ext(kScanAltW)},
      {"Alt-F1", "\x1b[1;3P", AltFn(1)},
      {"Alt-F2", "\x1b[1;3Q", AltFn(2)},
      {"Alt-F3", "\x1b[1;3R", AltFn(3)},
      {"Alt-F4", "\x1b[1;3S", AltFn(4)},
      {"Alt-F5", "\x1b[15;3~", AltFn(5)},
      {"Alt-F8", "\x1b[19;3~", AltFn(8)},
      {"Shift-F1", "\x1b[1;2P", ShiftFn(1)},
      {"Shift-F2", "\x1b[1;2Q", ShiftFn(2)},
      {"Shift-F3", "\x1b[1;2R", ShiftFn(3)},
      {"Shift-F4", "\x1b[1;2S", ShiftFn(4)},
      {"Shift-F5", "\x1b[15;2~", ShiftFn(5)},
      {"Shift-F6", "\x1b[17;2~", ShiftFn(6)},
      {"Shift-F7", "\x1b[18;2~", ShiftFn(7)},
      {"Shift-F8", "\x1b[19;2~", ShiftFn(8)},
      {"Shift-F9", "\x1b[20;2~", ShiftFn(9)},
      {"Shift-F10", "\x1b[21;2~", ShiftFn(10)},
      {"Ctrl-F1", "\x1b[1;5P", CtrlFn(1)},
      {"Ctrl-F2", "\x1b[1;5Q", CtrlFn(2)},
      {"Ctrl-F3", "\x1b[1;5R", CtrlFn(3)},
      {"Ctrl-F4", "\x1b[1;5S", CtrlFn(4)},
      {"Ctrl-Shift-F1 counts as Ctrl", "\x1b[1;6P", CtrlFn(1)},
      {"F1", "\x1bOP", Fn(1)},
      {"F2", "\x1bOQ", Fn(2)},
      {"F3", "\x1bOR", Fn(3)},
      {"F4", "\x1bOS", Fn(4)},
      {"F5", "\x1b[15~", Fn(5)},
      {"F6", "\x1b[17~", Fn(6)},
      {"F7", "\x1b[18~", Fn(7)},
      {"F8", "\x1b[19~", Fn(8)},
      {"F9", "\x1b[20~", Fn(9)},
      {"F10", "\x1b[21~", Fn(10)},
      {"F11", "\x1b[23~", Ext(kScanF11)},
      {"F12", "\x1b[24~", Ext(kScanF12)},
      {"Ctrl-Left", "\x1b[1;5D", Ext(kScanCtrlLeft)},
      {"Ctrl-Right", "\x1b[1;5C", Ext(kScanCtrlRight)},
      {"Ctrl-PgUp", "\x1b[5;5~", Ext(kScanCtrlPgUp)},
      {"Ctrl-PgDn", "\x1b[6;5~", Ext(kScanCtrlPgDn)},
      {"Ctrl-Home", "\x1b[1;5H", Ext(kScanCtrlHome)},
      {"Ctrl-End", "\x1b[1;5F", Ext(kScanCtrlEnd)},
      {"Ins", "\x1b[2~", kKeyIns},
      {"Del", "\x1b[3~", kKeyDel},
      {"Up", "\x1b[A", kKeyUp},
      {"Down", "\x1b[B", kKeyDown},
      {"Right", "\x1b[C", kKeyRight},
      {"Left", "\x1b[D", kKeyLeft},
      {"Up, cursor keys in application mode", "\x1bOA", kKeyUp},
      {"Left, cursor keys in application mode", "\x1bOD", kKeyLeft},
      {"Shift-Up is Up", "\x1b[1;2A", kKeyUp},
      {"Home", "\x1b[H", kKeyHome},
      {"End", "\x1b[F", kKeyEnd},
      {"Home, application mode", "\x1bOH", kKeyHome},
      {"End, application mode", "\x1bOF", kKeyEnd},
      {"PgUp", "\x1b[5~", kKeyPgUp},
      {"PgDn", "\x1b[6~", kKeyPgDn},
      {"Shift-Tab", "\x1b[Z", Ext(kScanShiftTab)},
      {"Alt-x by modifyOtherKeys", "\x1b[27;3;120~", Ext(kScanAltX)},
      {"Alt-x in the CSI u form", "\x1b[120;3u", Ext(kScanAltX)},
  };
  ExpectKeys(cases, std::size(cases));
}

// The console sends F1 to F5 with a second bracket. That bracket could itself end an ordinary ESC
// [ sequence, and a decoder that stopped there would hand on the A of F1 as a typed letter.
TEST(KeyDecoderTest, LinuxConsoleKeys) {
  static const Case cases[] = {
      {"Alt-B",
       "\x1b"
       "b",
       Ext(kScanAltB)},
      {"Alt-X",
       "\x1b"
       "x",
       Ext(kScanAltX)},
      {"Alt-1",
       "\x1b"
       "1",
       Ext(kScanAlt1)},
      {"F1", "\x1b[[A", Fn(1)},
      {"F2", "\x1b[[B", Fn(2)},
      {"F3", "\x1b[[C", Fn(3)},
      {"F4", "\x1b[[D", Fn(4)},
      {"F5", "\x1b[[E", Fn(5)},
      {"F6", "\x1b[17~", Fn(6)},
      {"F10", "\x1b[21~", Fn(10)},
      {"F11", "\x1b[23~", Ext(kScanF11)},
      // The console's own Shift-F1 and Shift-F2 are F11 and F12; Shift-F3
      // to Shift-F10 have codes of their own.
      {"Shift-F1 (the keymap's form)", "\x1b[1;2P", ShiftFn(1)},
      {"Shift-F3", "\x1b[25~", ShiftFn(3)},
      {"Shift-F4", "\x1b[26~", ShiftFn(4)},
      {"Shift-F5", "\x1b[28~", ShiftFn(5)},
      {"Shift-F6", "\x1b[29~", ShiftFn(6)},
      {"Shift-F7", "\x1b[31~", ShiftFn(7)},
      {"Shift-F8", "\x1b[32~", ShiftFn(8)},
      {"Shift-F9", "\x1b[33~", ShiftFn(9)},
      {"Shift-F10", "\x1b[34~", ShiftFn(10)},
      {"Home", "\x1b[1~", kKeyHome},
      {"End", "\x1b[4~", kKeyEnd},
      {"Ins", "\x1b[2~", kKeyIns},
      {"Del", "\x1b[3~", kKeyDel},
      {"PgUp", "\x1b[5~", kKeyPgUp},
      {"PgDn", "\x1b[6~", kKeyPgDn},
      {"Up", "\x1b[A", kKeyUp},
      {"Left", "\x1b[D", kKeyLeft},
  };
  ExpectKeys(cases, std::size(cases));
}

// rxvt keeps the number and puts the modifier in the last byte: ~ is plain, ^ Ctrl, $ Shift and @
// Ctrl with Shift. 25 alone is Shift-F3, so 25@ must come out as Ctrl-F3. An extra ESC in front
// adds Alt, and 0x9B is the scan code of Alt-Left.
TEST(KeyDecoderTest, TmuxAndRxvtForms) {
  static const Case cases[] = {
      {"tmux Home", "\x1b[1~", kKeyHome},
      {"tmux End", "\x1b[4~", kKeyEnd},
      {"rxvt Home", "\x1b[7~", kKeyHome},
      {"rxvt End", "\x1b[8~", kKeyEnd},
      {"rxvt F1", "\x1b[11~", Fn(1)},
      {"rxvt Ctrl-F1", "\x1b[11^", CtrlFn(1)},
      {"rxvt Ctrl-PgUp", "\x1b[5^", Ext(kScanCtrlPgUp)},
      {"rxvt Ctrl-Home", "\x1b[7^", Ext(kScanCtrlHome)},
      {"rxvt Ctrl-End", "\x1b[8^", Ext(kScanCtrlEnd)},
      {"rxvt Shift-Ins", "\x1b[2$", kKeyIns},
      {"rxvt Ctrl-Shift-F3", "\x1b[25@", CtrlFn(3)},
      {"rxvt Ctrl-Left", "\x1bOd", Ext(kScanCtrlLeft)},
      {"rxvt Ctrl-Right", "\x1bOc", Ext(kScanCtrlRight)},
      {"rxvt Shift-Up", "\x1b[a", kKeyUp},
      {"rxvt Alt-F1", "\x1b\x1b[11~", AltFn(1)},
      {"rxvt Alt-Left", "\x1b\x1b[D", Ext(0x9B)},
      {"old xterm Ctrl-F1", "\x1bO5P", CtrlFn(1)},
  };
  ExpectKeys(cases, std::size(cases));
}

// In the keypad sequences the last byte is the character plus 0x40: w (0x77) stands for 7 (0x37)
// and M (0x4D) for Enter (0x0D). The accented letters go from UTF-8 through Unicode to the code
// page: C3 A9 is U+00E9, which code page 437 has at 0x82.
TEST(KeyDecoderTest, PlainBytes) {
  static const Case cases[] = {
      {"letter", "a", 'a'},
      {"DEL is Backspace", "\x7f", kKeyBackspace},
      {"BS is Backspace", "\x08", kKeyBackspace},
      {"CR is Enter", "\r", kKeyEnter},
      {"LF is Enter", "\n", kKeyEnter},
      {"Tab", "\t", kKeyTab},
      {"Ctrl-Y", "\x19", 0x19},
      {"keypad 7 in application mode", "\x1bOw", '7'},
      {"keypad 0", "\x1bOp", '0'},
      {"keypad +", "\x1bOk", '+'},
      {"keypad -", "\x1bOm", '-'},
      {"keypad Enter", "\x1bOM", kKeyEnter},
      {"Alt-Backspace", "\x1b\x7f", Ext(0x0E)},
      // Typed letters of other alphabets, back to the code page.
      {"e acute", "\xc3\xa9", 0x82},
      {"sharp s", "\xc3\x9f", 0xE1},
      {"pound", "\xc2\xa3", 0x9C},
      // U+00E1 is what xterm sends for Alt-a without "meta sends escape";
      // it stays the letter it is, never a guessed Alt-A.
      {"a acute", "\xc3\xa1", 0xA0},
  };
  ExpectKeys(cases, std::size(cases));
}

// Sequences and plain characters follow each other without a gap, so each sequence must take
// exactly its own bytes and the order must be kept.
TEST(KeyDecoderTest, SeveralKeysInOneRead) {
  EXPECT_EQ(
      Decode("SP9\x1b[A\x1bx\r"),
      (std::vector<int>{'S', 'P', '9', kKeyUp, Ext(kScanAltX), kKeyEnter}));
}

TEST(KeyDecoderTest, SequenceSplitAcrossReads) {
  // The cuts fall after each kind of byte: the ESC, the bracket, a semicolon, a parameter, the O,
  // and the second ESC of an Alt form.
  static const char* const splits[][2] = {
      {"\x1b", "[1;5D"}, {"\x1b[", "1;5D"}, {"\x1b[1;", "5D"},
      {"\x1b[1;5", "D"}, {"\x1bO", "P"},    {"\x1b\x1b", "[D"},
  };
  for (const auto& split : splits) {
    KeyDecoder decoder;
    std::vector<int> keys;
    DecodeBytes(&decoder, split[0], &keys);
    EXPECT_TRUE(keys.empty()) << split[0];
    EXPECT_TRUE(DecoderWaiting(&decoder)) << split[0];
    DecodeBytes(&decoder, split[1], &keys);
    EXPECT_FALSE(DecoderWaiting(&decoder));
    // Only the number of keys is checked here, as the splits give different keys; the value is
    // checked once below, for Ctrl-Left.
    ASSERT_EQ(keys.size(), 1u) << split[0] << "|" << split[1];
  }
  KeyDecoder decoder;
  std::vector<int> keys;
  DecodeBytes(&decoder, "\x1b[1;", &keys);
  DecodeBytes(&decoder, "5D", &keys);
  EXPECT_EQ(keys, std::vector<int>{Ext(kScanCtrlLeft)});
}

TEST(KeyDecoderTest, Utf8SplitAcrossReads) {
  KeyDecoder decoder;
  std::vector<int> keys;
  DecodeBytes(&decoder, "x\xc3", &keys);
  // The x is handed on at once and does not wait for the half character behind it.
  EXPECT_EQ(keys, std::vector<int>{'x'});
  EXPECT_TRUE(DecoderWaiting(&decoder));
  DecodeBytes(&decoder, "\xa9", &keys);
  EXPECT_EQ(keys, (std::vector<int>{'x', 0x82}));
}

// The Polish table has to win over the code page: 437 does have a place for small o acute (0xA2),
// yet a plain o is expected. In the key reports 322 is U+0142, the l with stroke, and 260 is
// U+0104, the A with ogonek, sent with 2 for Shift.
TEST(KeyDecoderTest, PolishLettersAreTypedAsTheirBaseLetters) {
  // "Kraków, ul. Żółta 5" and every Polish letter, both cases.
  EXPECT_EQ(Decode("Krak\xc3\xb3w \xc5\xbb\xc3\xb3\xc5\x82ta"),
            (std::vector<int>{'K', 'r', 'a', 'k', 'o', 'w', ' ', 'Z', 'o', 'l',
                              't', 'a'}));
  std::vector<int> letters = Decode(
      "\xc4\x85\xc4\x87\xc4\x99\xc5\x82\xc5\x84\xc3\xb3\xc5\x9b"
      "\xc5\xba\xc5\xbc\xc4\x84\xc4\x86\xc4\x98\xc5\x81\xc5\x83"
      "\xc3\x93\xc5\x9a\xc5\xb9\xc5\xbb");
  std::string text(letters.begin(), letters.end());
  EXPECT_EQ(text, "acelnoszzACELNOSZZ");
  // The same through the unambiguous key reports.
  EXPECT_EQ(Decode("\x1b[322u\x1b[27;2;260~"), (std::vector<int>{'l', 'A'}));
}

TEST(KeyDecoderTest, CharactersWithoutAPlaceAreReportedForTheBell) {
  // Code page 437 letters stay as they are; the rest cannot be typed and is
  // announced so that the editor can refuse it audibly.
  EXPECT_EQ(Decode("\xc3\xa9"), std::vector<int>{0x82});
  // One key for each character, not for each byte: eight bytes make three keys. The smiling face
  // is the glyph of code 1 in code page 437, but as a key 1 is Ctrl-A, so it is refused too.
  EXPECT_EQ(
      Decode("\xe2\x82\xac\xe2\x98\xba\xd0\x96"),
      (std::vector<int>{kKeyUnknownChar, kKeyUnknownChar, kKeyUnknownChar}));
}

TEST(KeyDecoderTest, TimeoutEndsWhatIsPending) {
  // These run in the classic encoding, where ESC and a character mean Alt; that is why ESC [ ends
  // as Alt-[ and not as Esc and a bracket.
  static const struct {
    const char* bytes;
    std::vector<int> keys;
  } cases[] = {
      {"\x1b", {kKeyEsc}},    {"\x1b\x1b", {kKeyEsc, kKeyEsc}},
      {"\x1bO", {Ext(0x18)}},  // Alt-O with Caps Lock on
      {"\x1b[", {Ext(0x1A)}},  // Alt-[
      {"\x1b[1;5", {}},        // an unfinished sequence is dropped
      {"\xc3", {}},            // half a character too
  };
  for (const auto& c : cases) {
    KeyDecoder decoder;
    std::vector<int> keys;
    DecodeBytes(&decoder, c.bytes, &keys);
    EXPECT_TRUE(keys.empty()) << c.bytes;
    // DecoderTimeout is meant to be called only while the decoder waits, so the test stops here if
    // it does not.
    ASSERT_TRUE(DecoderWaiting(&decoder)) << c.bytes;
    DecoderTimeout(&decoder, &keys);
    EXPECT_EQ(keys, c.keys) << c.bytes;
    // Were anything left pending, the next key typed would be joined to the old fragment.
    EXPECT_FALSE(DecoderWaiting(&decoder));
  }
}

// Bytes read one by one in unambiguous mode, each read timing out the way
// the terminal's poll does when stop_each is set.
std::vector<int> DecodeUnambiguous(const std::vector<std::string>& reads,
                                   bool time_out_between) {
  KeyDecoder decoder;
  // Set by hand, as if the terminal had agreed to report Alt keys as sequences of their own.
  decoder.unambiguous = true;
  std::vector<int> keys;
  for (const std::string& bytes : reads) {
    DecodeBytes(&decoder, bytes, &keys);
    // The wait is only played: DecoderTimeout is called directly and no time passes.
    if (time_out_between && DecoderWaiting(&decoder))
      DecoderTimeout(&decoder, &keys);
  }
  // No more bytes will come, so a trailing ESC or ESC O is settled here; otherwise its keys would
  // be missing from the result.
  if (DecoderWaiting(&decoder))
    DecoderTimeout(&decoder, &keys);
  return keys;
}

TEST(KeyDecoderTest, UnambiguousReportsMakeEscAlwaysEsc) {
  // In the kitty form 67 is 1 plus Alt (2) plus Caps Lock (64), which must still give Alt-W. ESC O
  // stays open even in this mode: with P it is F1, with K it is Esc and two letters, so the next
  // byte or the timeout has to decide. The last case sends three reports but expects two keys,
  // since Ctrl-Space gives none.
  static const struct {
    const char* what;
    std::vector<std::string> reads;
    bool time_out_between;
    std::vector<int> keys;
  } cases[] = {
      // The faults as they were found: Esc then w 20 ms later, Esc then 7.
      {"Esc then w in one read", {"\x1bw"}, false, {kKeyEsc, 'w'}},
      {"Esc then 7", {"\x1b", "7"}, false, {kKeyEsc, '7'}},
      {"Alt-W from xterm", {"\x1b[27;3;119~"}, false, {Ext(kScanAltW)}},
      {"Alt-W from kitty", {"\x1b[119;3u"}, false, {Ext(kScanAltW)}},
      {"Alt-W with Caps Lock from kitty",
       {"\x1b[119;67u"},
       false,
       {Ext(kScanAltW)}},
      {"Esc from kitty", {"\x1b[27u"}, false, {kKeyEsc}},
      {"kitty's keypad: 5, 9, +, Enter, Home",
       {"\x1b[57404u\x1b[57408u\x1b[57413u\x1b[57414u\x1b[57423u"},
       false,
       {'5', '9', '+', kKeyEnter, kKeyHome}},
      {"F1 and arrows stay keys",
       {"\x1bOP\x1b[A\x1b[1;5D"},
       false,
       {Fn(1), kKeyUp, Ext(kScanCtrlLeft)}},
      {"Esc then a call beginning with O",
       {"\x1b", "OK1"},
       false,
       {kKeyEsc, 'O', 'K', '1'}},
      {"Esc then O, then the wait", {"\x1bO"}, true, {kKeyEsc, 'O'}},
      {"Esc then O1", {"\x1bO1"}, false, {kKeyEsc, 'O', '1'}},
      {"Esc then [", {"\x1b["}, false, {kKeyEsc, '['}},
      {"Esc twice", {"\x1b\x1b"}, false, {kKeyEsc, kKeyEsc}},
      {"xterm's Shift-A, Ctrl-A and Ctrl-Space",
       {"\x1b[27;2;65~\x1b[27;5;97~\x1b[27;5;32~"},
       false,
       {'A', 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeUnambiguous(c.reads, c.time_out_between), c.keys) << c.what;
  }
  // The classic encoding keeps reading ESC w as Alt-W.
  EXPECT_EQ(Decode("\x1bw"), std::vector<int>{Ext(kScanAltW)});
}

// After two ESCs the third byte decides: a bracket can begin an rxvt Alt key, as in Alt-Left
// above, while a letter leaves the first ESC as a key and belongs to the second.
TEST(KeyDecoderTest, EscTwiceThenLetterIsEscThenAlt) {
  EXPECT_EQ(Decode("\x1b\x1bx"), (std::vector<int>{kKeyEsc, Ext(kScanAltX)}));
}

TEST(KeyDecoderTest, UnknownSequencesAreSwallowed) {
  // Strings rather than char pointers, as the last entry is a single NUL byte, which a pointer
  // would show as empty.
  static const std::string swallowed[] = {
      "\x1b[99~",            // no such key
      "\x1b[200~",           // start of a bracketed paste
      "\x1b[?1;2c",          // a device attributes reply
      "\x1b[>41;379;0c",     // late replies to the start-up questions
      "\x1b[8;24;80t",       //   the size
      "\x1b[>4;2m",          //   xterm's modifyOtherKeys
      "\x1b[?1u",            //   the kitty keyboard flags
      "\x1b[1:5D",           // sub-parameters
      "\x1b[[Z",             // Linux console, no F-key
      "\x1bOz",              // SS3 with an unknown final
      "\x1b\x01",            // Alt-Ctrl-A has no PC key
      "\x1b\xc3\xa9",        // nor Alt with a non-ASCII letter
      "\xff",                // a stray 8-bit byte
      std::string(1, '\0'),  // Ctrl-Space
  };
  // The z shows where the swallowing ends. A decoder that stopped too early would give the tail as
  // keys, such as a t after the size reply, and one that went too far would lose the z.
  for (const std::string& s : swallowed) {
    // The message leaves out the first byte, mostly an ESC that would act on the terminal showing
    // it. For a one-byte entry substr(1) is empty; an empty entry would throw.
    EXPECT_EQ(Decode(s + "z"), std::vector<int>{'z'})
        << "after " << s.substr(1);
  }
  // Broken UTF-8 loses its lead byte only.
  EXPECT_EQ(Decode("\xc3(z"), (std::vector<int>{'(', 'z'}));
}

TEST(KeyDecoderTest, BrokenSequenceKeepsTheNextKey) {
  // A sequence cut off by a new ESC: the fragment goes, the next key stays.
  EXPECT_EQ(Decode("\x1b[1;\x1b[B"), std::vector<int>{kKeyDown});
  // Garbage that never ends does not hold the decoder.
  std::string garbage = "\x1b[" + std::string(40, '1');
  KeyDecoder decoder;
  std::vector<int> keys;
  DecodeBytes(&decoder, garbage, &keys);
  // The garbage is 42 bytes long with no final byte. What it turns into is left open; the test
  // asks only that the decoder is free again and that the x typed after it arrives.
  DecodeBytes(&decoder, "~x", &keys);
  EXPECT_FALSE(DecoderWaiting(&decoder));
  // back() on an empty vector is undefined, so the test must stop here if there are no keys.
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.back(), 'x');
}

}  // namespace

namespace {

// The strings docs/linux-console.map gives the Linux console's keys, each
// under its modifiers and keycode.
std::map<std::string, std::string> ConsoleKeymapBindings() {
  // The root is what stands before the last /src/ in this file's path as the compiler was given
  // it: /a/src/platform/key_decoder_test.cpp leads to /a/docs/linux-console.map. Without /src/ in
  // the path the keymap is not found and the check after opening fails.
  std::string path(__FILE__);
  path = path.substr(0, path.rfind("/src/")) + "/docs/linux-console.map";
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  // strings goes from a string's name to its bytes, bindings from modifiers and keycode to bytes.
  // A name is looked up as soon as its binding is read, so the keymap must define a string above
  // the lines that use it.
  std::map<std::string, std::string> strings, bindings;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#')
      continue;
    size_t eq = line.find(" = ");
    if (eq == std::string::npos)
      continue;
    std::string left = line.substr(0, eq), right = line.substr(eq + 3);
    if (left.rfind("string ", 0) == 0) {
      // Takes off the quotes around the text. Below, the first \033, four characters in the file,
      // becomes one ESC byte; later ones would stay as text, so each string may hold only one.
      std::string text = right.substr(1, right.size() - 2);
      size_t esc = text.find("\\033");
      if (esc != std::string::npos)
        text.replace(esc, 4, "\x1b");
      strings[left.substr(7)] = text;
    } else {
      // A line for the Caps Lock state goes under the same name as the plain one: "ctrll shift
      // keycode 59" becomes "shift keycode 59", and the two can be compared.
      if (left.rfind("ctrll ", 0) == 0)
        left = left.substr(6);
      std::string& bound = bindings[left];
      // With Caps Lock on or off, the key must send the same.
      EXPECT_TRUE(bound.empty() || bound == strings[right]) << line;
      bound = strings[right];
    }
  }
  return bindings;
}

TEST(KeyDecoderTest, LinuxConsoleKeymapSendsWhatTheDecoderKnows) {
  // Keycodes 59 to 68 are F1 to F10, so 66 is F8.
  static const struct {
    const char* binding;
    int key;
  } cases[] = {
      {"shift keycode 59", ShiftFn(1)},
      {"shift keycode 60", ShiftFn(2)},
      {"control keycode 59", CtrlFn(1)},
      {"control keycode 60", CtrlFn(2)},
      {"control keycode 61", CtrlFn(3)},
      {"control keycode 62", CtrlFn(4)},
      {"alt keycode 59", AltFn(1)},
      {"alt keycode 60", AltFn(2)},
      {"alt keycode 61", AltFn(3)},
      {"alt keycode 62", AltFn(4)},
      {"alt keycode 63", AltFn(5)},
      {"alt keycode 66", AltFn(8)},
      {"control keycode 105", Ext(kScanCtrlLeft)},
      {"control keycode 106", Ext(kScanCtrlRight)},
      {"control keycode 102", Ext(kScanCtrlHome)},
      {"control keycode 107", Ext(kScanCtrlEnd)},
      {"control keycode 104", Ext(kScanCtrlPgUp)},
      {"control keycode 109", Ext(kScanCtrlPgDn)},
  };
  std::map<std::string, std::string> bindings = ConsoleKeymapBindings();
  // With the loop below this makes the two sets equal: a key newly bound in the keymap fails here
  // until it has a case.
  EXPECT_EQ(bindings.size(), std::size(cases));
  for (const auto& c : cases) {
    // Checked before the lookup, because operator[] would quietly add an empty string for a
    // missing binding.
    ASSERT_TRUE(bindings.count(c.binding)) << c.binding;
    EXPECT_EQ(Decode(bindings[c.binding]), std::vector<int>{c.key})
        << c.binding;
  }
}

}  // namespace
