/*
 * Turns a QSO record or the state of the radio into the text of one XML datagram. The small
 * functions each make one value (time, band, frequency, id), and Datagram writes the elements in
 * the order of the Field calls, so that order is the order on the wire. Text passes through
 * XmlText on its way in, which converts it from code page 437 and drops control characters.
 * ContactId is separate: the caller puts its result into ContactContext::id and has to give the
 * same one for a correction.
 */
#include "export/contact_datagram.h"

#include <tinyxml2.h>

#include <cinttypes>
#include <cstdio>

#include "contest/band_mode.h"
#include "export/cabrillo3.h"
#include "export/export_text.h"
#include "platform/ascii_text.h"
#include "platform/cp437.h"

namespace {

constexpr char kApp[] = "zelmont";

// "034" as the readers take a serial, 34; "000" is 0.
std::string WithoutLeadingZeros(const std::string& digits) {
  // Text without any digit but 0 has no such position, and an empty string has none either; both
  // give "0".
  size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? "0" : digits.substr(first);
}

// Three bytes reach up to U+FFFF, which covers code page 437. U+00FC becomes C3 BC, and U+2500
// becomes E2 94 80.
void AppendUtf8(char32_t u, std::string* out) {
  if (u < 0x80) {
    out->push_back(static_cast<char>(u));
  } else if (u < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (u >> 6)));
    out->push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (u >> 12)));
    out->push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (u & 0x3F)));
  }
}

// The text of a field of the record or the .PAR, in code page 437, as
// UTF-8 without control characters: XML 1.0 allows none of them, not even
// escaped, and a damaged record may hold any byte.
std::string XmlText(const std::string& cp437) {
  std::string out;
  for (char c : cp437) {
    uint8_t b = static_cast<uint8_t>(c);
    // The byte is left out and not replaced by a blank, so the characters on both sides of it join
    // up.
    if (b < 0x20 || b == 0x7F)
      continue;
    AppendUtf8(b < 0x80 ? b : Cp437ToUnicode(b), &out);
  }
  return out;
}

// Builds one document: the constructor opens the root element, Field adds children to it and Text
// closes it. Text is therefore called once, after the last Field.
class Datagram {
 public:
  explicit Datagram(const char* root) {
    printer_.PushDeclaration("xml version=\"1.0\" encoding=\"utf-8\"");
    printer_.OpenElement(root);
  }
  // An element with its text, also an empty one, written <name></name> as
  // the readers' own senders write it.
  void Field(const char* name, const std::string& text) {
    printer_.OpenElement(name);
    // PushText escapes characters such as & and <, so callers pass plain text. It is called for
    // empty text too, since without it the printer would write the short form <name/>.
    printer_.PushText(XmlText(text).c_str());
    printer_.CloseElement();
  }
  std::string Text() {
    printer_.CloseElement();
    // CStrSize counts the terminating zero, which must not become part of the string.
    return std::string(printer_.CStr(), printer_.CStrSize() - 1);
  }

 private:
  tinyxml2::XMLPrinter printer_;
};

// The starting hash is a parameter so that ContactId can get two different results from one key.
// The multiplication is meant to wrap at 64 bits, and the cast keeps bytes above 0x7F from being
// sign-extended.
uint64_t Fnv1a(const std::string& text, uint64_t hash) {
  for (char c : text) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

}  // namespace

std::string ContactTimestamp(const QsoRecord& qso) {
  // Filled to four characters so that a short or empty time cannot make substr throw. "1402"
  // becomes "14:02:00".
  std::string time = FilledTo(qso.time.Get(), 4);
  return IsoDate(qso.date.Get()) + " " + time.substr(0, 2) + ":" +
         time.substr(2, 2) + ":00";
}

std::string ContactBand(const std::string& band_label) {
  static const char* const kBands[kBandCount + 1] = {
      "", "1.8", "3.5", "7", "14", "21", "28", "50", "144", "432"};
  int band = BandFromLabel(band_label);
  // Index 0 is the "" for no band; the range check keeps any other result of BandFromLabel from
  // reading outside the table.
  return band >= 1 && band <= kBandCount ? kBands[band] : "";
}

// The division drops the last digit: 14025129 Hz gives "1402512", the same as 14025120 Hz.
std::string TensOfHz(int64_t hz) {
  return hz > 0 ? std::to_string(hz / 10) : "";
}

// The \x1f between the parts keeps their borders in the key: without it "AB" with "C" would hash
// like "A" with "BC". Changing the key or the hash changes the id of QSOs already sent, and a
// correction would no longer match them.
std::string ContactId(const std::string& contest, const std::string& my_call,
                      const std::string& station, int n) {
  // Two 64-bit hashes of one key, from two offset bases: what the readers
  // keep as the QSO's lasting name, 32 hex digits as the other senders'.
  std::string key = contest + '\x1f' + my_call + '\x1f' + station + '\x1f' +
                    std::to_string(n);
  // Two numbers of 16 digits and the terminating zero. The zero filling in the format keeps the
  // length at 32 for small hashes as well.
  char id[33];
  std::snprintf(id, sizeof id, "%016" PRIx64 "%016" PRIx64,
                Fnv1a(key, 0xcbf29ce484222325ULL),
                Fnv1a(key, 0x84222325cbf29ce4ULL));
  return id;
}

std::string ContactDatagram(ContactKind kind, const QsoRecord& qso,
                            const ContactContext& context) {
  std::string timestamp = ContactTimestamp(qso);
  std::string call = WithoutBlanks(qso.call.Get());
  std::string number, exchange;
  ReceivedNumberAndExchange(qso, &number, &exchange);
  std::string locator = ReceivedLocator(qso);
  // On VHF and UHF the locator is the exchange: it has an element of its
  // own, and exchange1 keeps what else was received.
  if (exchange == locator)
    exchange.clear();
  // A received number with other characters cannot go into rcvnr, which then says "0", so it is
  // put before the exchange: "12A" and "KR" give "12A KR". This follows the clearing above, so a
  // locator already moved out is not added again.
  if (!number.empty() && !AllDigits(number))
    exchange = exchange.empty() ? number : number + " " + exchange;
  std::string frequency = TensOfHz(context.hz);

  // The kind changes only the name of the root element; a correction carries the same elements as
  // a first report.
  Datagram d(kind == kContactReplace ? "contactreplace" : "contactinfo");
  d.Field("app", kApp);
  d.Field("contestname", context.contest);
  d.Field("contestnr", "1");
  d.Field("timestamp", timestamp);
  d.Field("mycall", context.my_call);
  d.Field("band", ContactBand(qso.band.Get()));
  d.Field("rxfreq", frequency);
  d.Field("txfreq", frequency);
  d.Field("operator", context.operator_call);
  d.Field("mode", WithoutBlanks(ModeName(ModeFromLetter(qso.mode.Get()))));
  d.Field("call", call);
  // Empty elements are written at their place in the sequence and not collected at the end,
  // because the readers expect this order.
  for (const char* empty :
       {"countryprefix", "wpxprefix", "stationprefix", "continent"})
    d.Field(empty, "");
  d.Field("snt", WithoutBlanks(qso.rst_sent.Get()));
  d.Field("sntnr", WithoutBlanks(qso.number.Get()));
  d.Field("rcv", WithoutBlanks(qso.rst_received.Get()));
  d.Field("rcvnr", AllDigits(number) ? WithoutLeadingZeros(number) : "0");
  d.Field("gridsquare", locator);
  d.Field("exchange1", exchange);
  for (const char* empty :
       {"section", "comment", "qth", "name", "power", "misctext"})
    d.Field(empty, "");
  d.Field("zone", "0");
  d.Field("prec", "");
  d.Field("ck", "0");
  // What the multiplier field holds does not matter here, only whether it holds anything.
  d.Field("ismultiplier1", qso.multiplier.Empty() ? "0" : "1");
  d.Field("ismultiplier2", "0");
  d.Field("ismultiplier3", "0");
  d.Field("points", std::to_string(qso.points));
  d.Field("radionr", "1");
  d.Field("run1run2", "1");
  d.Field("RoverLocation", "");
  d.Field("RadioInterfaced", context.radio_interfaced ? "1" : "0");
  d.Field("NetworkedCompNr", "0");
  d.Field("IsOriginal", "True");
  d.Field("NetBiosName", context.station_name);
  d.Field("IsRunQSO", "0");
  d.Field("StationName", context.station_name);
  d.Field("ID", context.id);
  d.Field("IsClaimedQso", "1");
  // Without earlier values the record's own are repeated, so a first report has old and new alike.
  // For a correction that changed the time or the call, the caller must pass what was sent before.
  d.Field("oldtimestamp",
          context.old_timestamp.empty() ? timestamp : context.old_timestamp);
  d.Field("oldcall", context.old_call.empty() ? call : context.old_call);
  return d.Text();
}

std::string RadioInfoDatagram(const RadioContext& radio) {
  std::string frequency = TensOfHz(radio.hz);
  Datagram d("RadioInfo");
  d.Field("app", kApp);
  d.Field("StationName", radio.station_name);
  d.Field("RadioNr", "1");
  // An unknown frequency, hz 0, leaves both elements empty instead of writing 0.
  d.Field("Freq", frequency);
  d.Field("TXFreq", frequency);
  d.Field("Mode", radio.mode);
  d.Field("mycall", radio.my_call);
  // Falls back to the station's call, unlike the operator element of a contact datagram, which
  // stays empty.
  d.Field("OpCall",
          radio.operator_call.empty() ? radio.my_call : radio.operator_call);
  d.Field("IsRunning", "False");
  d.Field("FocusEntry", "0");
  d.Field("EntryWindowHwnd", "0");
  d.Field("Antenna", "0");
  d.Field("Rotors", "");
  d.Field("FocusRadioNr", "1");
  d.Field("IsStereo", "False");
  d.Field("IsSplit", "False");
  d.Field("ActiveRadioNr", "1");
  d.Field("IsTransmitting", "False");
  d.Field("FunctionKeyCaption", "");
  d.Field("RadioName", "");
  d.Field("AuxAntSelected", "-1");
  d.Field("AuxAntSelectedName", "");
  // Flags are words in this datagram, while RadioInterfaced in the contact datagram is "1" or "0".
  d.Field("IsConnected", radio.connected ? "True" : "False");
  return d.Text();
}
