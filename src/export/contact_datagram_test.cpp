/*
 * Builds contact and radio datagrams from sample data and reads the XML back with tinyxml2 to
 * compare it with what is expected. Qso and Context supply the input, ContactDatagram or
 * RadioInfoDatagram turns it into text, and Parse flattens that text into a Parsed. The order of
 * the elements counts as part of the format, so the list of names is compared as a whole beside
 * the single values. ContactId, ContactBand and TensOfHz are also tested directly, without a
 * datagram around them.
 */
#include "export/contact_datagram.h"

#include <tinyxml2.h>

#include <map>
#include <string>
#include <vector>

#include "testing/test_util.h"

namespace {

// The elements of contactinfo and contactreplace in the order the readers'
// documentation gives them.
const std::vector<std::string> kContactElements = {"app",
                                                   "contestname",
                                                   "contestnr",
                                                   "timestamp",
                                                   "mycall",
                                                   "band",
                                                   "rxfreq",
                                                   "txfreq",
                                                   "operator",
                                                   "mode",
                                                   "call",
                                                   "countryprefix",
                                                   "wpxprefix",
                                                   "stationprefix",
                                                   "continent",
                                                   "snt",
                                                   "sntnr",
                                                   "rcv",
                                                   "rcvnr",
                                                   "gridsquare",
                                                   "exchange1",
                                                   "section",
                                                   "comment",
                                                   "qth",
                                                   "name",
                                                   "power",
                                                   "misctext",
                                                   "zone",
                                                   "prec",
                                                   "ck",
                                                   "ismultiplier1",
                                                   "ismultiplier2",
                                                   "ismultiplier3",
                                                   "points",
                                                   "radionr",
                                                   "run1run2",
                                                   "RoverLocation",
                                                   "RadioInterfaced",
                                                   "NetworkedCompNr",
                                                   "IsOriginal",
                                                   "NetBiosName",
                                                   "IsRunQSO",
                                                   "StationName",
                                                   "ID",
                                                   "IsClaimedQso",
                                                   "oldtimestamp",
                                                   "oldcall"};

// The children expected under RadioInfo, in order. The whole vector is compared, so a missing,
// extra, renamed or moved element fails the test, and a new element has to be entered here at its
// place.
const std::vector<std::string> kRadioElements = {"app",
                                                 "StationName",
                                                 "RadioNr",
                                                 "Freq",
                                                 "TXFreq",
                                                 "Mode",
                                                 "mycall",
                                                 "OpCall",
                                                 "IsRunning",
                                                 "FocusEntry",
                                                 "EntryWindowHwnd",
                                                 "Antenna",
                                                 "Rotors",
                                                 "FocusRadioNr",
                                                 "IsStereo",
                                                 "IsSplit",
                                                 "ActiveRadioNr",
                                                 "IsTransmitting",
                                                 "FunctionKeyCaption",
                                                 "RadioName",
                                                 "AuxAntSelected",
                                                 "AuxAntSelectedName",
                                                 "IsConnected"};

// A datagram read back by an XML parser: its root's name, the names of the
// root's children in order and their texts.
struct Parsed {
  // Set as the last step of Parse, so false covers text that is not well-formed, a missing root
  // and a nested element. The other fields may be partly filled in that case.
  bool ok = false;
  std::string root;
  // Keeps repeated names, which the map cannot show: an element written twice appears twice here
  // but has one entry in text.
  std::vector<std::string> order;
  // Keyed by element name; of a repeated name the later text stays. Looking up an absent name with
  // [] inserts an empty string, so an expected "" proves that the element exists only together
  // with the check of order.
  std::map<std::string, std::string> text;
};

// Copies names and texts into strings while walking the root's children, because the pointers
// tinyxml2 hands out belong to doc, which is destroyed on return.
Parsed Parse(const std::string& xml) {
  Parsed p;
  tinyxml2::XMLDocument doc;
  if (doc.Parse(xml.c_str(), xml.size()) != tinyxml2::XML_SUCCESS)
    return p;
  const tinyxml2::XMLElement* root = doc.RootElement();
  if (root == nullptr)
    return p;
  p.root = root->Name();
  for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e;
       e = e->NextSiblingElement()) {
    // GetText gives null for an element that starts with another element, so without this check a
    // nested element would pass for an empty field.
    if (e->FirstChildElement() != nullptr)
      return p;  // every element is a leaf
    p.order.push_back(e->Name());
    // GetText returns null for an element without text, and a std::string must not be built from
    // null, so such an element is stored as "". Escaped characters are already resolved at this
    // point.
    p.text[e->Name()] = e->GetText() ? e->GetText() : "";
  }
  p.ok = true;
  return p;
}

// Builds a record with its texts in stored form: band labels and two-digit reports are filled to
// three characters ("14 ", "59 ") and the mode is one letter. Date and time are fixed; 020127 is
// day, month, year, which is why the tests expect 2027-01-02 13:07:00.
QsoRecord Qso(const char* band, const char* mode, const char* call,
              const char* sent, const char* received, int number,
              const char* number_received, const char* exchange,
              const char* multiplier, int points) {
  QsoRecord q{};
  q.number.Set(SlotNumberText(number));
  q.date.Set("020127");
  q.time.Set("1307");
  q.band.Set(band);
  q.call.Set(call);
  q.rst_sent.Set(sent);
  q.rst_received.Set(received);
  q.number_received.Set(number_received);
  q.exchange.Set(exchange);
  q.mode.Set(mode);
  q.multiplier.Set(multiplier);
  // The cast narrows to 16 bits, so points in the test data have to stay at or below 32767.
  q.points = static_cast<int16_t>(points);
  return q;
}

// The station's side of a datagram. An hz of 0 stands for a station without rig control and leaves
// radio_interfaced false. The id is made from number 12 whatever record it is used with, and
// old_call and old_timestamp stay as constructed; the correction test sets them itself.
ContactContext Context(int64_t hz) {
  ContactContext c;
  c.contest = "SPDX";
  c.my_call = "SP9ABC";
  c.operator_call = "SQ9OP";
  c.station_name = "A";
  c.id = ContactId("SPDX", "SP9ABC", "A", 12);
  c.hz = hz;
  c.radio_interfaced = hz > 0;
  return c;
}

}  // namespace

TEST(ContactDatagramTest, EachQsoReadsBackWithItsFields) {
  // The expected texts differ from the stored ones in several ways. Frequencies are in tens of
  // hertz, so 14025120 becomes "1402512", and are empty when hz is 0. Received numbers lose their
  // leading zeros ("034" gives "34") and reports their trailing blank ("59 " gives "59"). A
  // locator goes to gridsquare and leaves exchange1 empty, even when it was typed behind the
  // number: "007JN99CD" splits into 7 and JN99CD.
  static const struct {
    QsoRecord qso;
    int64_t hz;
    const char *band, *mode, *freq, *snt, *sntnr, *rcv, *rcvnr, *grid,
        *exchange, *mult, *points;
  } cases[] = {
      // HF CW from rig control, a multiplier.
      {Qso("14 ", "C", "DL1ABC", "599", "579", 12, "034", "KR", "KR", 3),
       14025120, "14", "CW", "1402512", "599", "12", "579", "34", "", "KR", "1",
       "3"},
      // HF SSB without rig control, no multiplier.
      {Qso("3.5", "S", "SP5XYZ", "59 ", "58 ", 7, "112", "WA", "", 1), 0, "3.5",
       "SSB", "", "59", "7", "58", "112", "", "WA", "0", "1"},
      {Qso("7.0", "C", "OK1AA", "599", "599", 1000, "1", "", "", 2), 7012000,
       "7", "CW", "701200", "599", "1000", "599", "1", "", "", "0", "2"},
      // VHF FM: the locator is the exchange.
      {Qso("144", "F", "SP9KDA", "59 ", "59 ", 3, "005", "JO90AB", "JO90", 12),
       145500000, "144", "FM", "14550000", "59", "3", "59", "5", "JO90AB", "",
       "1", "12"},
      // VHF CW with the locator typed behind the number.
      {Qso("432", "C", "OM3KII", "599", "599", 4, "007JN99CD", "", "", 310), 0,
       "432", "CW", "", "599", "4", "599", "7", "JN99CD", "", "0", "310"},
      // A received exchange that is no number goes to exchange1.
      {Qso("1.8", "C", "G4ABC", "599", "599", 5, "MA", "", "", 0), 0, "1.8",
       "CW", "", "599", "5", "599", "0", "", "MA", "0", "0"},
  };
  for (const auto& c : cases) {
    std::string call = c.qso.call.Get();
    Parsed p = Parse(ContactDatagram(kContactInfo, c.qso, Context(c.hz)));
    ASSERT_TRUE(p.ok) << call;
    EXPECT_EQ(p.root, "contactinfo") << call;
    // Has to accompany the value checks below, since several of them expect "" and a missing
    // element would read as "" too.
    EXPECT_EQ(p.order, kContactElements) << call;
    EXPECT_EQ(p.text["call"], call) << call;
    EXPECT_EQ(p.text["band"], c.band) << call;
    EXPECT_EQ(p.text["mode"], c.mode) << call;
    EXPECT_EQ(p.text["rxfreq"], c.freq) << call;
    EXPECT_EQ(p.text["txfreq"], c.freq) << call;
    EXPECT_EQ(p.text["snt"], c.snt) << call;
    EXPECT_EQ(p.text["sntnr"], c.sntnr) << call;
    EXPECT_EQ(p.text["rcv"], c.rcv) << call;
    EXPECT_EQ(p.text["rcvnr"], c.rcvnr) << call;
    EXPECT_EQ(p.text["gridsquare"], c.grid) << call;
    EXPECT_EQ(p.text["exchange1"], c.exchange) << call;
    // The multiplier's text is reduced to a flag: "KR" and "JO90" give "1", an empty one gives
    // "0".
    EXPECT_EQ(p.text["ismultiplier1"], c.mult) << call;
    EXPECT_EQ(p.text["points"], c.points) << call;
    EXPECT_EQ(p.text["RadioInterfaced"], c.hz > 0 ? "1" : "0") << call;
    EXPECT_EQ(p.text["timestamp"], "2027-01-02 13:07:00") << call;
    EXPECT_EQ(p.text["mycall"], "SP9ABC") << call;
    EXPECT_EQ(p.text["operator"], "SQ9OP") << call;
    EXPECT_EQ(p.text["contestname"], "SPDX") << call;
    EXPECT_EQ(p.text["StationName"], "A") << call;
    // Nothing was corrected here and Context set no old call, so the contact's own call is
    // expected in its place.
    EXPECT_EQ(p.text["oldcall"], call) << call;
    // Elements for which the test data has no value are still written, as empty ones; leaving them
    // out would change the order checked above.
    for (const char* empty : {"countryprefix", "section", "name", "comment"})
      EXPECT_EQ(p.text[empty], "") << call << " " << empty;
  }
}

// Sends a contact, then its correction with another call and time. One context serves both
// datagrams, so the ID stays the same and ties the replacement to the contact first sent, although
// call and timestamp no longer match.
TEST(ContactDatagramTest, ACorrectionReplacesTheSameContact) {
  QsoRecord first =
      Qso("14 ", "C", "DL1ABD", "599", "599", 12, "034", "", "", 3);
  QsoRecord corrected = first;
  corrected.call.Set("DL1ABC");
  corrected.time.Set("1309");
  ContactContext context = Context(0);
  std::string info = ContactDatagram(kContactInfo, first, context);
  // Taken from first, not from corrected: the old fields have to carry what was sent before, 13:07
  // and DL1ABD, while the main fields carry 13:09 and DL1ABC.
  context.old_timestamp = ContactTimestamp(first);
  context.old_call = "DL1ABD";
  Parsed p = Parse(ContactDatagram(kContactReplace, corrected, context));
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.root, "contactreplace");
  EXPECT_EQ(p.order, kContactElements);
  EXPECT_EQ(p.text["call"], "DL1ABC");
  EXPECT_EQ(p.text["timestamp"], "2027-01-02 13:09:00");
  EXPECT_EQ(p.text["oldcall"], "DL1ABD");
  EXPECT_EQ(p.text["oldtimestamp"], "2027-01-02 13:07:00");
  EXPECT_EQ(p.text["ID"], Parse(info).text["ID"]);
}

TEST(ContactDatagramTest, AnyBytesOfADamagedRecordStayWellFormed) {
  // The call holds the five characters that XML has predefined entities for. A bare < or & would
  // make the parse fail, so reading the same call back shows that they were escaped.
  QsoRecord q = Qso("14 ", "C", "SP9<&>\"'", "599", "599", 1, "1", "", "", 1);
  q.exchange.Set(std::string("A\x01\x1b\x82", 4));  // controls, then e-acute
  Parsed p = Parse(ContactDatagram(kContactInfo, q, Context(0)));
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.text["call"], "SP9<&>\"'");
  // XML 1.0 does not allow the characters 0x01 and 0x1b even in escaped form, so they are dropped.
  // Byte 0x82 becomes C3 A9, the UTF-8 form of e-acute, since the stored text is not UTF-8.
  EXPECT_EQ(p.text["exchange1"], "A\xc3\xa9");
}

TEST(ContactDatagramTest, IdsAreStableAndDistinct) {
  std::string id = ContactId("SPDX", "SP9ABC", "A", 12);
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  // The same four inputs must give the same id on a second call, so neither the clock nor a random
  // value may enter it; a correction relies on this.
  EXPECT_EQ(id, ContactId("SPDX", "SP9ABC", "A", 12));
  for (const std::string& other : {ContactId("SPDX", "SP9ABC", "A", 13),
                                   ContactId("SPDX", "SP9ABC", "B", 12),
                                   ContactId("SPDX", "SP9ABD", "A", 12),
                                   ContactId("SPD", "XSP9ABC", "A", 12)})
    EXPECT_NE(id, other) << other;
}

TEST(ContactDatagramTest, BandsAndFrequencies) {
  // The blank that fills a label is removed, and "7.0" becomes "7" while "1.8" and "3.5" keep
  // their decimals. A text that is not a known label, such as "80 ", gives "" instead of being
  // passed on.
  static const struct {
    const char *label, *band;
  } bands[] = {{"1.8", "1.8"}, {"3.5", "3.5"}, {"7.0", "7"},  {"14 ", "14"},
               {"21 ", "21"},  {"28 ", "28"},  {"50 ", "50"}, {"144", "144"},
               {"432", "432"}, {"80 ", ""},    {"", ""}};
  for (const auto& c : bands)
    EXPECT_EQ(ContactBand(c.label), c.band) << "'" << c.label << "'";
  EXPECT_EQ(TensOfHz(3525190), "352519");
  EXPECT_EQ(TensOfHz(432100000), "43210000");
  // Zero means that no frequency is known, so the result is an empty text and not "0".
  EXPECT_EQ(TensOfHz(0), "");
}

TEST(ContactDatagramTest, RadioInfoReadsBack) {
  RadioContext radio;
  radio.station_name = "A";
  radio.my_call = "SP9ABC";
  radio.hz = 7012340;
  radio.mode = "CW";
  radio.connected = true;
  Parsed p = Parse(RadioInfoDatagram(radio));
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.root, "RadioInfo");
  EXPECT_EQ(p.order, kRadioElements);
  EXPECT_EQ(p.text["Freq"], "701234");
  EXPECT_EQ(p.text["TXFreq"], "701234");
  EXPECT_EQ(p.text["Mode"], "CW");
  // No operator is set in this context; the station's own call is expected as OpCall.
  EXPECT_EQ(p.text["OpCall"], "SP9ABC");
  EXPECT_EQ(p.text["IsConnected"], "True");
  // The same context with the radio gone: the frequency must turn empty and not keep the earlier
  // 701234.
  radio.connected = false;
  radio.hz = 0;
  p = Parse(RadioInfoDatagram(radio));
  EXPECT_EQ(p.text["Freq"], "");
  EXPECT_EQ(p.text["IsConnected"], "False");
}
