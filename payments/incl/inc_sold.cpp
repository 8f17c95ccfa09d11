// JUR_SOLD: the balances of the cash journals at a date.  The groups come
// from the parameter SOLDURI_JURNALE, the currencies with a column of their
// own from SOLDURI_MONEDE; each last-level journal of the family "MI" under
// a group gets its last balance on or before the date, the rate of that
// date and its revaluation.  Problems become error lines; only unreadable
// parameters stop the run.
#include <algorithm>

#include "documents/journals/tjur.h"
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/session/vsolbeg.h"
#include "framework/session/xparam.h"
#include "payments/inc/inc_internal.h"
#include "payments/incl/inc_list.h"
#include "payments/incl/inc_list_internal.h"
#include "platform/xbase/format.h"
#include "reference/dict/dict.h"
#include "framework/data/tables.h"
#include "reference/rates/csch.h"

namespace vd {

namespace {

using incl::left;
using incl::trim;
using inc::field_date;
using inc::field_number;
using inc::field_text;
using xb::Value;

constexpr const char* kFamily = "MI";
constexpr const char* kSection = "INCASARI/PLATI";

struct Params {
  xb::Array groups, currencies;
};

// A parameter that cannot be evaluated reads as an empty text.
bool unreadable(const Value& v) { return v.is_string() && v.str().empty(); }

// Step 1: the two parameters; false (with the error line) when unusable.
bool read_params(Params& p, std::vector<std::string>& errors) {
  // Each pair holds a parameter name and an empty slot, which XPARAM_SCT is expected to fill; the
  // values are read back from those second elements.
  xb::Array pairs{Value::array({Value("SOLDURI_JURNALE"), Value()}), Value::array({Value("SOLDURI_MONEDE"), Value()})};
  if (!XPARAM_SCT(kParamSubmemo, kSection, pairs)) {
    errors.push_back("*** Citire nereusita sectiune INCASARI/PLATI din Parametri!");
    return false;
  }
  const Value groups = pairs[0].deref().arr()[1].deref(), currencies = pairs[1].deref().arr()[1].deref();
  if (unreadable(groups)) {
    errors.push_back("*** Citire nereusita parametru SOLDURI_JURNALE!");
    return false;
  }
  if (!groups.is_nil() && !groups.is_array()) {
    errors.push_back("*** SOLDURI_JURNALE incorect definit in Parametri!");
    return false;
  }
  // An empty or nil SOLDURI_JURNALE only adds an error line. The run goes on with no groups, so
  // the table holds the family row alone.
  if (groups.is_nil() || groups.arr().empty()) errors.push_back("*** SOLDURI_JURNALE vid/nedefinit in Parametri!");
  else p.groups = groups.arr();
  if (unreadable(currencies)) {
    errors.push_back("*** Citire nereusita parametru SOLDURI_MONEDE!");
    return false;
  }
  if (!currencies.is_nil() && !currencies.is_array()) {
    errors.push_back("*** SOLDURI_MONEDE incorect definit in Parametri!");
    return false;
  }
  // A nil SOLDURI_MONEDE leaves the currency list empty without any error line.
  if (currencies.is_array()) p.currencies = currencies.arr();
  return true;
}

struct Journal {
  std::string code, name;
};

// The family's last-level journals of this application, in code order.
std::vector<Journal> family_journals(dbf::Table* tjur) {
  std::vector<Journal> out;
  const std::string app = application_code();
  nl::keeping(tjur, [&] {
    (void)tjur->set_order(1);
    for (dbf::Status s = tjur->go_top(); s.ok() && !tjur->eof(); s = tjur->skip(1)) {
      const std::string code = field_text(tjur, "NRJUR");
      if (tjur->deleted() || code.rfind(kFamily, 0) != 0) continue;
      if (!app.empty() && field_text(tjur, "APLIC").find(app) == std::string::npos) continue;
      if (!TJUR_UNIVEL(code)) continue;
      out.push_back({code, trim(field_text(tjur, "DENUM"))});
    }
    return true;
  });
  return out;
}

// The result is true only when the seek lands on a live record whose NRJUR equals the journal
// exactly.
bool has_records(dbf::Table* inc, const std::string& journal) {
  return nl::keeping(inc, [&] {
    (void)inc->set_order(1);
    (void)inc->seek(Value(journal), true);
    return inc::live(inc, 1) && field_text(inc, "NRJUR") == journal;
  });
}

// A blank group never matches; otherwise the test is a prefix test on the trimmed group. Example:
// "MI01" starts with "MI0" and with "MI".
bool starts(const std::string& code, const std::string& group) {
  const std::string g = trim(group);
  return !g.empty() && code.rfind(g, 0) == 0;
}

// Step 2: the valid groups, in the order listed.
std::vector<std::string> valid_groups(const Params& p, std::vector<std::string>& errors) {
  std::vector<std::string> out, seen;
  for (const Value& v : p.groups) {
    if (!v.deref().is_string()) {
      errors.push_back("*** Tip jurnal incorect in Parametri !");
      continue;
    }
    const std::string code = tjur_key(v.deref().str());
    if (std::find(seen.begin(), seen.end(), code) != seen.end()) {
      errors.push_back("    " + left(trim(code), 5) + "-multiplu transmis !");
      continue;
    }
    seen.push_back(code);
    if (!VF_TJUR(code)) {
      errors.push_back("*** " + left(trim(code), 5) + "-tip jurnal nedefinit !");
      continue;
    }
    if (!starts(code, kFamily)) {
      errors.push_back("*** " + trim(code) + "-nu este descendentul lui " + kFamily + " !");
      continue;
    }
    out.push_back(code);
  }
  // A group inside another listed group is left to that group.
  std::vector<std::string> kept;
  // Example: from the groups "MI0" and "MI01", "MI01" is dropped with a message and "MI0" is kept.
  // Any two groups that prefix the same journal are prefixes of each other, so each journal falls
  // under at most one kept group.
  for (const std::string& g : out) {
    auto outer = std::find_if(out.begin(), out.end(), [&](const std::string& o) { return o != g && starts(g, o); });
    if (outer != out.end()) errors.push_back("    " + left(trim(g), 5) + "-este descendentul lui " + trim(*outer));
    else kept.push_back(g);
  }
  return kept;
}

// The slots are 1-based, hence index s-1. The level is 1 for the family, 2 for a group and 3 for a
// journal.
Value row(const std::string& code, const std::string& name, int level) {
  xb::Array r(JS_SLOTS);
  r[JS_CODE - 1] = Value(code);
  r[JS_NAME - 1] = Value(name);
  r[JS_SHEET - 1] = Value(std::string());
  r[JS_DATE - 1] = Value(xb::Date{});
  r[JS_CURRENCY - 1] = Value(std::string());
  for (JurSoldSlot s : {JS_VALUE, JS_LEI, JS_RATE, JS_REVALUED, JS_DIFFERENCE}) r[s - 1] = Value::num(0, 2);
  r[JS_RATEDATE - 1] = Value(xb::Date{});
  r[JS_AFTER - 1] = Value(xb::Date{});
  r[JS_LEVEL - 1] = Value::num(level);
  return Value::array(std::move(r));
}

Value& slot(Value& r, JurSoldSlot s) { return r.deref().arr()[s - 1]; }
double slot_num(Value& r, JurSoldSlot s) { return slot(r, s).deref().is_number() ? slot(r, s).deref().n() : 0; }

// The dtos text yyyymmdd becomes yyyy.mm.dd, the form sought in order 5.
std::string date_key(const xb::Date& d) {
  const std::string s = d.dtos();
  return s.substr(0, 4) + "." + s.substr(4, 2) + "." + s.substr(6, 2);
}

// Step 3: the journal's last balance on or before the date; false when
// the index proved damaged.
bool balance_of(dbf::Table* inc, const std::string& journal, const xb::Date& when, Value& r) {
  if (when.empty()) return true;  // nothing is dated on or before no date
  return nl::keeping(inc, [&] {
    (void)inc->set_order(5);
    (void)inc->seek(Value(date_key(xb::Date{when.jd + 1})), true);
    if (inc->eof()) (void)inc->go_bottom();
    else vd::nl::disk_ok(inc->skip(-1));
    if (!inc::live(inc, -1) || inc->bof()) return true;
    if (field_date(inc, "DATA") > when) return false;
    for (; !inc->bof() && inc::live(inc, -1); vd::nl::disk_ok(inc->skip(-1))) {
      if (field_text(inc, "NRJUR") != journal) continue;
      if (!inc::is_balance(inc)) {
        if (slot(r, JS_AFTER).deref().date().empty() && inc::contains(field_text(inc, "STARE"), "V"))
          slot(r, JS_AFTER) = Value(field_date(inc, "DATA"));
        continue;
      }
      slot(r, JS_SHEET) = Value(field_text(inc, "NRFILA"));
      slot(r, JS_DATE) = Value(field_date(inc, "DATA"));
      slot(r, JS_CURRENCY) = Value(trim(field_text(inc, "MONEDA")));
      slot(r, JS_VALUE) = Value::num(field_number(inc, "SUMAVAL"), 2);
      slot(r, JS_LEI) = Value::num(field_number(inc, "SUMA"), 2);
      break;
    }
    return true;
  });
}

// A lei balance is revalued at its own lei amount, with rate and difference left at zero. Example
// in currency: 1000 at a rate of 4.9500, booked at 4900 lei, is revalued at 4950.00 with a
// difference of 50.00.
void revalue(Value& r, const xb::Date& when) {
  const std::string currency = slot(r, JS_CURRENCY).deref().str();
  const double lei = slot_num(r, JS_LEI);
  if (currency.empty()) {
    slot(r, JS_REVALUED) = Value::num(lei, 2);
    return;
  }
  xb::Date rate_date;
  const double rate = VF_CSCHD(left(currency, 3), when, &rate_date);
  const double revalued = xb::round_decimal(slot_num(r, JS_VALUE) * rate, 2);
  slot(r, JS_RATE) = Value::num(rate, 4);
  slot(r, JS_RATEDATE) = Value(rate_date);
  slot(r, JS_REVALUED) = Value::num(revalued, 2);
  slot(r, JS_DIFFERENCE) = Value::num(xb::round_decimal(revalued - lei, 2), 2);
}

// Only lei and revalued lei are summed. The value and the difference of group and family rows stay
// zero.
void add_to(Value& total, Value& r) {
  for (JurSoldSlot s : {JS_LEI, JS_REVALUED})
    slot(total, s) = Value::num(xb::round_decimal(slot_num(total, s) + slot_num(r, s), 2), 2);
}

// Step 5: the listed currencies that are text and terms of the dictionary.
std::vector<std::string> valid_currencies(const Params& p, std::vector<std::string>& errors) {
  std::vector<std::string> out;
  for (const Value& v : p.currencies) {
    if (!v.deref().is_string()) {
      errors.push_back("*** Moneda incorecta in Parametri !");
      continue;
    }
    const std::string code = trim(v.deref().str());
    if (!VF_DICT("Moneda      " + left(code, 3))) {
      errors.push_back("*** Moneda nedefinita in dictionar: " + code);
      continue;
    }
    if (std::find(out.begin(), out.end(), code) == out.end()) out.push_back(code);
  }
  return out;
}

}  // namespace

// The table and the currencies are cleared, but the error lines are appended to whatever the
// caller passed.
bool JUR_SOLD(const xb::Date& when, xb::Array& table, std::vector<std::string>& currencies,
              std::vector<std::string>& errors) {
  table.clear();
  currencies.clear();
  Params p;
  if (!read_params(p, errors)) return false;
  nl::AreaRestore area;
  // If the three tables cannot be opened, false is returned without an error line.
  AliasGuard tables({"inc", "tjur", "dict"}, "S");
  dbf::Table *inc = nl::table_of("inc"), *tjur = nl::table_of("tjur");
  if (!tables.ok() || !inc || !tjur) return false;
  // A missing family in tjur only adds an error line; the run continues.
  if (!VF_TJUR(kFamily)) errors.push_back(std::string("*** ") + left(kFamily, 5) + "-tip jurnal nedefinit !");
  const std::vector<std::string> groups = valid_groups(p, errors);
  const std::vector<Journal> journals = family_journals(tjur);
  // The family row is pushed first to hold position 0. It is written there again at the end, after
  // the groups' totals have been added to it.
  Value family = row(tjur_key(kFamily), "", 1);
  std::string family_name;
  if (VF_TJUR(kFamily, &family_name)) slot(family, JS_NAME) = Value(trim(family_name));
  table.push_back(family);
  for (const std::string& g : groups) {
    std::string name;
    (void)VF_TJUR(g, &name);
    Value group = row(g, trim(name), 2);
    xb::Array members;
    for (const Journal& j : journals) {
      // Journals outside the group, and journals with no inc record at all, are left out.
      if (!starts(j.code, g) || !has_records(inc, j.code)) continue;
      // The currency is the balance's: a journal without one shows zeros.
      Value r = row(j.code, j.name, 3);
      // A journal whose balance search fails is dropped from the group, with an error line, and
      // the other journals are still processed.
      if (!balance_of(inc, j.code, when, r)) {
        errors.push_back("*** Indecsii fisierului " + trim(catalog_user_name(catalog_entry("inc"))) + " distrusi !");
        continue;
      }
      revalue(r, when);
      add_to(group, r);
      // The group's currency is taken from the journal whose code equals the group's own code.
      if (trim(j.code) == trim(g)) slot(group, JS_CURRENCY) = slot(r, JS_CURRENCY);
      members.push_back(r);
    }
    // A group with no members is neither listed nor added to the family's totals.
    if (members.empty()) continue;
    add_to(family, group);
    table.push_back(group);
    for (Value& m : members) table.push_back(m);
  }
  table[0] = family;
  // Currencies are checked last, so their error lines follow those of the journals.
  currencies = valid_currencies(p, errors);
  return true;
}

}  // namespace vd
