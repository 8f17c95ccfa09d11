// Cost-centre rubrics of the document kinds, the cost centre last accepted
// in a form, and the station's cash-register document type.
#include <map>

#include "framework/commands/htools_texts.h"
#include "framework/data/netlib.h"
#include "framework/session/xparam.h"
#include "goods/stock/stock.h"
#include "goods/stock/stock_internal.h"

namespace vd {

namespace {

using stock::text_of;
using xb::Value;

// These are the six rubric keys GET_CENTRU accepts. read_rubrics asks the parameter store for all
// of them in one call, each with "Centru" as its default.
const char* const kCentreKeys[] = {"CENTRU_R", "CENTRU_LR", "CENTRU_V", "CENTRU_LV", "CENTRU_I", "CENTRU_C"};

// This is the cache that GET_CENTRU, CENT_HLPKEY and GET_BONF share for the whole process.
// reset_centre_state clears all of it at once.
struct CentreState {
  std::map<std::string, std::string> rubrics;  // empty: not read yet
  std::string remembered_rubric, remembered_value;
  std::optional<std::string> bonf;
};

CentreState& state() {
  static CentreState s;
  return s;
}

std::map<std::string, std::string> read_rubrics() {
  xb::Array pairs;
  for (const char* k : kCentreKeys) pairs.push_back(Value::array({Value(k), Value("Centru")}));
  (void)XPARAM_SCT(kParamSubmemo, "CENTRE", pairs);
  std::map<std::string, std::string> out;
  // After XPARAM_SCT, the second element of each pair is taken as that rubric's text, made 12 wide
  // by H_PADR.
  for (const Value& p : pairs) out[p.arr()[0].str()] = H_PADR(text_of(p.arr()[1]), 12);
  return out;
}

}  // namespace

// The key is trimmed and upper-cased first, so " centru_v" finds CENTRU_V. An unknown key is
// fatal. With reset the rubrics are read again on this lookup, but a non-text key with reset only
// clears the cache and returns "".
std::string GET_CENTRU(const Value& key, bool reset) {
  CentreState& s = state();
  if (reset) s.rubrics.clear();
  if (reset && !key.deref().is_string()) return "";
  const std::string k = stock::upper(stock::trim(text_of(key)));
  if (s.rubrics.empty()) s.rubrics = read_rubrics();
  auto it = s.rubrics.find(k);
  if (it == s.rubrics.end()) stock::fatal("Centru inadmis: " + text_of(key));
  return it->second;
}

// Mode "s" stores the rubric and value. Mode "q" gives the stored value back only for the same
// rubric with a blank value; after ("CENTRU_V","A01","s"), ("CENTRU_V","","q") gives "A01" while
// ("CENTRU_V","B02","q") gives "".
std::string CENT_HLPKEY(const Value& rubric, const Value& value, const Value& mode) {
  CentreState& s = state();
  const std::string m = text_of(mode);
  if (m == "s") {
    s.remembered_rubric = text_of(rubric);
    s.remembered_value = text_of(value);
    return "";
  }
  if (m == "q" && !s.remembered_rubric.empty() && s.remembered_rubric == text_of(rubric) &&
      stock::trim(text_of(value)).empty())
    return s.remembered_value;
  return "";
}

std::string GET_BONF(bool reset) {
  CentreState& s = state();
  if (reset) s.bonf.reset();
  // The type is read once, from the CASEMARCAT parameter TDOC of this station, with "BONF" as its
  // default. It is made 5 wide and is read again only after a reset.
  if (!s.bonf) s.bonf = H_PADR(text_of(XPARAM_EV("CASEMARCAT", "TDOC", H_STATID(), Value("BONF"))), 5);
  return *s.bonf;
}

void reset_centre_state() { state() = {}; }

namespace {

// Only a logical true counts, so a NIL or omitted argument keeps the cached values.
bool flag(const Value& v) { return v.deref().is_logical() && v.deref().logical(); }

Value s_get_centru(xb::Args& a) { return Value(GET_CENTRU(a[1], flag(a[2]))); }
Value s_cent_hlpkey(xb::Args& a) { return Value(CENT_HLPKEY(a[1], a[2], a[3])); }
Value s_get_bonf(xb::Args& a) { return Value(GET_BONF(flag(a[1]))); }

const xb::FunctionEntry kCentreFunctions[] = {
    {"GET_CENTRU", s_get_centru}, {"CENT_HLPKEY", s_cent_hlpkey}, {"GET_BONF", s_get_bonf}};

}  // namespace

XB_REGISTRATION void register_centre_functions(xb::Registry& r) { r.add(kCentreFunctions); }

}  // namespace vd
