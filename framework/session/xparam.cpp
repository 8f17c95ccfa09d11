// Parameters read from and saved into the state record.
#include <cctype>

#include "framework/session/access.h"
#include "framework/data/catalog.h"
#include "framework/data/damage_text.h"
#include "framework/session/hend.h"
#include "framework/data/hlog.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/netlib.h"
#include "framework/session/prompts.h"
#include "framework/data/submemo.h"
#include "framework/data/update.h"
#include "framework/session/xparam.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"

namespace vd {

namespace {

using xb::Value;

dbf::WorkAreas& areas() { return dbf::WorkAreas::of(xb::Runtime::current()); }

using xb::text::upper_ascii;

using xb::text::trim;

// The state table, open in its area and on its one record.
dbf::Table* state_record() {
  dbf::Table* t = areas().table(catalog_entry("stat"));
  if (!t || !t->go_top().ok()) return nullptr;
  return t;
}

// A memo that cannot be read is no empty text: a program that went on
// would run without its parameters (a station kept in the simplified mode
// would get the whole menu).  It says so and stops.
std::string memo_text(dbf::Table& t) {
  Value v;
  int f = t.field_index("DESCR");
  if (f < 0 || t.eof()) return "";
  const dbf::Status s = t.get(f, &v);
  if (!s.ok()) H_END(kEndConfig, "Parametrii nu pot fi cititi: " + nl::damage_text(s.message()));
  return v.is_string() ? v.str() : "";
}

// The DESCR memo of the state record; nullopt when the table cannot be
// opened.
std::optional<std::string> state_memo() {
  if (catalog_entry("stat") == 0) return std::nullopt;
  AliasGuard guard("stat", "R");
  dbf::Table* t = guard.ok() ? state_record() : nullptr;
  if (!t) return std::nullopt;
  return memo_text(*t);
}

const Value& pair_key(const Value& pair) { return pair.deref().arr()[0].deref(); }
bool is_pair(const Value& p) { return p.deref().is_array() && p.deref().arr().size() >= 2; }

}  // namespace

std::optional<std::string> XPARAM_SGM(std::string_view submemo) {
  auto memo = state_memo();
  if (!memo) return std::nullopt;
  return H_GETSUBMEMO(*memo, submemo);
}

bool XPARAM_SCT(std::string_view submemo, std::string_view section, xb::Array& pairs) {
  auto text = XPARAM_SGM(submemo);
  if (!text) return false;
  return XPARAM_SSCT(submemo, section, pairs, *text);
}

Value XPARAM_V(std::string_view section, std::string_view key, const Value& def) {
  xb::Array pairs{Value::array({Value(std::string(key)), def})};
  if (!XPARAM_SCT(kParamSubmemo, section, pairs))
    H_END(kEndConfig, "parametru " + std::string(section) + "/" + std::string(key));
  return pairs[0].deref().arr()[1].deref();
}

bool XPARAM_GDANU(std::string_view section, std::string_view key, std::string_view def) {
  std::string d = upper_ascii(trim(def)) == "NU" ? "NU" : "DA";
  xb::Array pairs{Value::array({Value(std::string(key)), Value(d)})};
  if (!XPARAM_SCT(kParamSubmemo, section, pairs)) return true;
  const Value& v = pairs[0].deref().arr()[1].deref();
  return v.is_string() && upper_ascii(v.str().substr(0, 2)) == "DA";
}

xb::Array XPARAM_LIST(std::string_view section, std::string_view prefix) {
  xb::Array pairs, out;
  XPARAM_SCT(kParamSubmemo, section, pairs);
  std::string p = upper_ascii(prefix);
  for (const Value& pair : pairs) {
    if (!is_pair(pair) || !pair_key(pair).is_string()) continue;
    if (upper_ascii(pair_key(pair).str()).starts_with(p)) out.push_back(pair);
  }
  return out;
}

Value XPARAM_EV(std::string_view section, std::string_view prefix, std::string_view suffix,
                const Value& def) {
  xb::Array pairs = XPARAM_LIST(section, prefix);
  Value v;
  std::string s = trim(suffix);
  if (!s.empty() && XPARAM_GV(pairs, std::string(prefix) + "_" + s, v)) return v;
  if (!pairs.empty()) return pairs[0].deref().arr()[1].deref();
  return def;
}

// --- Saving ----------------------------------------------------------------------

namespace {

constexpr const char* kChangedByOther = "Modificari de alt utilizator. MODIFICARE ABANDONATA !";
constexpr const char* kTooLong = "Depasire lungime sir descriptor";

int counter_of(dbf::Table& t) {
  Value v;
  int f = t.field_index("NB_UPD");
  if (f < 0 || !t.get(f, &v).ok() || !v.is_number()) return 0;
  return static_cast<int>(v.n());
}

// Writes the new memo and counter inside the event-log bracket.
std::string write_locked(dbf::Table& t, const std::string& memo, int nb_upd) {
  LogLock log;
  if (!log.ok()) return "-";
  H_LOG("<", LogKey::kDefault, std::string("Parametri"));
  bool ok = t.put("DESCR", Value(memo)).ok();
  if (ok && t.field_index("NB_UPD") >= 0) ok = t.put("NB_UPD", Value::num(nb_upd)).ok();
  H_LOG(">");
  if (!ok) return "-";
  return t.commit().ok() ? "" : "-";
}

}  // namespace

std::string xparam_save(std::string_view submemo, const std::string& text, int nb_upd) {
  xb::Runtime::PrivateScope scope(xb::Runtime::current());
  xb::Runtime::current().make_private("X_OPER", Value("E"));
  AliasGuard guard("stat");
  dbf::Table* t = guard.ok() ? state_record() : nullptr;
  if (!t || t->eof()) return "-";
  // The journal before the record's lock; a save that writes ends the
  // update, on disk, before the lock goes.
  Update update("MODIFICARE");
  if (!update.ok()) return "-";
  (void)areas().select(catalog_entry("stat"));
  if (!H_RECLOCK()) return "-";
  UnlockGuard unlock;
  if (t->deleted() || counter_of(*t) != nb_upd) return kChangedByOther;
  std::string memo = memo_text(*t);
  if (!H_PUTSUBMEMO(memo, submemo, text)) return kTooLong;
  const std::string failure = write_locked(*t, memo, next_nb_upd(nb_upd));
  update.finish(failure.empty());
  return failure;
}

bool OP_XPARAM(std::string_view op, std::string_view submemo, std::string_view title) {
  xb::Runtime& rt = xb::Runtime::current();
  xb::Runtime::PrivateScope scope(rt);
  rt.make_private("X_OPER", Value(std::string(op)));
  if (catalog_entry("stat") == 0) return false;
  std::string text;
  int nb_upd = 0;
  {
    AliasGuard guard("stat");
    if (!guard.ok()) return false;
    (void)areas().select(catalog_entry("stat"));
    if (!X_ACCESTEST(std::string(op), std::string(submemo))) return false;
    dbf::Table* t = state_record();
    if (!t) return false;
    text = H_GETSUBMEMO(memo_text(*t), submemo);
    nb_upd = counter_of(*t);
  }
  rt.make_private("H_DOCOPEL", Value("xparam"));
  if (op == "V") {
    prompt::text_window("V", std::string(title), text);
    return true;
  }
  if (op != "E") return false;
  // Editing needs an outside editor: on a Linux station the terminal's own.
  const std::string os = H_OS("l");
  if (os != "linux" && os != "linux_ts" && os != "linux_wp" && os != "windows_nt") {
    prompt::error("Neimplementat sub " + H_OS(), 0);
    return false;
  }
  std::optional<std::string> edited = prompt::text_window("E", std::string(title), text);
  std::string answer = "D";
  if (!edited || !prompt::question("Salvati ? [D/N] : ", "DN", answer) || answer != "D") return false;
  std::string failure = xparam_save(submemo, *edited, nb_upd);
  if (failure.empty()) return true;
  if (failure != "-") prompt::error(failure, 0);
  return false;
}

// --- Calendar parameters ---------------------------------------------------------

bool X_INIZISARB() {
  xb::Array pairs{Value::array({Value("ZILE_NELUC"), Value()}),
                  Value::array({Value("ZILE_SARB"), Value()})};
  if (!XPARAM_SCT(kParamSubmemo, "CALENDAR", pairs)) {
    prompt::error("Citire nereusita sectiune CALENDAR din Parametri !", 0);
    return false;
  }
  Value neluc, sarb;
  if (!XPARAM_GV(pairs, "ZILE_SARB", sarb) || !sarb.is_array()) {
    prompt::error("Citire nereusita parametru ZILE_SARB !", 0);
    return false;
  }
  if (!XPARAM_GV(pairs, "ZILE_NELUC", neluc) || !neluc.is_array()) {
    prompt::error("Citire nereusita parametru ZILE_NELUC !", 0);
    return false;
  }
  X_SETZISARB(neluc, sarb);
  return true;
}

// --- Script bindings -------------------------------------------------------------

namespace {

using xb::Args;

// The pairs argument passed by reference: its array, made when it is NIL.
xb::Array& pairs_arg(Args& a, size_t i) {
  if (!a[i].is_array()) {
    if (!a[i].is_nil() || !a.ref(i)) a.fail();
    a.set_ref(i, Value::array());
  }
  return a[i].arr();
}

Value s_xparam_sct(Args& a) { return Value(XPARAM_SCT(a.str(1), a.str(2, ""), pairs_arg(a, 3))); }

Value s_xparam_isct(Args& a) {
  if (!a[4].is_string()) H_END(kEndConfig, "parametru in xparam_Isct()");
  return Value(XPARAM_ISCT(a.str(1, ""), a.str(2, ""), pairs_arg(a, 3), a[4].str()));
}

Value s_xparam_ssct(Args& a) {
  if (!a[4].is_string()) H_END(kEndConfig, "parametru in xparam_Ssct()");
  return Value(XPARAM_SSCT(a.str(1, ""), a.str(2, ""), pairs_arg(a, 3), a[4].str()));
}

Value s_xparam_sgm(Args& a) {
  auto text = XPARAM_SGM(a.str(1));
  return text ? Value(*text) : Value(false);
}

Value s_xparam_gv(Args& a) {
  Value v;
  bool found = XPARAM_GV(*a.array(1), a.str(2), v);
  if (found) a.set_ref(3, v);
  return Value(found);
}

Value s_xparam_v(Args& a) { return XPARAM_V(a.str(1), a.str(2), a[3]); }
Value s_xparam_gdanu(Args& a) { return Value(XPARAM_GDANU(a.str(1), a.str(2), a.str(3, "DA"))); }
Value s_xparam_list(Args& a) { return Value::array(XPARAM_LIST(a.str(1), a.str(2, ""))); }
Value s_xparam_ev(Args& a) { return XPARAM_EV(a.str(1), a.str(2), a.str(3, ""), a[4]); }
Value s_op_xparam(Args& a) { return Value(OP_XPARAM(a.str(1), a.str(2, kParamSubmemo), a.str(3, ""))); }
Value s_x_inizisarb(Args&) { return Value(X_INIZISARB()); }

const xb::FunctionEntry kXparamFunctions[] = {
    {"XPARAM_SCT", s_xparam_sct},     {"XPARAM_ISCT", s_xparam_isct}, {"XPARAM_SSCT", s_xparam_ssct},
    {"XPARAM_SGM", s_xparam_sgm},     {"XPARAM_GV", s_xparam_gv},     {"XPARAM_V", s_xparam_v},
    {"XPARAM_GDANU", s_xparam_gdanu}, {"XPARAM_LIST", s_xparam_list}, {"XPARAM_EV", s_xparam_ev},
    {"OP_XPARAM", s_op_xparam},       {"X_INIZISARB", s_x_inizisarb},
};

}  // namespace

XB_REGISTRATION void register_xparam_functions(xb::Registry& r) { r.add(kXparamFunctions); }

}  // namespace vd
