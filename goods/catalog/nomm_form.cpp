// NOMM_GETS: the article form "ARTICOL".  Each field checks what it names
// (group, unit, VAT type, excise position, dictionary terms); the price
// line keeps the currency price, currency, rate and the lei prices linked.
// Which fields may be typed into depends on the operation and, when
// editing, on the browse view in use.
#include <algorithm>

#include "framework/data/recbuf.h"
#include "ui/input/xtools_browse.h"
#include "goods/catalog/nomm_internal.h"
#include "goods/catalog/user_codes.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "reference/rates/csch.h"
#include "reference/dict/dict.h"
#include "reference/pattern/ref_checks.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/form/kind_support.h"

namespace vd::nomm {

using namespace ref::detail;

namespace {

constexpr int kFormRows = 20;
constexpr int kFormCols = 80;
constexpr int kF3 = -2;  // the key reader's code for F3

// Which columns of the edit-rules table a field belongs to.
enum class Kind { kCode, kMain, kCurrency, kLei, kOther, kShown };

// The first block argument is the field's value, and a non-string value gives "".
std::string arg_text(std::span<xb::Value> a) { return !a.empty() && a[0].is_string() ? a[0].str() : std::string(); }
// The second block argument is the field's changed flag. It counts only when it is a logical true.
bool arg_changed(std::span<xb::Value> a) { return a.size() > 1 && a[1].is_logical() && a[1].logical(); }

// A check from a rule that gives the refusal ("" accepted).
xb::Value check(std::function<std::string(const std::string&, bool)> rule) {
  return native_block([rule](xb::Runtime&, std::span<xb::Value> a) {
    const std::string refusal = rule(arg_text(a), arg_changed(a));
    // An empty refusal accepts the field. Otherwise the field's result is whatever H_VALID returns
    // for the refusal text.
    return xb::Value(refusal.empty() || H_VALID(false, refusal));
  });
}

// Redisplays the named form values (their GETN_ fields) and the say items.
void refresh(std::initializer_list<const char*> fields, std::vector<xb::Value> says = {}) {
  // The given say items come first. Then, for each name whose GETN_ variable exists and holds a
  // field, that field is added. X_REFRESH runs only when there is something to show.
  std::vector<xb::Value> items = std::move(says);
  for (const char* f : fields)
    if (const xb::Value* v = rt().var(get_field_name(f)); v && is_field(v->deref())) items.push_back(v->deref());
  if (!items.empty()) X_REFRESH(items);
}

bool is_term(const std::string& rubric, const std::string& term) {
  std::string key = trim(term);
  // When the rubric declares a width, the term is padded to it: width 12 turns "EUR" into "EUR"
  // followed by nine spaces.
  if (auto info = dict_rubric(rubric); info && info->width > 0) key = pad(key, static_cast<size_t>(info->width));
  return VF_DICT(rubric + key);
}

// A blank code or one already in the catalogue is refused. The catalogue's record is put back
// after the lookup.
std::string code_rule(const std::string& v) {
  if (trim(v).empty()) return "Cod vid !";
  dbf::Table* tb = table_of("nomm");
  const uint32_t at = tb ? tb->recno() : 0;
  const bool exists = VF_NOMM(xb::Value(v));
  if (tb) (void)tb->go_to(at);
  return exists ? "Articol EXISTENT !" : "";
}

std::string equivalent_rule(const std::string& v, bool changed) {
  if (trim(text("NOMM_COD")).empty()) return "";
  // A blank equivalent clears the stored equivalence code (padded to COD_ECH's width, 5 if
  // unknown) and the remembered record and counter.
  if (trim(v).empty()) {
    set("NOMM_COD_ECH", xb::Value(pad("", static_cast<size_t>(field_len("COD_ECH", 5)))));
    set("NOMMR_RECNO", xb::Value::num(0));
    set("NOMMR_NB_UPD", xb::Value::num(0));
    return "";
  }
  if (trim(v) == trim(text("NOMM_COD"))) return "Cod articol = Cod Articol echivalent";
  // The article named with the record keeps the counter read with it.
  if (!changed && number("NOMMR_RECNO") > 0) return "";
  dbf::Table* tb = table_of("nomm");
  if (!tb) return "Articol echivalent inexistent";
  const uint32_t at = tb->recno();
  xb::Value nb;
  // The code is padded to 15 characters. The found article's COD_ECH and record number are read
  // from wherever the lookup leaves the catalogue, before the saved position is restored.
  const bool found = VF_NOMM(xb::Value(pad(v, 15)), nullptr, &nb);
  if (found) {
    set("NOMM_COD_ECH", field_of(tb, "COD_ECH"));
    set("NOMMR_RECNO", xb::Value::num(tb->recno()));
    set("NOMMR_NB_UPD", nb);
  }
  (void)tb->go_to(at);
  return found ? "" : "Articol echivalent inexistent";
}

std::string vat_rule(const std::string& v) {
  VatType t = vat_type(v);
  // A type that exists but has a non-empty NIVEL is refused as well.
  if (!t.ok || !trim(t.level).empty()) return "TipTVA inexistent !";
  set("NOMM_TVA", xb::Value::num(t.rate));
  set("NOMM_NIVEL", xb::Value(t.level));
  refresh({"TVA"});
  return "";
}

std::string currency_rule(const std::string& v, bool changed) {
  const bool blank = trim(v).empty();
  // A blank currency is accepted only while the currency price is 0.
  if (blank && number("NOMM_PVINV") != 0) return "Moneda vida";
  if (!blank && !is_term("Moneda      ", v)) return "Moneda INEXISTENTA !";
  // An unchanged, valid currency is accepted without touching the rate or the prices.
  if (!changed) return "";
  set("NOMM_CURS", xb::Value::num(blank ? 0 : rate_today(v), 6));
  recompute(PriceChange::kRate);
  refresh({"CURS", "PVIN", "PVINA"});
  return "";
}

std::string excise_rule(const std::string& v) {
  std::optional<double> rate = excise_rate(v);
  const bool known = trim(v).empty() || rate.has_value();
  set("NOMM_ACZ", xb::Value::num(rate.value_or(0)));
  refresh({"ACZ"});
  return known ? "" : "Pozitie acciza INEXISTENTA !";
}

// A product code of a rubric: a leaf term or blank.
std::string product_rule(const std::string& rubric, const std::string& what, const std::string& v) {
  if (trim(v).empty()) return "";
  if (!is_term(rubric, v)) return what + "  INEXISTENT !";
  // A two-character code that has an entry under code plus "-" in the rubric is refused.
  if (trim(v).size() == 2 && VF_DICT(rubric + trim(v) + "-")) return what + " cu descendenti !";
  return "";
}

// A key of a user file (U3, U4), checked when its table is open: by the
// engine's existence test, or by its primary key without the engine.
std::string user_file_rule(const std::string& prefix, const std::string& v) {
  const std::string alias = xb::text::lower_ascii(prefix);
  // A blank value is accepted, and so is any value while the user file's table is not open.
  if (trim(v).empty() || !table_of(alias)) return "";
  const std::optional<bool> known = catalog_codes::exists(prefix, v);
  // When the engine gives no answer, the key is looked up in the table's first order instead.
  return (known ? *known : find_key(alias, v).ok) ? "" : "Cod eronat";
}

// The price fields: each change recomputes the others.
xb::Value price(PriceChange what) {
  return native_block([what](xb::Runtime&, std::span<xb::Value> a) {
    // Without the changed flag nothing is recomputed. Each price block always accepts its field.
    if (!arg_changed(a)) return xb::Value(true);
    recompute(what);
    refresh({"CURS", "PVIN", "PVINA"});
    return xb::Value(true);
  });
}

// The rate counts as changed only when its value is another one.
xb::Value rate_check() {
  // The starting rate is taken when the form is built and is shared by every call of the block.
  // After a real change it holds the latest value, so typing the same rate again recomputes
  // nothing.
  auto before = std::make_shared<double>(number("NOMM_CURS"));
  return native_block([before](xb::Runtime&, std::span<xb::Value> a) {
    const double now = !a.empty() && a[0].is_number() ? a[0].n() : 0;
    if (now == *before) return xb::Value(true);
    *before = now;
    recompute(PriceChange::kRate);
    refresh({"PVIN", "PVINA"});
    return xb::Value(true);
  });
}

xb::Value say(int row, int col, const std::string& text) {
  return xb::Value::array({xb::Value::num(row), xb::Value::num(col), constant_block(xb::Value(text)), xb::Value()});
}

// "--> " and the name a lookup gives for the buffer's code.
xb::Value name_say(int row, int col, const std::string& alias, const std::string& field) {
  // Computed on each display from the current buffer code. It shows 36 blanks when the code is not
  // found.
  xb::Value shown = native_block([alias, field](xb::Runtime&, std::span<xb::Value>) {
    Found f = find_key(alias, text("NOMM_" + field));
    return xb::Value(pad(f.ok ? "--> " + trim(f.name) : "", 36));
  });
  return xb::Value::array({xb::Value::num(row), xb::Value::num(col), shown, xb::Value()});
}

xb::Value picker(const std::string& name) {
  return ref::checks::picker(name, {xb::Value::num(5), xb::Value::num(10), xb::Value::num(20), xb::Value(false)});
}

// The pick list of articles; the catalogue's position is put back.
xb::Value article_picker() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    dbf::Table* tb = table_of("nomm");
    const uint32_t at = tb ? tb->recno() : 0;
    xb::Value r = call_named("HLP_NOMM", {xb::Value::num(5), xb::Value::num(10), xb::Value::num(20), xb::Value(false)});
    if (tb) (void)tb->go_to(at);
    return r;
  });
}

// F3 lists the article's equivalents while the cursor is in the
// equivalent-article field, and nowhere else in the form.
bool in_equivalent_field = false;

xb::Value entering_equivalent() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    in_equivalent_field = true;
    return xb::Value(true);
  });
}

xb::Value leaving_equivalent(xb::Value rule) {
  return native_block([rule](xb::Runtime& r, std::span<xb::Value> a) {
    xb::Value ok = r.call(rule, a);
    if (ok.is_logical() && ok.logical()) in_equivalent_field = false;
    return ok;
  });
}

xb::Value equivalents_key() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    if (!in_equivalent_field) return xb::Value(false);
    // Outside the equivalent field F3 returns false and lists nothing.
    return call_named("HLP_NOMME", {xb::Value::num(5), xb::Value::num(10), xb::Value::num(20), xb::Value(false)});
  });
}

xb::Value rate_picker() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    const std::string currency = trim(text("NOMM_MONEDA"));
    // With no currency there is nothing to list rates for, so the key returns false.
    if (currency.empty()) return xb::Value(false);
    return call_named("HLP_CSCH", {xb::Value::num(5), xb::Value::num(10), xb::Value::num(20), xb::Value(false),
                                   xb::Value(currency)});
  });
}

struct Builder {
  std::string op;
  std::string sub;
  int view = 1;
  xb::Array items;

  // Gives a field's edit status from the operation, sub-operation and view. Any operation other
  // than "A" or "E" locks every field. When editing, views 2-5 lock the main and other fields,
  // while the lei prices stay editable. Example: "E" in view 3 leaves only PVIN and PVINA open,
  // plus the currency line being locked.
  int status(Kind k) const {
    if (op != "A" && op != "E") return kLocked;
    const bool main_view = view < 2 || view > 5;
    switch (k) {
      case Kind::kCode: return op == "A" ? kNotValidated : kLocked;
      case Kind::kMain:
        // When adding, sub-operation "o" makes the main fields validated, and any other
        // sub-operation leaves them not validated.
        if (op == "A") return sub == "o" ? kValidated : kNotValidated;
        return main_view ? kValidated : kLocked;
      case Kind::kCurrency:
        // The currency price, currency and rate open when adding, and in views 1, 4, 5 and 6 when
        // editing.
        return op == "A" || view == 1 || view == 4 || view == 5 || view == 6 ? kValidated : kLocked;
      case Kind::kLei: return kValidated;
      case Kind::kOther: return op == "A" || main_view ? kValidated : kLocked;
      case Kind::kShown: return kLocked;
    }
    return kLocked;
  }

  void label(int row, int col, const std::string& text) { items.push_back(say(row, col, text)); }

  void field(int row, int col, const std::string& name, const std::string& picture, Kind kind,
             xb::Value post = {}, xb::Value f1 = {}, const std::string& message = "", xb::Value pre = {}) {
    // Each field is bound to its NOMM_ variable. Its status is written into the cargo's GC_STATUS
    // slot, and it is published under its GETN_ name so refresh can find it.
    xb::Value f = GETNEW(row, col, variable_block("NOMM_" + name), get_field_name(name), picture, pre,
                         std::move(post), message, std::move(f1));
    f.arr()[G_CARGO - 1].arr()[GC_STATUS - 1] = xb::Value::num(status(kind));
    make_private(get_field_name(name), f);
    items.push_back(f);
  }

  void identity() {
    label(0, 2, "Cod:");
    field(0, 7, "COD", "@!", Kind::kCode, check([](const std::string& v, bool) { return code_rule(v); }));
    label(0, 30, "Cod articol echiv:");
    // This field's pre-block and post-block track whether the cursor is in it, so that F3 works
    // only here.
    field(0, 49, "ART_ECH", "@!", Kind::kMain, leaving_equivalent(check(equivalent_rule)), article_picker(),
          "Shift F1-ajutor, F1-lista de valori, F3-coduri echivalente, Esc-abandon", entering_equivalent());
    label(1, 2, "Denumire:");
    field(1, 12, "DENUM", "", Kind::kMain, native_block([](xb::Runtime&, std::span<xb::Value>) {
            return xb::Value(H_VALNAME());
          }));
    label(2, 2, "Descriere:");
    field(2, 13, "DESCR", "@S60", Kind::kMain);
    label(3, 2, "Grupa:");
    xb::Value group_name = name_say(3, 17, "grm", "GRUPA");
    // The name display and the group note are refreshed before the check. A blank group is
    // accepted, as is any group while the group table is not open.
    field(3, 9, "GRUPA", "@!", Kind::kMain, check([group_name](const std::string& v, bool) {
            X_REFRESH({group_name});
            note_group();
            return trim(v).empty() || find_key("grm", v).ok || !table_of("grm") ? "" : "Grupa de articole INEXISTENTA !";
          }), picker("HLP_GRM"));
    items.push_back(group_name);
    label(4, 2, "Unitate de masura:");
    xb::Value unit_name = name_say(4, 26, "um", "UM");
    field(4, 21, "UM", "@!", Kind::kMain, check([unit_name](const std::string& v, bool) {
            X_REFRESH({unit_name});
            note_unit();
            // A blank unit is refused too, because find_key never finds a blank key.
            return find_key("um", v).ok ? "" : "Unitate de masura INEXISTENTA !";
          }), picker("HLP_UM"));
    items.push_back(unit_name);
    label(5, 2, "Tip TVA:");
    field(5, 11, "TVAPOZ", "@!", Kind::kMain, check([](const std::string& v, bool) { return vat_rule(v); }),
          ref::checks::picker("HLP_ICM", {xb::Value::num(5), xb::Value::num(10), xb::Value::num(20), xb::Value(false),
                                          xb::Value(true)}));
    label(5, 20, "Cota TVA:");
    field(5, 30, "TVA", "999", Kind::kShown);
    label(5, 34, "%");
  }

  void prices() {
    // The currency price's picture follows the catalogue field: length 12 with 3 decimals gives
    // "99999999.999".
    const int len = field_len("PVINV", 12), dec = field_dec("PVINV", 3);
    const bool narrow = len <= 12;
    std::string pic = dec > 0 ? std::string(static_cast<size_t>(std::max(1, len - dec - 1)), '9') + "." +
                                    std::string(static_cast<size_t>(dec), '9')
                              : std::string(static_cast<size_t>(len), '9');
    const std::string buy = narrow ? "Pret unitar livrare:" : "PU livrare:";
    int col = 2;
    label(7, col, buy);
    // Columns are placed from the label's width. With the 20-character label the currency price
    // starts at 23, the currency at 36, the rate at 42, and both lei prices at 54.
    col += static_cast<int>(buy.size()) + 1;
    field(7, col, "PVINV", pic, Kind::kCurrency, price(PriceChange::kCurrencyPrice));
    col += len + 1;
    field(7, col, "MONEDA", "@!", Kind::kCurrency, check(currency_rule), ref::checks::dictionary("Moneda      "));
    label(7, col + 4, "x");
    field(7, col + 6, "CURS", "99.999999", Kind::kCurrency, rate_check(), rate_picker());
    label(7, col + 16, "=");
    const int lei = col + 18;
    field(7, lei, "PVIN", "999999999.99", Kind::kLei, price(PriceChange::kLeiPrice));
    label(7, lei + 13, "lei");
    label(8, 2, narrow ? "Pret unitar vanzare:" : "PU vinzare:");
    field(8, lei, "PVINA", "999999999.99", Kind::kLei, price(PriceChange::kSalePrice));
    label(8, lei + 13, "lei");
  }

  void taxes() {
    label(10, 2, "Pozitia VAMA:");
    // The customs position has a picker but no check.
    field(10, 16, "VAMAPOZ", "@!", Kind::kOther, {}, picker("HLP_VAMA"));
    label(10, 30, "Taxa:");
    field(10, 36, "VAMA", "999.9", Kind::kOther);
    label(10, 42, "%");
    label(11, 2, "Pozitia ACCIZA:");
    field(11, 18, "ACZPOZ", "@!", Kind::kOther, check([](const std::string& v, bool) { return excise_rule(v); }),
          picker("HLP_ACC"));
    label(11, 30, "Cota:");
    field(11, 36, "ACZ", "999", Kind::kShown);
    label(12, 2, "Cod produs taxare inversa:");
    field(12, 29, "PROD_TXI", "@!", Kind::kOther, check([](const std::string& v, bool) {
            return product_rule("394-PROD-TXI", "Cod produs taxare inversa", v);
          }), ref::checks::dictionary("394-PROD-TXI"));
    label(13, 2, "Cod produs PF:");
    field(13, 29, "PROD_TX0", "@!", Kind::kOther, check([](const std::string& v, bool) {
            return product_rule("394-PROD-TX0", "Cod produs neplatitor TVA", v);
          }), ref::checks::dictionary("394-PROD-TX0"));
    label(14, 2, "Cod produs NC:");
    field(14, 29, "NC", "@!", Kind::kOther, check([](const std::string& v, bool) { return user_file_rule("U3", v); }),
          catalog_codes::form_picker("U3", 10));
    label(14, 45, "Cod produs CPV:");
    field(14, 61, "CPV", "@!", Kind::kOther, check([](const std::string& v, bool) { return user_file_rule("U4", v); }),
          catalog_codes::form_picker("U4", 10));
    label(13, 45, "Cod CAEN activitate:");
    field(13, 66, "CAEN_ACT", "@!", Kind::kOther, check([](const std::string& v, bool) {
            return trim(v).empty() || is_term("394-CAEN-ACT", v) ? "" : "Cod CAEN activitate INEXISTENTA !";
          }), ref::checks::dictionary("394-CAEN-ACT"));
    label(15, 2, "Masa neta :");
    field(15, 14, "MASAN", "999999.999999", Kind::kOther);
    label(15, 28, "kg");
    label(15, 40, "Masa bruta:");
    field(15, 52, "MASAB", "999999.999999", Kind::kOther);
    label(15, 66, "kg");
  }
};

}  // namespace

Window gets(ref::Operation& op) {
  const ref::RefTable& t = *op.table;
  Builder b{op.op, op.sub, view_number(), {}};
  b.identity();
  b.prices();
  b.taxes();
  // Supplementary fields are added in mode "V" whenever the other fields are locked, and otherwise
  // in the form's operation.
  ref::supl_items(t, b.status(Kind::kOther) == kLocked ? "V" : op.op, b.items);
  const int rows = con::console().screen().rows(), cols = con::console().screen().cols();
  // The form is centred and shrunk to the screen. With 25 rows and no supplementary rows, the
  // height is 20 and the top is at row 2.
  const int h = std::min(kFormRows + ref::supl_rows(t), rows - 1), w = std::min(kFormCols, cols);
  const int top = std::max(0, (rows - h) / 2), left = std::max(0, (cols - w) / 2);
  Window form = H_NEWGETWINDOW("", top, left, top + h - 1, left + w - 1, xb::Value(form_operation_word(op.op) + "ARTICOL"),
                               {}, xb::Value::array(std::move(b.items)));
  // Cleared here so a flag left by an earlier form cannot enable F3 before the cursor reaches the
  // equivalent field.
  in_equivalent_field = false;
  kind::set_func_key_action(form, kF3, "F3         - Coduri echivalente", equivalents_key());
  kind::set_func_key_action(form, con::K_F10, "F10        - Operatii",
                            native_block([](xb::Runtime&, std::span<xb::Value>) {
                              return xb::Value(X_EXECIEF10("A", "nomm"));
                            }));
  return form;
}

}  // namespace vd::nomm
