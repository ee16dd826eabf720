/*
 * Reads, checks, holds and formats the header values of a .CBH. The tag table ties it together: a
 * tag's position there is also the position of its value in CabrilloHeader::values and of its line
 * in the formatted text. Reading passes each line that is not blank through ParseLine into a
 * scratch header, which replaces the caller's only when no line was refused. Setting and writing
 * do not check values; HeaderValueAllowed is the check for a caller that sets them.
 */
#include "export/cabrillo_header.h"

#include <cctype>

#include "export/export_text.h"
#include "platform/exit_path.h"
#include "platform/files.h"

namespace {

// The words Cabrillo 3.0 lists for each category tag.
const char* const kOperator[] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG", nullptr};
// The closing nullptr matters in each list: WordList and HeaderValueAllowed walk up to it and have
// no other count.
const char* const kAssisted[] = {"NON-ASSISTED", "ASSISTED", nullptr};
const char* const kBand[] = {
    "ALL",  "160M", "80M",  "40M",   "20M",        "15M",         "10M",
    "6M",   "4M",   "2M",   "222",   "432",        "902",         "1.2G",
    "2.3G", "3.4G", "5.7G", "10G",   "24G",        "47G",         "75G",
    "122G", "134G", "241G", "LIGHT", "VHF-3-BAND", "VHF-FM-ONLY", nullptr};
const char* const kMode[] = {"CW",   "SSB",  "FM",   "MIXED",
                             "DIGI", "RTTY", nullptr};
const char* const kPower[] = {"HIGH", "LOW", "QRP", nullptr};
const char* const kStation[] = {
    "FIXED",         "PORTABLE",        "MOBILE",   "DISTRIBUTED", "ROVER",
    "ROVER-LIMITED", "ROVER-UNLIMITED", "ROVER-50", "EXPEDITION",  "HQ",
    "SCHOOL",        "EXPLORER",        nullptr};
const char* const kTransmitter[] = {"ONE",       "TWO", "LIMITED",
                                    "UNLIMITED", "SWL", nullptr};

// Inserting or moving an entry shifts the indexes of the values, so a CabrilloHeader fits only the
// table it was filled by. Files hold tag names instead of indexes and are read in any order.
const std::vector<CabrilloTag> kTags = {
    {"CONTEST", nullptr},
    {"CATEGORY-OPERATOR", kOperator},
    {"CATEGORY-ASSISTED", kAssisted},
    {"CATEGORY-BAND", kBand},
    {"CATEGORY-MODE", kMode},
    {"CATEGORY-POWER", kPower},
    {"CATEGORY-STATION", kStation},
    {"CATEGORY-TRANSMITTER", kTransmitter},
    {"CLUB", nullptr},
    {"LOCATION", nullptr},
    {"EMAIL", nullptr},
    {"OPERATORS", nullptr},
    {"SOAPBOX", nullptr},
};

// Cabrillo's contest ids are capitals, digits and hyphens, at most 32.
constexpr size_t kMaxContestId = 32;
// A hand-made file of more lines than this is no header.
constexpr size_t kMaxLines = 200;
constexpr size_t kMaxLineLength = 255;

// The comparison is exact, so a tag typed by hand has to be put in capitals first, as ParseLine
// does. Returns -1 for an unknown tag.
int TagIndex(const std::string& tag) {
  for (size_t i = 0; i < kTags.size(); ++i) {
    if (tag == kTags[i].tag)
      return static_cast<int>(i);
  }
  return -1;
}

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos)
    return "";
  // The search from the end cannot fail here, because the one from the front has found a
  // character. For " CW " first is 1 and last is 2, so the length is 2.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string Capitals(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// An empty id passes, as the loop has nothing to refuse; that lets "CONTEST:" stand for a value
// not yet given. Small letters fail, so ParseLine capitalises before it asks.
bool ValidContestId(const std::string& id) {
  if (id.size() > kMaxContestId)
    return false;
  for (char c : id) {
    if (!std::isupper(static_cast<unsigned char>(c)) &&
        !std::isdigit(static_cast<unsigned char>(c)) && c != '-')
      return false;
  }
  return true;
}

std::string WordList(const char* const* words) {
  std::string list;
  for (const char* const* w = words; *w; ++w)
    list += (list.empty() ? "" : " ") + std::string(*w);
  return list;
}

// Checks one line; "" when it is good, else what is wrong with it.
std::string ParseLine(const std::string& raw, CabrilloHeader* header) {
  // Only the first colon splits the line, so a value may hold more of them: "SOAPBOX: PWR:100"
  // gives the value "PWR:100".
  size_t colon = raw.find(':');
  if (colon == std::string::npos)
    return "no \"TAG: value\" line: " + raw;
  std::string tag = Capitals(Trimmed(raw.substr(0, colon)));
  int index = TagIndex(tag);
  if (index < 0)
    return "unknown tag " + tag;
  const CabrilloTag& entry = kTags[index];
  std::string value = Trimmed(raw.substr(colon + 1));
  // This comes before the check, which compares exactly. Other free text, such as CLUB, keeps its
  // case.
  if (entry.words != nullptr || tag == "CONTEST")
    value = Capitals(value);
  if (!HeaderValueAllowed(entry, value)) {
    // Among the tags without a word list only CONTEST can be refused, so this message can speak of
    // a contest id.
    if (entry.words == nullptr)
      return tag + " " + value + " is no contest id (A-Z, 0-9, -, at most 32)";
    return tag + " " + value + " is none of " + WordList(entry.words);
  }
  // When a tag other than SOAPBOX is repeated, the last line wins.
  std::string& slot = header->values[index];
  // Cabrillo takes several soapbox lines; the others are single.
  if (tag == "SOAPBOX" && !slot.empty())
    slot += "\n" + value;
  else
    slot = value;
  return "";
}

}  // namespace

const std::vector<CabrilloTag>& CabrilloHeaderTags() {
  return kTags;
}

CabrilloHeader EmptyCabrilloHeader() {
  CabrilloHeader header;
  header.values.assign(kTags.size(), "");
  return header;
}

std::string HeaderValue(const CabrilloHeader& header, const std::string& tag) {
  int index = TagIndex(tag);
  // A default-constructed header has no values at all, so the index is checked against the vector
  // and not just against the table.
  if (index < 0 || index >= static_cast<int>(header.values.size()))
    return "";
  return header.values[index];
}

void SetHeaderValue(CabrilloHeader* header, const std::string& tag,
                    const std::string& value) {
  int index = TagIndex(tag);
  if (index < 0)
    return;
  // Makes room in a default-constructed header; values already there keep their places.
  if (header->values.size() < kTags.size())
    header->values.resize(kTags.size());
  header->values[index] = value;
}

bool HeaderValueAllowed(const CabrilloTag& tag, const std::string& value) {
  // The tag is a plain char pointer, so it is made a std::string to compare the characters instead
  // of the addresses.
  if (tag.words == nullptr)
    return std::string(tag.tag) != "CONTEST" || ValidContestId(value);
  if (value.empty())
    return true;
  for (const char* const* w = tag.words; *w; ++w) {
    if (value == *w)
      return true;
  }
  return false;
}

int ParseCabrilloHeader(const std::vector<std::string>& lines,
                        CabrilloHeader* header, std::string* err) {
  // Starting from an empty header means that tags absent from the lines end up "", whatever the
  // caller's header held before. The caller's header is assigned only after the last line has
  // passed.
  CabrilloHeader read = EmptyCabrilloHeader();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (Trimmed(lines[i]).empty())
      continue;
    std::string problem = ParseLine(lines[i], &read);
    // Stops at the first bad line. Skipped blank lines still count in i, so the number reported is
    // the one an editor shows.
    if (!problem.empty()) {
      if (err)
        *err = "line " + std::to_string(i + 1) + ": " + problem;
      return kHeaderBad;
    }
  }
  *header = read;
  return kHeaderOk;
}

std::string FormatCabrilloHeader(const CabrilloHeader& header) {
  ExportText out;
  for (const CabrilloTag& tag : kTags) {
    std::string value = HeaderValue(header, tag.tag);
    // Splits the value at its line breaks: "one\ntwo" has end 3, then start 4 and no further
    // break, which gives two lines with the same tag. An empty value still goes round once and
    // writes "CLUB: ".
    size_t start = 0;
    // Each soapbox line of its own.
    while (true) {
      size_t end = value.find('\n', start);
      AddLine(&out, std::string(tag.tag) + ": " +
                        value.substr(start, end == std::string::npos
                                                ? std::string::npos
                                                : end - start));
      if (end == std::string::npos)
        break;
      start = end + 1;
    }
  }
  return out.data;
}

int ReadCabrilloHeader(const std::string& base_name, CabrilloHeader* header,
                       std::string* err) {
  std::string name = base_name + ".CBH";
  if (!FileExists(name))
    return kHeaderMissing;
  std::vector<std::string> lines;
  std::string read_err;
  // One line more than the limit is asked for, so that a file of 201 lines or more can be told
  // from one of exactly 200.
  if (int code =
          ReadTextLines(name, kMaxLines + 1, kMaxLineLength, &lines, &read_err))
    RuntimeError(code, name, read_err);
  std::string problem;
  if (lines.size() > kMaxLines) {
    problem = "more than " + std::to_string(kMaxLines) + " lines";
  } else if (ParseCabrilloHeader(lines, header, &problem) == kHeaderOk) {
    return kHeaderOk;
  }
  if (err)
    *err = name + " " + problem;
  return kHeaderBad;
}

void WriteCabrilloHeader(const std::string& base_name,
                         const CabrilloHeader& header) {
  ExportText out;
  out.data = FormatCabrilloHeader(header);
  WriteExportFile(base_name + ".CBH", out);
}
