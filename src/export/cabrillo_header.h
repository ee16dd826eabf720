// The Cabrillo 3.0 header values the log cannot give (contest id and the
// categories the operator entered in), kept in <BASE>.CBH as "TAG: value"
// lines that the operator may also edit by hand.
#pragma once

#include <string>
#include <vector>

// One header tag the .CBH may hold: its name and, where Cabrillo 3.0 lists
// the allowed words, that list (nullptr-terminated); free text otherwise.
struct CabrilloTag {
  const char* tag;
  const char* const* words;  // nullptr: free text
};

// The tags of the .CBH in the order the .CB3 header writes them.
const std::vector<CabrilloTag>& CabrilloHeaderTags();

// The values by tag, as typed; a tag not present is "" (CATEGORY-BAND and
// CATEGORY-MODE "" are taken from the log when the file is written).
struct CabrilloHeader {
  std::vector<std::string> values;  // parallel to CabrilloHeaderTags()
};

// A header with every value "".
CabrilloHeader EmptyCabrilloHeader();
// The value of a tag; "" for a tag not in the table.
std::string HeaderValue(const CabrilloHeader& header, const std::string& tag);
// Sets the value of a tag of the table; nothing for another tag.
void SetHeaderValue(CabrilloHeader* header, const std::string& tag,
                    const std::string& value);
// Whether value is allowed for the tag: one of its words (or "" for a list
// tag, meaning not chosen), or any text for a free-text tag.
bool HeaderValueAllowed(const CabrilloTag& tag, const std::string& value);

enum CabrilloHeaderResult {
  kHeaderOk = 0,
  kHeaderMissing = 1,  // no .CBH yet: the dialog asks
  kHeaderBad = 2,      // a line that is no known tag or has a word not listed
};

// Reads the lines of a .CBH: blank lines are skipped, a tag may be in any
// case, a value of a list tag is compared in capitals. Returns kHeaderOk or
// kHeaderBad with *err naming the line ("line 3: ...").
int ParseCabrilloHeader(const std::vector<std::string>& lines,
                        CabrilloHeader* header, std::string* err);
// The .CBH text: one "TAG: value" line per tag of the table, CR LF ended.
std::string FormatCabrilloHeader(const CabrilloHeader& header);

// Reads <base_name>.CBH: kHeaderMissing when there is none, kHeaderBad with
// *err naming the file and the line. A file that cannot be read ends the
// program with the runtime error naming it.
int ReadCabrilloHeader(const std::string& base_name, CabrilloHeader* header,
                       std::string* err);
// Writes <base_name>.CBH anew, through a temporary file; a failure ends the
// program with the runtime error naming the file.
void WriteCabrilloHeader(const std::string& base_name,
                         const CabrilloHeader& header);
