// The per-station limits of the second Windows program's simplified mode:
// the stock locations and document types a station may use.
#include <optional>

#include "framework/data/netlib.h"
#include "framework/session/xparam.h"
#include "goods/stock/stock.h"
#include "goods/stock/stock_internal.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

using stock::text_of;
using xb::Value;

// The prefix lists one station may use: gest for stock locations and tdoc for document types, read
// from keys GESTIUNI_<station> and TDOC_<station> of section VDREMO.
struct Limits {
  std::vector<std::string> gest, tdoc;
};

// Shared by both checks: empty until station_limits fills it, and empty again after
// reset_station_limits.
std::optional<Limits>& limits() {
  static std::optional<Limits> l;
  return l;
}

// Off when X_FSIMPL is not registered, because call_if_known then gives NIL. It is asked again on
// each check.
bool simplified_mode() {
  Value on = stock::call_if_known("X_FSIMPL", {});
  return on.is_logical() && on.logical();
}

// Only string elements are kept. A value that is not an array gives an empty list, which allowed
// reads as no limit.
std::vector<std::string> entries(const Value& v) {
  std::vector<std::string> out;
  if (v.deref().is_array())
    for (const Value& e : v.deref().arr())
      if (e.deref().is_string()) out.push_back(e.deref().str());
  return out;
}

// Read once per run; a section that cannot be read abandons the operation.
const Limits& station_limits() {
  if (limits()) return *limits();
  const std::string station = stock::trim(H_STATID());
  // The second element of each pair is read back after the call, so its position is fixed at index
  // 1.
  xb::Array pairs{Value::array({Value("GESTIUNI_" + station), Value::array()}),
                  Value::array({Value("TDOC_" + station), Value::array()})};
  if (!XPARAM_SCT(kParamSubmemo, "VDREMO", pairs)) {
    H_MESERR("Eroare citire parametri VDREMO");
    // limits() is still empty here, so the next check reads the section again.
    throw xb::BreakSignal{Value()};
  }
  limits() = Limits{entries(pairs[0].arr()[1]), entries(pairs[1].arr()[1])};
  return *limits();
}

// An empty list allows everything. Otherwise any entry that is a prefix of the text allows it:
// with {"01"}, "012" passes and "10" does not. A non-string value gives "", which passes only when
// the list has an empty entry.
bool allowed(const std::vector<std::string>& list, const Value& v) {
  if (list.empty()) return true;
  const std::string s = text_of(v);
  for (const std::string& e : list)
    if (s.starts_with(e)) return true;
  return false;
}

}  // namespace

// Simplified mode is tested first, so outside it the station parameters are never read.
bool H_GESTALLOWED(const Value& gest) { return !simplified_mode() || allowed(station_limits().gest, gest); }

bool H_TDOCALLOWED(const Value& doc) { return !simplified_mode() || allowed(station_limits().tdoc, doc); }

void reset_station_limits() { limits().reset(); }

namespace {

// Script arguments are 1-based, so a[1] is the first one.
Value s_gestallowed(xb::Args& a) { return Value(H_GESTALLOWED(a[1])); }
Value s_tdocallowed(xb::Args& a) { return Value(H_TDOCALLOWED(a[1])); }

const xb::FunctionEntry kStationFunctions[] = {
    {"H_GESTALLOWED", s_gestallowed}, {"H_TDOCALLOWED", s_tdocallowed}};

}  // namespace

XB_REGISTRATION void register_station_functions(xb::Registry& r) { r.add(kStationFunctions); }

}  // namespace vd
