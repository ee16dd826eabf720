// A database file's text held in memory with its lines and an index of the
// 8-character keys they contain, so that a lookup costs a few probes where
// reading the file from its start passes over every entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Columns 1-8 of a line hold the call padded with blanks; the value follows.
constexpr int kDatabaseKeyLength = 8;
// How much of a line the lookup looks at.
constexpr int kLookupLineLength = 21;

struct DatabaseCopy {
  std::string data;    // the bytes read or appended
  size_t visible = 0;  // how many of them come before the first Ctrl-Z
  // Each line of the visible text: where it starts and how long it is, cut
  // to the 21 characters a lookup looks at.
  std::vector<uint32_t> line_start;
  std::vector<uint8_t> line_length;
  bool last_line_open = false;  // the visible text ends inside a line
  // Open addressing on the 8 bytes of a key; each slot heads the chain of
  // its key's occurrences, the latest first.
  struct Slot {
    uint64_t key;
    uint32_t head;  // UINT32_MAX: a free slot
  };
  std::vector<Slot> slots;
  struct Occurrence {
    uint32_t line;
    uint32_t previous;
  };
  std::vector<Occurrence> occurrences;
  size_t used_slots = 0;
};

// Replaces the copy's text with `data`, split and indexed afresh.
void FillDatabaseCopy(DatabaseCopy* copy, std::string data);
// Adds `bytes` as written behind the visible text (what follows a Ctrl-Z is
// dropped, as a file rewritten without it would be); only the lines they
// touch are split and indexed again.
void AppendToDatabaseCopy(DatabaseCopy* copy, std::string_view bytes);

inline int DatabaseCopyLines(const DatabaseCopy& copy) {
  return static_cast<int>(copy.line_start.size());
}
// Line i (from 0), cut to `length` (at most 21) characters.
std::string_view DatabaseCopyLine(const DatabaseCopy& copy, size_t i,
                                  size_t length);
// The lines whose first 21 characters contain `key` anywhere, in file
// order, as the numbers DatabaseCopyLine takes. Keys of 8 characters that
// a call gives (no blank first, none before another character) come from
// the index; any other text is looked for line by line.
void FindInDatabaseCopy(const DatabaseCopy& copy, std::string_view key,
                        std::vector<uint32_t>* lines);
