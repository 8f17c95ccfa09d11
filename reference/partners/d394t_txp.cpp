// The general command TXP394: partners the users classify themselves.
//
//   T_PART394 on entry       the command leaves             meaning
//   {}                       {"F-1001"} or {{"F-1001", ...}} the partners it classifies
//   the 18 arguments         elements 4 to 18 as texts       the classification
//
// The partners named at the preparation are kept for the run of the
// program (each runtime its own list).
#include <memory>

#include "framework/data/catalog.h"
#include "framework/commands/gcmd.h"
#include "reference/partners/d394t.h"
#include "reference/partners/d394t_internal.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

using xb::Value;

constexpr const char* kCommand = "TXP394";
constexpr const char* kExchange = "T_PART394";

struct HookState {
  std::vector<std::string> partners;
};

const char kStateKey = 0;

HookState& state() {
  std::shared_ptr<void>& slot = xb::Runtime::current().attachment(&kStateKey);
  if (!slot) slot = std::make_shared<HookState>();
  return *static_cast<HookState*>(slot.get());
}

// "F-1001" and "F1001" name the same partner.
std::string partner_key(std::string_view partner) {
  std::string p = d394t::trim(partner);
  if (p.size() > 1 && p[1] == '-') p.erase(1, 1);
  return p;
}

// Runs the command on the exchange value; nullopt when there is no such
// command, else what it left in T_PART394.
std::optional<Value> run_command(Value exchange) {
  if (catalog_entry("gcmd") <= 0) return std::nullopt;
  xb::Runtime& rt = xb::Runtime::current();
  xb::Runtime::PrivateScope scope(rt);
  rt.assign(kExchange, std::move(exchange));
  if (!GCMD_BEGIN(kCommand)) return std::nullopt;
  struct End {
    ~End() { GCMD_END(); }
  } end;
  std::string result;
  (void)GCMD_RUN("", result);
  const Value* left = rt.var(kExchange);
  return left ? left->deref() : Value();
}

bool non_empty_text(const Value& v) { return v.deref().is_string() && !d394t::trim(v.deref().str()).empty(); }

// The partner codes of a preparation's answer; nullopt when malformed.
std::optional<std::vector<std::string>> named_partners(const Value& answer) {
  if (!answer.is_array() || answer.arr().size() != 1) return std::nullopt;
  const Value& only = answer.arr()[0].deref();
  if (non_empty_text(only)) return std::vector<std::string>{partner_key(only.str())};
  if (!only.is_array() || only.arr().empty()) return std::nullopt;
  std::vector<std::string> out;
  for (const Value& v : only.arr()) {
    if (!non_empty_text(v)) return std::nullopt;
    out.push_back(partner_key(v.deref().str()));
  }
  return out;
}

std::string* slot(Part394& r, size_t i) { return d394t::result_slots(r)[i]; }
constexpr size_t kResults = 15;

Value exchange_of(std::string_view partner, std::optional<double> n, xb::Date date, Part394& r) {
  xb::Array a{Value(partner), n ? Value::num(*n) : Value(), Value(date)};
  for (size_t i = 0; i < kResults; ++i) a.push_back(Value(*slot(r, i)));
  return Value::array(std::move(a));
}

bool take_results(const Value& answer, Part394& r) {
  if (!answer.is_array() || answer.arr().size() != 3 + kResults) return false;
  for (size_t i = 0; i < kResults; ++i)
    if (!answer.arr()[3 + i].deref().is_string()) return false;
  for (size_t i = 0; i < kResults; ++i) *slot(r, i) = answer.arr()[3 + i].deref().str();
  return true;
}

// A country or county the command named without the rest of its data
// gets it from the tables.
void complete_place(Part394& r) {
  auto refuse = [&](std::string m) {
    if (r.err.empty()) r.err = std::move(m);
  };
  if (!d394t::trim(r.country).empty()) {
    r.country = d394t::padr(r.country, std::max<size_t>(r.country.size(), 3));
    if (d394t::trim(r.country_name).empty() && !d394t::find_country(r.country, &r.country_name, nullptr))
      refuse("Tara " + d394t::trim(r.country) + " absenta din Tari");
  }
  if (d394t::trim(r.county).empty()) return;
  if (!d394t::trim(r.county_num).empty() && !d394t::trim(r.county_name).empty()) return;
  std::string number, name;
  if (!d394t::find_county(r.county, &number, &name)) return refuse("Judet " + d394t::trim(r.county) + " absent din Judete");
  if (d394t::trim(r.county_num).empty()) r.county_num = number;
  if (d394t::trim(r.county_name).empty()) r.county_name = name;
}

}  // namespace

namespace d394t {

std::array<std::string*, 15> result_slots(Part394& r) {
  return {&r.name,       &r.type,   &r.flag,    &r.kind,         &r.fiscal,
          &r.attribute,  &r.digits, &r.country, &r.country_name, &r.county,
          &r.county_num, &r.county_name, &r.locality, &r.address, &r.err};
}

bool by_command(std::string_view partner) {
  const std::string key = partner_key(partner);
  for (const std::string& p : state().partners)
    if (p == key) return true;
  return false;
}

bool classify_by_command(std::string_view partner, std::optional<double> n, xb::Date date, Part394& r) {
  std::optional<Value> answer = run_command(exchange_of(partner, n, date, r));
  if (!answer || !take_results(*answer, r)) {
    r.err = "Script TXP394 rulare incorecta!";
    return false;
  }
  complete_place(r);
  return r.err.empty();
}

}  // namespace d394t

bool TIP_PART394() {
  state().partners.clear();
  std::optional<Value> answer = run_command(Value::array());
  if (!answer) return false;
  std::optional<std::vector<std::string>> partners = named_partners(*answer);
  if (!partners) {
    H_MESERR("Eroare intializare procedura TXP394!");
    return false;
  }
  state().partners = std::move(*partners);
  return true;
}

}  // namespace vd
