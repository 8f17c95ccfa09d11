// Payment evidence numbers: 23 digits, the period of the payment in
// characters 8 to 11 ("llaa") and a control of two digits (the sum of the
// first 21 digits modulo 100) in characters 22 and 23.
#include <cctype>

#include "framework/commands/htools_dates.h"
#include "goods/stock/stock.h"
#include "goods/stock/stock_internal.h"

namespace vd {

namespace {

using xb::Value;

bool all_digits(const std::string& s) {
  for (unsigned char c : s)
    if (!std::isdigit(c)) return false;
  return !s.empty();
}

std::string two_digits(int n) { return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10); }

std::string control_of(const std::string& nr) {
  int sum = 0;
  for (size_t i = 0; i < 21; ++i) sum += nr[i] - '0';
  return two_digits(sum % 100);
}

// The month and year of "llaa"; an empty date when not a valid period.
xb::Date period_of(const std::string& nr) {
  const int month = std::stoi(nr.substr(7, 2)), year = std::stoi(nr.substr(9, 2));
  return xb::Date::from_ymd(year < 50 ? 2000 + year : 1900 + year, month, 1);
}

}  // namespace

bool H_ESTENREVID(const Value& text) {
  const std::string t = stock::trim(stock::text_of(text));
  if (t.size() < 21 || t.find(' ') != std::string::npos) return false;
  size_t counted = 0;
  for (unsigned char c : t) counted += std::isdigit(c) || c == 'O' || c == 'o';
  return counted >= 21;
}

bool H_VERIFNREVID(const Value& nr_arg, std::string* period, std::string* ctrl, std::string* msg) {
  const std::string base = "Nr.evidenta a platii eronat";
  const std::string nr = stock::trim(stock::text_of(nr_arg));
  *period = "";
  *ctrl = "";
  *msg = base;
  if (nr.size() != 23 || !all_digits(nr)) return false;
  *ctrl = control_of(nr);
  const xb::Date month = period_of(nr);
  const bool control_ok = *ctrl == nr.substr(21, 2);
  if (month.empty()) return false;
  if (!control_ok) {
    *msg += ": cifre control";
    if (nr.substr(21, 2) == "00") *msg += ", corect:" + *ctrl;
    return false;
  }
  *period = H_DTOC(month, "l..l aaaa");
  *msg = "";
  return true;
}

namespace {

Value s_estenrevid(xb::Args& a) { return Value(H_ESTENREVID(a[1])); }

Value s_verifnrevid(xb::Args& a) {
  std::string period, ctrl, msg;
  bool ok = H_VERIFNREVID(a[1], &period, &ctrl, &msg);
  a.set_ref(2, Value(period));
  a.set_ref(3, Value(ctrl));
  a.set_ref(4, Value(msg));
  return Value(ok);
}

const xb::FunctionEntry kEvidenceFunctions[] = {
    {"H_ESTENREVID", s_estenrevid}, {"H_VERIFNREVID", s_verifnrevid}};

}  // namespace

XB_REGISTRATION void register_evidence_functions(xb::Registry& r) { r.add(kEvidenceFunctions); }

}  // namespace vd
