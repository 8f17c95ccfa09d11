// Small utilities for scripts: a global hot key installed for a while,
// spaced-out text, numeric pictures, and the accounting product's access
// password for the scripts that attach its database.
#include <cmath>
#include <optional>

#include "framework/session/access.h"
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "goods/stock/stock.h"
#include "goods/stock/stock_internal.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"

namespace vd {

namespace {

using xb::Value;

struct UtilState {
  Value replaced_key;             // the global key "<" replaced
  std::optional<int> installed;   // the code "<" installed
  std::optional<std::string> password;
};

UtilState& state() {
  static UtilState s;
  return s;
}

// The hot key's action: the expression text, evaluated when pressed.
Value text_action(const std::string& text) {
  return native_block([text](xb::Runtime& r, std::span<Value>) { return r.eval(text); }, "{|| " + text + "}");
}

}  // namespace

bool X_FX(const Value& op, const Value& key, const Value& help, const Value& block) {
  UtilState& s = state();
  const std::string o = stock::text_of(op);
  const bool key_ok = key.deref().is_number() && std::abs(key.deref().n()) < 1e6;
  if (o == "<" && key_ok && block.deref().is_string() && !stock::trim(block.deref().str()).empty()) {
    const int code = static_cast<int>(key.deref().n());
    s.replaced_key = H_SETGLOBALKEY(H_NEWKEY(code, stock::text_of(help), text_action(block.deref().str())));
    s.installed = code;
  } else if (o == ">" && s.installed) {
    // Without a key to put back, the installed one is removed.
    H_SETGLOBALKEY(key_code(s.replaced_key) ? s.replaced_key : H_NEWKEY(*s.installed));
    s.installed.reset();
    s.replaced_key = Value();
  }
  return true;
}

std::string H_PADI(const Value& text, const Value& sep) {
  if (!text.deref().is_string()) return "";
  const std::string between = sep.deref().is_string() ? sep.deref().str() : " ";
  std::string out;
  for (char c : text.deref().str()) {
    if (!out.empty()) out += between;
    out += c;
  }
  return out;
}

// Without decimals there is no point either.
std::string BLD_PICT(int width, int dec) {
  width = std::clamp(width, 0, 64);
  dec = std::clamp(dec, 0, std::max(0, width - 2));
  if (dec == 0) return std::string(static_cast<size_t>(width), '9');
  return std::string(static_cast<size_t>(width - dec - 1), '9') + "." + std::string(static_cast<size_t>(dec), '9');
}

std::string MARFP() {
  UtilState& s = state();
  if (s.password) return *s.password;
  if (catalog_entry("apl") == 0) return "";
  nl::AreaRestore keep;
  AliasGuard guard({"apl"}, "R");
  dbf::Table* t = guard.ok() ? nl::areas().table(catalog_entry("apl")) : nullptr;
  if (!t) return "";
  for (dbf::Status st = t->go_top(); st.ok() && !t->eof(); st = t->skip(1)) {
    if (t->deleted() || nl::text_field(*t, "CODE") != "p") continue;
    Value pw;
    (void)t->get("PW1", &pw);
    s.password = decode_password_field(pw.is_string() ? pw.str() : "");
    return *s.password;
  }
  return "";
}

void reset_centre_state();
void reset_stvaisoc_cache();

void reset_stock_caches() {
  state() = {};
  reset_centre_state();
  reset_station_limits();
  reset_stvaisoc_cache();
}

namespace {

Value s_x_fx(xb::Args& a) { return Value(X_FX(a[1], a[2], a[3], a[4])); }
Value s_h_padi(xb::Args& a) { return Value(H_PADI(a[1], a[2])); }
Value s_bld_pict(xb::Args& a) {
  return Value(BLD_PICT(stock::bounded(a[1], 0, 64, 0), stock::bounded(a[2], 0, 64, 0)));
}
Value s_marfp(xb::Args&) { return Value(MARFP()); }

const xb::FunctionEntry kUtilFunctions[] = {
    {"X_FX", s_x_fx}, {"H_PADI", s_h_padi}, {"BLD_PICT", s_bld_pict}, {"MARFP", s_marfp}};

}  // namespace

XB_REGISTRATION void register_util_functions(xb::Registry& r) { r.add(kUtilFunctions); }

}  // namespace vd
