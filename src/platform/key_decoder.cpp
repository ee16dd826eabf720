#include "platform/key_decoder.h"

#include <cstdint>
#include <cstring>
#include <iterator>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace {

constexpr char kEscByte = 0x1B;
// A sequence longer than this without its final byte is garbage.
constexpr size_t kMaxSequence = 32;

// Modifier bits of xterm's parameter, which is 1 + these bits.
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;
constexpr int kMeta = 8;

// The keys that have scan codes of their own with Shift, Ctrl and Alt.
enum NamedKey {
  kNamedUp,
  kNamedDown,
  kNamedRight,
  kNamedLeft,
  kNamedHome,
  kNamedEnd,
  kNamedPgUp,
  kNamedPgDn,
  kNamedIns,
  kNamedDel,
  kNamedF1,
  kNamedF11 = kNamedF1 + 10,
  kNamedF12,
  kNamedCount
};

struct ScanSet {
  uint8_t plain, shift, ctrl, alt;
};

// The enhanced PC keyboard's scan codes. Shift leaves the cursor keys as
// they are (the BIOS reports Shift in the flags only).
constexpr ScanSet kScans[kNamedCount] = {
    {0x48, 0x48, 0x8D, 0x98}, {0x50, 0x50, 0x91, 0xA0},
    {0x4D, 0x4D, 0x74, 0x9D}, {0x4B, 0x4B, 0x73, 0x9B},
    {0x47, 0x47, 0x77, 0x97}, {0x4F, 0x4F, 0x75, 0x9F},
    {0x49, 0x49, 0x84, 0x99}, {0x51, 0x51, 0x76, 0xA1},
    {0x52, 0x52, 0x92, 0xA2}, {0x53, 0x53, 0x93, 0xA3},
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69},
    {0x3D, 0x56, 0x60, 0x6A}, {0x3E, 0x57, 0x61, 0x6B},
    {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F},
    {0x43, 0x5C, 0x66, 0x70}, {0x44, 0x5D, 0x67, 0x71},
    {0x85, 0x87, 0x89, 0x8B}, {0x86, 0x88, 0x8A, 0x8C},
};

constexpr int kScanAltBackspace = 0x0E;
constexpr int kScanAltEnter = 0x1C;
constexpr int kScanAltTab = 0xA5;
constexpr int kScanAltEsc = 0x01;

int Named(int named, int mods) {
  const ScanSet& s = kScans[named];
  int scan = s.plain;
  if (mods & (kAlt | kMeta)) {
    scan = s.alt;
  } else if (mods & kCtrl) {
    scan = s.ctrl;
  } else if (mods & kShift) {
    scan = s.shift;
  }
  return ExtendedKey(scan);
}

// The Alt form of an ordinary key: letters by the key's place on the PC
// keyboard, whatever their case, since Caps Lock stays on in SSB.
int AltOf(int c) {
  struct Row {
    const char* keys;
    int first_scan;
  };
  static constexpr Row kRows[] = {
      {"qwertyuiop[]", 0x10}, {"asdfghjkl;'`", 0x1E}, {"\\zxcvbnm,./", 0x2B}};
  if (c >= 'A' && c <= 'Z')
    c += 'a' - 'A';
  if (c >= '1' && c <= '9')
    return ExtendedKey(kScanAlt1 + c - '1');
  switch (c) {
    case '0':
      return ExtendedKey(kScanAlt1 + 9);
    case '-':
      return ExtendedKey(0x82);
    case '=':
      return ExtendedKey(0x83);
    case kKeyBackspace:
      return ExtendedKey(kScanAltBackspace);
    case kKeyEnter:
      return ExtendedKey(kScanAltEnter);
    case kKeyTab:
      return ExtendedKey(kScanAltTab);
    case kKeyEsc:
      return ExtendedKey(kScanAltEsc);
  }
  if (c <= 0 || c >= 0x80)
    return 0;
  for (const Row& row : kRows) {
    const char* at = std::strchr(row.keys, c);
    if (at)
      return ExtendedKey(row.first_scan + static_cast<int>(at - row.keys));
  }
  return 0;
}

// A single byte below 0x80 outside any sequence.
int PlainByte(int b) {
  switch (b) {
    case 0x7F:
    case 0x08:
      return kKeyBackspace;
    case 0x0A:
    case 0x0D:
      return kKeyEnter;
  }
  return b;  // NUL (Ctrl-Space) gives 0, which is no key
}

// A typed character beyond ASCII: Polish letters as their base letters,
// the rest of code page 437 as its byte, anything else as the unknown
// character that the editors refuse audibly.
int TypedChar(char32_t cp) {
  if (cp < 0x80)
    return 0;  // an overlong form of ASCII, garbage
  if (char base = PolishBaseLetter(cp))
    return base;
  int pc = UnicodeToCp437(cp);
  return pc >= 0x80 ? pc : kKeyUnknownChar;
}

// A character reported by code point with modifiers (xterm's
// modifyOtherKeys and the CSI u form).
int ModifiedChar(int c, int mods) {
  if (c <= 0 || c > 0x10FFFF)
    return 0;
  if (c < 0x80)
    c = PlainByte(c);
  if (mods & (kAlt | kMeta))
    return AltOf(c);
  if (mods & kCtrl) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
      return c & 0x1F;
    if (c == ' ')
      return 0;  // NUL in the classic encoding, no key
    return c < 0x80 ? c : 0;
  }
  if (c == kKeyTab && (mods & kShift))
    return ExtendedKey(kScanShiftTab);
  if (c < 0x80)
    return c;
  return TypedChar(static_cast<char32_t>(c));
}

// Splits "n;m;..." into up to max numbers, empty ones 0. Returns the count,
// or -1 for sub-parameters, private markers or absurd values.
int ParseParams(std::string_view text, int* out, int max) {
  int n = 0;
  int value = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ';') {
      if (n == max)
        return -1;
      out[n++] = value;
      value = 0;
    } else if (text[i] >= '0' && text[i] <= '9') {
      value = value * 10 + (text[i] - '0');
      if (value > 0x10FFFF)
        return -1;
    } else {
      return -1;
    }
  }
  return n;
}

// The modifier bits of an xterm parameter 1 + bits; 0 or 1 is none.
int ModsOf(int param) {
  // The kitty protocol adds Caps Lock (64) and Num Lock (128), which say
  // nothing about the key.
  return param > 1 ? (param - 1) & 0x3F : 0;
}

int TildeKey(const int* p, int n, int mods) {
  if (p[0] == 27 && n >= 3)
    return ModifiedChar(p[2], mods);
  switch (p[0]) {
    case 1:
    case 7:
      return Named(kNamedHome, mods);
    case 2:
      return Named(kNamedIns, mods);
    case 3:
      return Named(kNamedDel, mods);
    case 4:
    case 8:
      return Named(kNamedEnd, mods);
    case 5:
      return Named(kNamedPgUp, mods);
    case 6:
      return Named(kNamedPgDn, mods);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return Named(kNamedF1 + p[0] - 11, mods);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return Named(kNamedF1 + 5 + p[0] - 17, mods);
    case 23:
      return Named(kNamedF11, mods);
    case 24:
      return Named(kNamedF12, mods);
    // The Linux console's and rxvt's Shift-F3 to Shift-F10.
    case 25:
    case 26:
      return Named(kNamedF1 + 2 + p[0] - 25, mods | kShift);
    case 28:
    case 29:
      return Named(kNamedF1 + 4 + p[0] - 28, mods | kShift);
    case 31:
    case 32:
    case 33:
    case 34:
      return Named(kNamedF1 + 6 + p[0] - 31, mods | kShift);
  }
  return 0;
}

// Cursor, Home, End and F1-F4 by the final letter of CSI and SS3 forms.
int LetterKey(char final, int mods) {
  switch (final) {
    case 'A':
      return Named(kNamedUp, mods);
    case 'B':
      return Named(kNamedDown, mods);
    case 'C':
      return Named(kNamedRight, mods);
    case 'D':
      return Named(kNamedLeft, mods);
    case 'H':
      return Named(kNamedHome, mods);
    case 'F':
      return Named(kNamedEnd, mods);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return Named(kNamedF1 + final - 'P', mods);
  }
  return 0;
}

// The kitty keyboard protocol reports the keypad's keys with numbers of
// their own: digits and operators as the characters the PC's keypad gives
// (Num Lock on), the rest as the keys they stand for.
int KittyKeypadKey(int code, int mods) {
  constexpr int kKittyKp0 = 57399;
  static constexpr char kChars[] = "0123456789./*-+\r=,";
  static constexpr int kNamed[] = {
      kNamedLeft, kNamedRight, kNamedUp,  kNamedDown, kNamedPgUp,
      kNamedPgDn, kNamedHome,  kNamedEnd, kNamedIns,  kNamedDel};
  int i = code - kKittyKp0;
  if (i >= 0 && i < static_cast<int>(sizeof kChars) - 1)
    return ModifiedChar(kChars[i], mods);
  i -= static_cast<int>(sizeof kChars) - 1;
  if (i >= 0 && i < static_cast<int>(std::size(kNamed)))
    return Named(kNamed[i], mods);
  return -1;  // not the keypad
}

int CsiKey(std::string_view params, char final, int mods) {
  int p[4] = {0, 0, 0, 0};
  int n = ParseParams(params, p, 4);
  if (n < 0)
    return 0;
  if (n >= 2)
    mods |= ModsOf(p[1]);
  switch (final) {
    case '~':
      return TildeKey(p, n, mods);
    case '^':
      return TildeKey(p, n, mods | kCtrl);  // rxvt
    case '$':
      return TildeKey(p, n, mods | kShift);  // rxvt
    case '@':
      return TildeKey(p, n, mods | kCtrl | kShift);  // rxvt
    case 'u': {
      int keypad = KittyKeypadKey(p[0], mods);
      if (keypad >= 0)
        return keypad;
      // The protocol's other functional keys (media, F13 and up) have no
      // PC key.
      if (p[0] >= 0xE000 && p[0] <= 0xF8FF)
        return 0;
      return ModifiedChar(p[0], mods);
    }
    case 'Z':
      return ExtendedKey(kScanShiftTab);
    case 'a':
    case 'b':
    case 'c':
    case 'd':  // rxvt's Shift-arrows
      return LetterKey(static_cast<char>(final - 'a' + 'A'), mods | kShift);
  }
  return LetterKey(final, mods);
}

int Ss3Key(std::string_view params, char final, int mods) {
  int p[2] = {0, 0};
  int n = ParseParams(params, p, 2);
  if (n < 0)
    return 0;
  mods |= ModsOf(p[n - 1]);
  if (final >= 'p' && final <= 'y')
    return '0' + final - 'p';
  switch (final) {
    case 'k':
      return '+';
    case 'm':
      return '-';
    case 'j':
      return '*';
    case 'o':
      return '/';
    case 'n':
      return '.';
    case 'l':
      return ',';
    case 'X':
      return '=';
    case 'M':
      return kKeyEnter;
    case 'I':
      return kKeyTab;
    case 'a':
    case 'b':
    case 'c':
    case 'd':  // rxvt's Ctrl-arrows
      return LetterKey(static_cast<char>(final - 'a' + 'A'), mods | kCtrl);
  }
  return LetterKey(final, mods);
}

struct Step {
  size_t used;  // bytes taken, at least 1
  int key;      // 0: nothing to deliver
};

bool ParseKey(std::string_view s, bool final, bool unambiguous, Step* step);

bool IsFinal(uint8_t b) {
  return b >= 0x40 && b <= 0x7E;
}

// CSI: s[start] follows "ESC [". When no final byte comes, a bare "ESC ["
// was Alt-[.
bool ParseCsi(std::string_view s, size_t start, int mods, bool final,
              Step* step) {
  if (start >= s.size()) {
    if (!final)
      return false;
    *step = {start, AltOf('[')};
    return true;
  }
  if (s[start] == '[') {  // the Linux console's F1 to F5
    if (start + 1 >= s.size()) {
      if (!final)
        return false;
      *step = {start + 1, 0};
      return true;
    }
    uint8_t f = s[start + 1];
    if (f >= 'A' && f <= 'E') {
      *step = {start + 2, Named(kNamedF1 + f - 'A', mods)};
    } else {
      *step = {IsFinal(f) ? start + 2 : start + 1, 0};
    }
    return true;
  }
  size_t j = start;
  while (j < s.size() && j - start < kMaxSequence) {
    uint8_t b = s[j];
    if (b == '$' || b < 0x20 || b > 0x3F)
      break;  // rxvt ends with '$'
    ++j;
  }
  if (j >= s.size() || j - start >= kMaxSequence) {
    if (!final && j - start < kMaxSequence)
      return false;
    *step = {j, 0};
    return true;
  }
  uint8_t f = s[j];
  if (f != '$' && !IsFinal(f)) {  // broken off: drop what came so far
    *step = {j, 0};
    return true;
  }
  std::string_view params = s.substr(start, j - start);
  int key = 0;
  if (params.find_first_of(" !\"#%&'()*+,-./<=>?") == std::string_view::npos) {
    key = CsiKey(params, static_cast<char>(f), mods);
  }
  *step = {j + 1, key};
  return true;
}

// SS3: s[start] follows "ESC O". Without a final byte, "ESC O" was Alt-O
// (typed with Caps Lock on).
bool ParseSs3(std::string_view s, size_t start, int mods, bool final,
              Step* step) {
  size_t j = start;
  while (j < s.size() && j - start < 8 &&
         ((s[j] >= '0' && s[j] <= '9') || s[j] == ';')) {
    ++j;
  }
  if (j >= s.size() && !final)
    return false;
  if (j >= s.size() || !IsFinal(s[j])) {
    *step = {j, j == start ? AltOf('O') : 0};
    return true;
  }
  *step = {j + 1, Ss3Key(s.substr(start, j - start), s[j], mods)};
  return true;
}

// With unambiguous key reports every Alt key is a sequence of its own, so
// an ESC that does not begin a complete key sequence is the Esc key, and
// what follows it is typed.
bool ParseEscapeUnambiguous(std::string_view s, bool final, Step* step) {
  Step inner;
  if (s[1] == '[') {
    if (!ParseCsi(s, 2, 0, final, &inner))
      return false;
    *step = inner.used > 2 ? inner : Step{1, kKeyEsc};
    return true;
  }
  if (s[1] == 'O') {
    if (!ParseSs3(s, 2, 0, final, &inner))
      return false;
    *step = inner.key != 0 && inner.used > 2 ? inner : Step{1, kKeyEsc};
    return true;
  }
  *step = {1, kKeyEsc};
  return true;
}

bool ParseEscape(std::string_view s, bool final, bool unambiguous, Step* step) {
  if (s.size() < 2) {
    if (!final)
      return false;
    *step = {1, kKeyEsc};
    return true;
  }
  if (unambiguous)
    return ParseEscapeUnambiguous(s, final, step);
  if (s[1] == '[')
    return ParseCsi(s, 2, 0, final, step);
  if (s[1] == 'O')
    return ParseSs3(s, 2, 0, final, step);
  if (s[1] == kEscByte) {  // rxvt's Alt + a sequence, or Esc twice
    if (s.size() < 3 && !final)
      return false;
    if (s.size() >= 3 && s[2] == '[')
      return ParseCsi(s, 3, kAlt, final, step);
    if (s.size() >= 3 && s[2] == 'O')
      return ParseSs3(s, 3, kAlt, final, step);
    *step = {1, kKeyEsc};  // the second ESC starts afresh
    return true;
  }
  Step inner;
  if (!ParseKey(s.substr(1), final, false, &inner))
    return false;
  *step = {1 + inner.used, AltOf(inner.key)};
  return true;
}

bool ParseUtf8(std::string_view s, bool final, Step* step) {
  uint8_t lead = s[0];
  size_t len;
  char32_t cp;
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3, cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4, cp = lead & 0x07;
  } else {
    *step = {1, 0};  // a stray byte (8-bit meta, or a broken sequence)
    return true;
  }
  for (size_t k = 1; k < len; ++k) {
    if (k >= s.size()) {
      if (!final)
        return false;
      *step = {k, 0};
      return true;
    }
    uint8_t b = s[k];
    if ((b & 0xC0) != 0x80) {
      *step = {k, 0};
      return true;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  *step = {len, TypedChar(cp)};
  return true;
}

// One key from the start of s. Returns false when s is the incomplete start
// of a sequence that more bytes may finish; with final set it never does.
bool ParseKey(std::string_view s, bool final, bool unambiguous, Step* step) {
  uint8_t b = s[0];
  if (b == kEscByte)
    return ParseEscape(s, final, unambiguous, step);
  if (b >= 0x80)
    return ParseUtf8(s, final, step);
  *step = {1, PlainByte(b)};
  return true;
}

void Drain(KeyDecoder* decoder, bool final, std::vector<int>* keys) {
  std::string_view s = decoder->pending;
  size_t pos = 0;
  while (pos < s.size()) {
    Step step;
    if (!ParseKey(s.substr(pos), final, decoder->unambiguous, &step))
      break;
    if (step.key != 0)
      keys->push_back(step.key);
    pos += step.used;
  }
  decoder->pending.erase(0, pos);
}

}  // namespace

void DecoderReset(KeyDecoder* decoder) {
  decoder->pending.clear();
  decoder->unambiguous = false;
}

void DecodeBytes(KeyDecoder* decoder, std::string_view bytes,
                 std::vector<int>* keys) {
  decoder->pending.append(bytes);
  Drain(decoder, false, keys);
}

bool DecoderWaiting(const KeyDecoder* decoder) {
  return !decoder->pending.empty();
}

void DecoderTimeout(KeyDecoder* decoder, std::vector<int>* keys) {
  Drain(decoder, true, keys);
}
