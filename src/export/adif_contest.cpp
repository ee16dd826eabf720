/*
 * Turns one QSO and the station's parameters into length-tagged ADIF fields, gathered in a single
 * string. AdifContestFields takes its exchange rules from the Cabrillo 3.0 export, through
 * SentExchange and ReceivedNumberAndExchange, so both exports split serial and exchange the same
 * way.
 */
#include "export/adif_contest.h"

#include <cctype>

#include "contest/contest_params.h"
#include "export/cabrillo3.h"
#include "export/printed_log.h"
#include "platform/ascii_text.h"
#include "rules/locator.h"

namespace {

std::string Joined(const std::string& a, const std::string& b) {
  if (a.empty())
    return b;
  return b.empty() ? a : a + " " + b;
}

std::string FieldIfSet(const char* tag, const std::string& value) {
  return value.empty() ? "" : AdifField(tag, value);
}

}  // namespace

std::string AdifField(std::string_view tag, std::string_view value) {
  // The length counts bytes and leaves out the closing blank, which only separates the fields.
  return "<" + std::string(tag) + ":" + std::to_string(value.size()) + ">" +
         std::string(value) + " ";
}

std::string AdifHeaderFields() {
  return AdifField("adif_ver", "3.1.4") + AdifField("programid", "zelmont") +
         AdifField("programversion", kProgramVersion);
}

bool LooksLikeCall(const std::string& text) {
  if (text.size() < 3 || text.size() > 13)
    return false;
  bool letter = false, digit = false;
  for (char c : text) {
    // isupper and isdigit need a value that is not negative, which a plain char outside ASCII may
    // be.
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isupper(u))
      letter = true;
    else if (std::isdigit(u))
      digit = true;
    else if (c != '/')
      return false;
  }
  return letter && digit;
}

std::string AdifContestFields(const QsoRecord& qso,
                              const std::string& contest_id) {
  std::string own_call = WithoutBlanks(Params.own_call);
  std::string op = WithoutBlanks(Params.operator_name);
  std::string out = FieldIfSet("station_callsign", own_call);
  // The parameter may hold a plain name such as "JAN"; the field is written only when it reads as
  // a call.
  if (LooksLikeCall(op))
    out += AdifField("operator", op);
  out += FieldIfSet("contest_id", contest_id);
  std::string sent = WithoutBlanks(qso.number.Get());
  std::string sent_exchange = SentExchange(qso.band.Get());
  // A serial like "5A" is no number, so it moves in front of the exchange: with "KR" the string
  // becomes "5A KR".
  if (AllDigits(sent))
    out += AdifField("stx", sent);
  else
    sent_exchange = Joined(sent, sent_exchange);
  out += FieldIfSet("stx_string", sent_exchange);
  std::string number, exchange;
  ReceivedNumberAndExchange(qso, &number, &exchange);
  if (AllDigits(number))
    out += AdifField("srx", number);
  else
    exchange = Joined(number, exchange);
  out += FieldIfSet("srx_string", exchange);
  if (IsValidLocator(Params.own_locator))
    out += AdifField("my_gridsquare", Params.own_locator);
  return out;
}
