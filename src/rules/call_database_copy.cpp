#include "rules/call_database_copy.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kFreeSlot = UINT32_MAX;
constexpr uint32_t kChainEnd = UINT32_MAX - 1;
constexpr size_t kKey = kDatabaseKeyLength;

uint64_t KeyBits(const char* p) {
  uint64_t bits;
  std::memcpy(&bits, p, sizeof bits);
  return bits;
}

// The shape of every key a call gives: at least one character that is no
// blank, then blanks only. Only such texts are indexed; a line holds few of
// them (SP9ABD  KR: one), where any 8 characters would be many.
bool KeyShaped(const char* p) {
  if (p[0] == ' ')
    return false;
  size_t i = 1;
  while (i < kKey && p[i] != ' ')
    ++i;
  while (i < kKey && p[i] == ' ')
    ++i;
  return i == kKey;
}

size_t SlotOf(const DatabaseCopy& copy, uint64_t key) {
  size_t mask = copy.slots.size() - 1;
  // Calls differ mostly in their last characters, the high bytes here: the
  // mix carries every bit into the low ones the mask keeps.
  uint64_t h = key;
  h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
  h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
  h ^= h >> 31;
  size_t slot = static_cast<size_t>(h) & mask;
  while (copy.slots[slot].head != kFreeSlot && copy.slots[slot].key != key)
    slot = (slot + 1) & mask;
  return slot;
}

void MakeSlots(DatabaseCopy* copy, size_t wanted) {
  size_t size = 1024;
  while (size < wanted * 2)
    size *= 2;
  std::vector<DatabaseCopy::Slot> old(size, {0, kFreeSlot});
  copy->slots.swap(old);
  for (const DatabaseCopy::Slot& taken : old) {
    if (taken.head != kFreeSlot)
      copy->slots[SlotOf(*copy, taken.key)] = taken;
  }
}

void AddOccurrence(DatabaseCopy* copy, uint64_t key, uint32_t line) {
  if ((copy->used_slots + 1) * 2 > copy->slots.size())
    MakeSlots(copy, copy->used_slots * 2 + 1);
  size_t slot = SlotOf(*copy, key);
  DatabaseCopy::Slot& taken = copy->slots[slot];
  uint32_t previous = taken.head;
  if (previous == kFreeSlot) {
    ++copy->used_slots;
    taken.key = key;
    previous = kChainEnd;
  }
  taken.head = static_cast<uint32_t>(copy->occurrences.size());
  copy->occurrences.push_back({line, previous});
}

// The line's keys, at every column where one fits.
void IndexLine(DatabaseCopy* copy, uint32_t line) {
  const char* text = copy->data.data() + copy->line_start[line];
  size_t length = copy->line_length[line];
  for (size_t at = 0; at + kKey <= length; ++at) {
    if (KeyShaped(text + at))
      AddOccurrence(copy, KeyBits(text + at), line);
  }
}

// Takes the last line out again: its occurrences are the latest of their
// chains, added last.
void DropLastLine(DatabaseCopy* copy) {
  uint32_t line = static_cast<uint32_t>(copy->line_start.size() - 1);
  while (!copy->occurrences.empty() && copy->occurrences.back().line == line) {
    const DatabaseCopy::Occurrence& last = copy->occurrences.back();
    uint32_t id = static_cast<uint32_t>(copy->occurrences.size() - 1);
    // Its slot is the one whose chain it heads.
    const char* text = copy->data.data() + copy->line_start[line];
    for (size_t at = 0; at + kKey <= copy->line_length[line]; ++at) {
      size_t slot = SlotOf(*copy, KeyBits(text + at));
      if (copy->slots[slot].head == id) {
        copy->slots[slot].head = last.previous;
        break;
      }
    }
    copy->occurrences.pop_back();
  }
  copy->line_start.pop_back();
  copy->line_length.pop_back();
}

// Splits and indexes the visible text from `pos`, which starts a line.
void SplitFrom(DatabaseCopy* copy, size_t pos) {
  const char* text = copy->data.data();
  size_t size = copy->visible;
  while (pos < size) {
    size_t end = pos;
    while (end < size && text[end] != '\n' && text[end] != '\r')
      ++end;
    copy->line_start.push_back(static_cast<uint32_t>(pos));
    copy->line_length.push_back(
        static_cast<uint8_t>(std::min<size_t>(end - pos, kLookupLineLength)));
    IndexLine(copy, static_cast<uint32_t>(copy->line_start.size() - 1));
    pos = end + 1;
    if (end + 1 < size && text[end] == '\r' && text[end + 1] == '\n')
      ++pos;
  }
  copy->last_line_open =
      size > 0 && text[size - 1] != '\n' && text[size - 1] != '\r';
}

size_t VisibleFrom(const std::string& data, size_t from) {
  size_t end = data.find('\x1a', from);
  return end == std::string::npos ? data.size() : end;
}

}  // namespace

void FillDatabaseCopy(DatabaseCopy* copy, std::string data) {
  *copy = DatabaseCopy{};
  copy->data = std::move(data);
  copy->visible = VisibleFrom(copy->data, 0);
  // Most lines are a call, blanks, two letters and CR LF.
  size_t lines = copy->visible / 10 + 16;
  copy->line_start.reserve(lines);
  copy->line_length.reserve(lines);
  copy->occurrences.reserve(lines);
  MakeSlots(copy, lines);
  SplitFrom(copy, 0);
}

void AppendToDatabaseCopy(DatabaseCopy* copy, std::string_view bytes) {
  size_t old_end = copy->visible;
  bool after_cr = old_end > 0 && copy->data[old_end - 1] == '\r';
  copy->data.resize(old_end);
  copy->data.append(bytes);
  copy->visible = VisibleFrom(copy->data, old_end);
  size_t from = old_end;
  if (copy->last_line_open) {
    // The new bytes continue that line.
    from = copy->line_start.back();
    DropLastLine(copy);
  } else if (after_cr && from < copy->visible && copy->data[from] == '\n') {
    ++from;  // CR then LF is one line end, however it was written
  }
  SplitFrom(copy, from);
}

std::string_view DatabaseCopyLine(const DatabaseCopy& copy, size_t i,
                                  size_t length) {
  return std::string_view(copy.data).substr(
      copy.line_start[i], std::min<size_t>(copy.line_length[i], length));
}

void FindInDatabaseCopy(const DatabaseCopy& copy, std::string_view key,
                        std::vector<uint32_t>* lines) {
  lines->clear();
  if (key.size() != kKey || !KeyShaped(key.data())) {
    for (size_t i = 0; i < copy.line_start.size(); ++i) {
      if (DatabaseCopyLine(copy, i, kLookupLineLength).find(key) !=
          std::string_view::npos)
        lines->push_back(static_cast<uint32_t>(i));
    }
    return;
  }
  if (copy.slots.empty())
    return;
  size_t slot = SlotOf(copy, KeyBits(key.data()));
  for (uint32_t id = copy.slots[slot].head; id < kChainEnd;
       id = copy.occurrences[id].previous) {
    uint32_t line = copy.occurrences[id].line;
    // A line holding the key twice is one hit.
    if (lines->empty() || lines->back() != line)
      lines->push_back(line);
  }
  std::reverse(lines->begin(), lines->end());
}
