/*
 * Tests the in-memory database copy against a plain reading of the same text. Lines are compared
 * with what SplitTextLines gives, and lookups with Scan, which searches line by line and so serves
 * as the reference for the hashed index. The same table of awkward texts goes through a single
 * fill and through a fill followed by an append, cut at every position.
 */
#include "rules/call_database_copy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"

namespace {

// A length above 21 gives all the copy holds of a line, since DatabaseCopyLine takes the smaller
// of the two lengths.
std::vector<std::string> CopyLines(const DatabaseCopy& copy, size_t length) {
  std::vector<std::string> lines;
  for (int i = 0; i < DatabaseCopyLines(copy); ++i)
    lines.emplace_back(DatabaseCopyLine(copy, i, length));
  return lines;
}

// What reading the text line by line finds: the lines whose first 21
// characters hold the key.
std::vector<uint32_t> Scan(const std::vector<std::string>& lines,
                           const std::string& key) {
  std::vector<uint32_t> hits;
  for (size_t i = 0; i < lines.size(); ++i) {
    // One push per line, so a key found twice in a line is one hit, and an empty key hits every
    // line.
    if (lines[i].substr(0, kLookupLineLength).find(key) != std::string::npos)
      hits.push_back(static_cast<uint32_t>(i));
  }
  return hits;
}

std::vector<uint32_t> Find(const DatabaseCopy& copy, const std::string& key) {
  std::vector<uint32_t> hits;
  FindInDatabaseCopy(copy, key, &hits);
  return hits;
}

// The 8 characters at every column of every line (of every step-th line),
// and a few texts no call gives.
std::vector<std::string> KeysOf(const std::vector<std::string>& lines,
                                size_t step = 1) {
  // None of these six has a key's shape or length, so they take the line-by-line branch of
  // FindInDatabaseCopy, not the index.
  std::vector<std::string> keys = {"        ", " SP9ABD ",   "SP9 ABD ",
                                   "KR",       "SP9ABD  KR", ""};
  for (size_t i = 0; i < lines.size(); i += step) {
    std::string cut = lines[i].substr(0, kLookupLineLength);
    // The sum stands on the left because the sizes are unsigned: size minus 8 would wrap on a
    // short line.
    for (size_t at = 0; at + kDatabaseKeyLength <= cut.size(); ++at)
      keys.push_back(cut.substr(at, kDatabaseKeyLength));
  }
  return keys;
}

const char* const kTexts[] = {
    "",
    "SP9ABD  KR\r\nSP9AB   WA\r\nSP9ABD  KA\r\n",
    "SP9ABCDEKR\r\nSP9ABCDE/PWA\nDL/SP9ABC/PJO90KB\r\n",
    // A blank value: the call's tail with the blanks is a key too.
    "SP9AB     \r\nSP9AB   SP9AB   \r\nP9AB    \r\n",
    "SP1AAA  WA\rSP9ABD  KR\r\r\nSP9ABD  \n\n",
    "SP1AAA  WA\r\n\x1aSP9ABD  KR\r\n",
    "SP1AAA  WA",
    "sp9abd  kr\r\nSP9ABD\r\n\x07SP9ABD  KR\x01\r\n",
    "XXXXXXXXXXXXXXXXXXXXXSP9ABD  KR\r\nXXXXXXXXXXXXXSP9ABD  KR\r\n",
};

}  // namespace

TEST(DatabaseCopyTest, LinesAsEveryTextReaderSeesThem) {
  // "A\r\r\nB" makes three lines: the first CR ends A, CR LF ends an empty line, and B stays open.
  static const struct {
    const char* data;
    int lines;
  } cases[] = {
      {"", 0},
      {"A\r\n", 1},
      {"A\r\nB", 2},
      {"A\nB\n", 2},
      {"\r\n\r\n", 2},
      {"A\r\n\x1a", 1},
      {"A\r\n\x1a"
       "B\r\nC\r\n",
       1},
      {"A\rB\r", 2},
      {"A\r\r\nB", 3},
  };
  for (const auto& c : cases) {
    DatabaseCopy copy;
    FillDatabaseCopy(&copy, c.data);
    EXPECT_EQ(DatabaseCopyLines(copy), c.lines) << c.data;
    EXPECT_EQ(CopyLines(copy, 100), SplitTextLines(c.data)) << c.data;
  }
  DatabaseCopy copy;
  // The first line has 23 characters, so the copy keeps 21 of them, with one X of the three.
  FillDatabaseCopy(&copy, "SP9ABCDE/QRP/PJO90KBXXX\r\nAB");
  EXPECT_EQ(CopyLines(copy, 100),
            (std::vector<std::string>{"SP9ABCDE/QRP/PJO90KBX", "AB"}));
  EXPECT_EQ(CopyLines(copy, 8), (std::vector<std::string>{"SP9ABCDE", "AB"}));
  EXPECT_TRUE(copy.last_line_open);
}

TEST(DatabaseCopyTest, TheIndexFindsWhatReadingTheLinesFinds) {
  for (const std::string text : kTexts) {
    DatabaseCopy copy;
    FillDatabaseCopy(&copy, text);
    std::vector<std::string> lines = SplitTextLines(text);
    for (const std::string& key : KeysOf(lines))
      ASSERT_EQ(Find(copy, key), Scan(lines, key)) << text << "|" << key;
  }
  // Lines of 21 characters without a blank hold 14 keys each, many more
  // than the table was made for; some calls come back.
  std::string big;
  for (int n = 0; n < 800; ++n) {
    int m = n % 700;
    std::string line = "L" + std::to_string(m) + std::to_string(m * 7919) +
                       std::to_string(m * 104729) + "ABCDEFGHIJKLMNOPQRST";
    big += line.substr(0, kLookupLineLength) + (n % 3 ? "XY" : "") + "\r\n";
  }
  DatabaseCopy copy;
  // The text has 19466 bytes, so 19466 / 10 + 16 = 1962 slots are wanted and 4096 made; the table
  // must be rebuilt larger once 2048 are taken.
  FillDatabaseCopy(&copy, big);
  AppendToDatabaseCopy(&copy, big);
  std::vector<std::string> lines = SplitTextLines(big + big);
  for (const std::string& key : KeysOf(lines, 7))
    ASSERT_EQ(Find(copy, key), Scan(lines, key)) << key;
}

TEST(DatabaseCopyTest, AppendedPiecesMakeTheSameCopyAsTheWholeText) {
  for (const std::string text : kTexts) {
    // The cuts include both ends, where one piece is empty, and the one between CR and LF, which
    // must not add a line.
    for (size_t split = 0; split <= text.size(); ++split) {
      DatabaseCopy pieces;
      FillDatabaseCopy(&pieces, text.substr(0, split));
      AppendToDatabaseCopy(&pieces, std::string_view(text).substr(split));
      // What followed a Ctrl-Z in the first piece is gone.
      std::string head = text.substr(0, split);
      // In the text with a Ctrl-Z at offset 12, a split at 13 keeps 12 bytes of the head, and the
      // SP9ABD line behind it becomes visible.
      std::string whole =
          head.substr(0, head.find('\x1a')) + text.substr(split);
      DatabaseCopy fresh;
      FillDatabaseCopy(&fresh, whole);
      std::string where = text + "|" + std::to_string(split);
      ASSERT_EQ(pieces.data, whole) << where;
      ASSERT_EQ(CopyLines(pieces, 100), CopyLines(fresh, 100)) << where;
      ASSERT_EQ(pieces.last_line_open, fresh.last_line_open) << where;
      std::vector<std::string> lines = SplitTextLines(whole);
      // A cut inside a line makes the append drop and index that line again; a stale or lost
      // occurrence would show here.
      for (const std::string& key : KeysOf(lines))
        ASSERT_EQ(Find(pieces, key), Scan(lines, key)) << where << "|" << key;
    }
  }
}
