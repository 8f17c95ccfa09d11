// The exchange-rate table on the common maintenance component: browse,
// forms with the rate plausibility test, picker and the entry's extra
// operations (the banks' pages, the picker).
#include <cmath>

#include "framework/netlib.h"
#include "framework/xparam.h"
#include "reference/csch.h"
#include "reference/dict.h"
#include "reference/refpattern.h"
#include "reference/refpattern_internal.h"
#include "ui/block.h"
#include "ui/form.h"
#include "ui/menu.h"
#include "ui/messages.h"

namespace vd {

namespace {

using ref::Column;
using ref::Editable;
using ref::Filter;
using ref::FormItem;
using ref::RefTable;
using xb::Value;

FormItem form_item(int row, int col, std::string label, std::string field, std::string picture, Editable e,
                   Value valid = {}) {
  FormItem f;
  f.row = row;
  f.col = col;
  f.label = std::move(label);
  f.field = std::move(field);
  f.picture = std::move(picture);
  f.editable = e;
  f.valid = std::move(valid);
  return f;
}

Column col(std::string heading, std::string field, Filter filter, int order = 0) {
  Column c;
  c.heading = std::move(heading);
  c.field = std::move(field);
  c.filter = filter;
  c.order = order;
  return c;
}

xb::Date buffer_date(const RefTable& t) {
  Value v = ref::detail::buffer(t, "DATAC");
  return v.is_date() ? v.date() : xb::Date{};
}

// The last rate refused as implausible: typed again, it is accepted.
double& refused_rate() {
  static double r = -1;
  return r;
}

bool plausible(double rate) {
  if (rate < 0) return H_VALID(false, "Curs negativ !");
  const RefTable* t = ref::find_reference_table("CSCH");
  xb::Date day = t ? buffer_date(*t) : xb::Date{};
  std::string currency = t ? ref::detail::buffer_text(*t, "MONEDA") : "";
  double previous = day.empty() ? 0 : VF_CSCHD(currency, xb::Date{day.jd - 1});
  if (rate == 0 || previous == 0 || std::fabs(rate - previous) < 0.10 * rate || refused_rate() == rate) {
    refused_rate() = -1;
    return true;
  }
  refused_rate() = rate;
  return H_VALID(false, "Curs actual difera semnificativ de cursul precedent");
}

bool currency_known(const std::string& code) {
  if (code.find_first_not_of(' ') == std::string::npos) return H_VALID(false, "Moneda vida !");
  return H_VALID(VF_DICT("Moneda      " + code), "Moneda INEXISTENTA in DICTIONAR !");
}

Value check_block(bool (*fn)(const Value&)) {
  return native_block([fn](xb::Runtime&, std::span<Value> a) { return Value(fn(a.empty() ? Value() : a[0])); });
}

// The banks' pages named by the BANCA parameters.
bool CSCH_VIEW() {
  xb::Array banks = XPARAM_LIST("CURS_SCHIMB", "BANCA");
  if (banks.empty()) {
    H_MESERR("Nu exista pagini definite in parametrii pentru cursuri de schimb !");
    return true;
  }
  std::vector<std::string> names;
  for (const Value& pair : banks) {
    const Value& v = pair.arr().size() > 1 ? pair.arr()[1] : Value();
    names.push_back(v.is_array() && !v.arr().empty() && v.arr()[0].is_string() ? v.arr()[0].str() : "?");
  }
  int chosen = H_OPTIONBOX("Vizualizare cursuri de schimb", {}, names, 1, "POPUP");
  if (chosen < 1 || chosen > static_cast<int>(banks.size())) return true;
  const Value& v = banks[chosen - 1].arr()[1];
  if (!v.is_array() || v.arr().size() < 2 || !v.arr()[1].is_string()) return true;
  const char* browser = std::getenv("H_EXEHTM");
  xb::Runtime& rt = xb::Runtime::current();
  xb::Runtime::PrivateScope scope(rt);
  rt.make_private("X_1", Value::array({Value(browser ? browser : "iexplore"), v.arr()[1]}));
  if (rt.registry().find("GCMD_EXEC")) {
    Value args[2] = {Value("RUND"), Value("")};
    rt.call("GCMD_EXEC", std::span<Value>(args, 2));
  }
  return true;
}

RefTable csch_table() {
  RefTable t;
  t.code = "CSCH";
  t.alias = "csch";
  t.key_field = "MONEDA";
  t.name_field = "";
  t.title = "Cursuri de schimb";
  t.entity = "CURS DE SCHIMB OPERATIE";
  t.entity_word = "Curs de schimb";
  t.exists_text = "Curs de schimb EXISTENT !";
  t.empty_key_text = "Moneda vida !";
  t.used_word = "existent";
  t.operations = "AED";
  t.also_open = {"dict"};
  t.form_rows = 9;
  t.form_cols = 65;
  t.form = {form_item(1, 2, "Data:", "DATAC", "", Editable::kAddOnly),
            form_item(3, 2, "1", "MONEDA", "@!", Editable::kAddOnly,
                      check_block([](const Value& v) { return currency_known(v.is_string() ? v.str() : ""); })),
            form_item(3, 10, "=", "CURS", "99999.999999", Editable::kAlways,
                      check_block([](const Value& v) { return plausible(v.is_number() ? v.n() : 0); })),
            form_item(3, 27, "LEI", "", "", Editable::kNever),
            form_item(5, 2, "Se inscrie cursul de schimb din ziua bancara precedenta", "", "", Editable::kNever)};
  t.columns = {col("   Data   ", "DATAC", Filter::kNone, 2), col("Moneda", "MONEDA", Filter::kCode, 1),
               col("Curs operatie", "CURS", Filter::kNumber), col("Curs reevaluare", "CURSREV", Filter::kNumber)};
  t.picker_columns = {col("Mon", "MONEDA", Filter::kCode, 1), col("   Data   ", "DATAC", Filter::kNone, 2),
                      col("Curs oper", "CURS", Filter::kNumber)};
  t.print_columns = {{"        Data        ", "DATAC", 0, {}}, {"Mon", "MONEDA", 0, {}},
                     {"     Curs de schimb operatii    ", "CURS", 0, {}}};
  t.view_key_word = "cursuri de schimb";
  t.extra_items = [](const RefTable&, const Window&) {
    auto run = [](bool (*fn)()) {
      return native_block([fn](xb::Runtime&, std::span<Value>) { return Value(fn()); });
    };
    Value pull = Value::array({H_NEWPCMD("Preluare curs operatie de la BNR", run(CSCH_BNROPE)),
                               H_NEWPCMD("Preluare curs reevaluare de la BNR", run(CSCH_BNRREV))});
    return std::vector<Value>{H_NEWBCMD("Preluare BNR ", pull)};
  };
  t.record_key = [](const RefTable&) {
    xb::Runtime& rt = xb::Runtime::current();
    Value m = rt.eval("csch->MONEDA"), d = rt.eval("csch->DATAC");
    return csch_key(m.is_string() ? m.str() : "", d.is_date() ? d.date() : xb::Date{});
  };
  t.buffer_key = [](const RefTable& tt) {
    return Value(csch_key(ref::detail::buffer_text(tt, "MONEDA"), buffer_date(tt)));
  };
  t.dispatch = [](const RefTable& tt, const std::string& op, const std::string&) {
    if (op == "V") return CSCH_VIEW();
    if (op == "H") return ref::ref_hlp(tt, {}, {}, {}, Value(true));
    return false;
  };
  return t;
}

Value fn_csch_view(xb::Args&) { return Value(CSCH_VIEW()); }

const xb::FunctionEntry kTableFunctions[] = {{"CSCH_VIEW", fn_csch_view}};

}  // namespace

void register_csch_table(xb::Registry& r) {
  ref::add_reference_table(r, csch_table());
  r.add(kTableFunctions);
}

}  // namespace vd
