// FACR_GETS: the issue line form.  The article and the lot come first, then
// the quantity and the price rows of the document type's pricing variant;
// a price typed moves the others through the line's price rules.  Which
// fields may be typed depends on the operation, the document's state and
// whether the line returns goods of an earlier invoice.
#include <algorithm>

#include "documents/month.h"
#include "framework/netlib_util.h"
#include "framework/recbuf.h"
#include "goods/stock/stock.h"
#include "issues/facr/facr_form_internal.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "reference/ref_checks.h"
#include "reference/refpattern_internal.h"
#include "ui/block.h"
#include "ui/form.h"
#include "ui/keys.h"
#include "ui/kind_support.h"
#include "ui/messages.h"
#include "ui/xtools.h"

namespace vd::facr::form {

using namespace ref::detail;

namespace {

constexpr const char* kAmount = "9999999.99";
constexpr const char* kPrice = "99999999.9999";
constexpr int kF3 = -2;  // the key reader's code for F3
// Columns of the price rows: their labels are up to 31 wide.
constexpr int kPuCol = 34, kValueCol = 54;

State* running = nullptr;

// What decides whether a field may be typed.
enum class Kind { kArticle, kLot, kQuantity, kOther, kNotes, kCentre, kGroup, kVatType };

class Form {
 public:
  explicit Form(State& s) : s_(s) {}

  int status(Kind k) const {
    const std::string& op = s_.op;
    if (op == "t") return k == Kind::kVatType ? kValidated : kLocked;
    if (op != "A" && op != "R" && op != "E") return kLocked;
    if (k == Kind::kVatType) return kLocked;
    const bool add = s_.adding();
    const bool other_open = add ? !(s_.returning() || s_.h.ref) : !s_.validated && !s_.h.ref;
    // A validated document of a type with cost centres keeps its centres,
    // reference price and observations open.
    const bool late_changes = !add && s_.validated && (s_.has('c') || s_.has('2'));
    switch (k) {
      case Kind::kArticle:
      case Kind::kLot: return add ? kNotValidated : kLocked;
      case Kind::kQuantity: return add || !s_.validated ? kValidated : kLocked;
      case Kind::kOther: return other_open ? kValidated : kLocked;
      case Kind::kGroup: return other_open && s_.has('O') ? kValidated : kLocked;
      case Kind::kNotes: return other_open || late_changes ? kValidated : kLocked;
      case Kind::kCentre: return (other_open || late_changes || add) && !s_.archived ? kValidated : kLocked;
      case Kind::kVatType: return kLocked;
    }
    return kLocked;
  }

  void label(int r, int c, const std::string& t) {
    s_.items->push_back(
        xb::Value::array({xb::Value::num(r), xb::Value::num(c), constant_block(xb::Value(t)), xb::Value()}));
  }
  void shown(int r, int c, const std::string& name, const std::string& picture = kAmount) {
    s_.items->push_back(xb::Value::array(
        {xb::Value::num(r), xb::Value::num(c), variable_block("FACR_" + name), xb::Value(picture)}));
  }
  void computed(int r, int c, std::function<xb::Value()> fn, const std::string& picture = "") {
    xb::Value block = native_block([fn](xb::Runtime&, std::span<xb::Value>) { return fn(); });
    s_.items->push_back(xb::Value::array({xb::Value::num(r), xb::Value::num(c), block, xb::Value(picture)}));
  }
  void field(int r, int c, const std::string& name, const std::string& picture, Kind kind, xb::Value post = {},
             xb::Value f1 = {}, xb::Value pre = {}, xb::Value block = {}) {
    if (block.is_nil()) block = variable_block("FACR_" + name);
    xb::Value f = GETNEW(r, c, block, get_field_name(name), picture, pre, std::move(post), "", std::move(f1));
    f.arr()[G_CARGO - 1].arr()[GC_STATUS - 1] = xb::Value::num(status(kind));
    make_private(get_field_name(name), f);
    s_.items->push_back(f);
  }

  // A refusal rule as a post-validation.
  static xb::Value check(std::function<std::string(const std::string&, bool)> rule) {
    return native_block([rule](xb::Runtime&, std::span<xb::Value> a) {
      const std::string refusal = rule(arg_text(a), arg_changed(a));
      if (refusal.empty()) show_again();
      return xb::Value(refusal.empty() || H_VALID(false, refusal));
    });
  }
  // A price field: a change moves the others.
  static xb::Value price(Typed typed) {
    return native_block([typed](xb::Runtime&, std::span<xb::Value> a) {
      if (!arg_changed(a)) return xb::Value(true);
      price_typed(typed);
      show_again();
      return xb::Value(true);
    });
  }

  void heading();
  void article_rows();
  void observation_rows();
  void lot_rows();
  void quantity_row();
  void price_rows();
  void centre_rows();
  int row = 0;

 private:
  void pu_row(const std::string& prompt, const char* name, Typed typed, bool open, const char* value);
  void reference_row();
  void vat_rows();
  void export_rows();
  void discount_rows();
  State& s_;
};

int line_number() {
  dbf::Table* tb = table_of("facr");
  if (!tb) return 1;
  const std::string key = text("TIP") + text("NRFAC");
  return nl::keeping(tb, [&] {
    int n = 0;
    if (!tb->set_order(1).ok() || !tb->seek(xb::Value(key), false).ok()) return 1;
    while (!tb->eof() && text_of(tb, "TIP") + text_of(tb, "NRFAC") == key) {
      if (!tb->deleted()) ++n;
      if (!tb->skip(1).ok()) break;
    }
    return n + 1;
  });
}

void Form::heading() {
  label(row, 2, "FACTURA:");
  shown(row, 11, "NRFAC", "");
  if (s_.adding() && !s_.has('S')) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%3d", line_number());
    label(row, 30, std::string("Numar rind: ") + buf);
  }
  ++row;
}

void Form::article_rows() {
  const bool ret = s_.returning();
  label(row, 2, "ARTICOL:");
  field(row, 11, "CODMAT", "@!", Kind::kArticle,
        check(ret ? return_article_rule : article_rule), article_f1());
  computed(row, 28, [] {
    std::string name;
    dbf::Table* tb = table_of("nomm");
    if (tb && !trim(text("CODMAT")).empty())
      name = nl::keeping(tb, [&] {
        const bool ok = tb->set_order(1).ok() && tb->seek(xb::Value(text("CODMAT")), false).ok() && tb->found();
        return ok ? trim(text_of(tb, "DENUM")) : std::string();
      });
    return xb::Value(pad(name.empty() ? "" : "--> " + name, 50));
  });
  ++row;
  field(row, 2, "DESCR", "@S66", Kind::kOther);
  ++row;
  if (s_.has('o')) observation_rows();
  label(row, 2, "Grupa:");
  field(row, 9, "GRUPA", "@!", Kind::kGroup);
  ++row;
}

void Form::observation_rows() {
  for (const char* d : {"DESC2", "DESC3", "DESC4"}) shown(row++, 2, d, "");
  for (int n = 1; n <= 3; ++n) {
    const int col = 2 + (n - 1) * 25;
    label(row, col, "Obs." + std::to_string(n) + ":");
    const size_t slot = static_cast<size_t>(n - 1);
    xb::Value block = native_block([slot](xb::Runtime&, std::span<xb::Value> a) {
      xb::Value* obs = rt().var("FACR_OBS");
      if (!obs || !obs->deref().is_array() || obs->deref().arr().size() <= slot) return xb::Value(std::string());
      if (!a.empty() && !a[0].is_nil()) obs->deref().arr()[slot] = a[0];
      return obs->deref().arr()[slot];
    });
    field(row, col + 7, "OBS" + std::to_string(n), "@S16", Kind::kNotes,
          check([n](const std::string& v, bool) { return observation_rule(n, v); }), observation_f1(n), {}, block);
  }
  ++row;
}

void Form::lot_rows() {
  const bool ret = s_.returning();
  label(row, 2, "LOT:     Gestiunea:");
  field(row, 22, "GEST", "@!", Kind::kLot, check([ret](const std::string& v, bool) {
          return ret ? std::string() : location_rule(v);
        }),
        ret ? return_location_f1() : location_f1(), ret ? return_location_entry() : location_entry());
  label(row, 28, "Receptie:");
  field(row, 38, "NRTRAN", "@!", Kind::kLot, check([ret](const std::string& v, bool) {
          return ret ? return_receipt_rule(v) : receipt_rule(v);
        }));
  label(row, 46, "Tip:");
  shown(row, 51, "TIPL", "");
  ++row;
  label(row, 2, "Stoc:");
  shown(row, 8, "STOC", "99999999.999");
  label(row, 22, "UM:");
  shown(row, 26, "UM", "");
  ++row;
  if (s_.simplified) return;
  const bool delivery = s_.has('l') || s_.has('L');
  label(row, 2, "PRid:");
  shown(row, 8, "LPUINI");
  label(row, 19, delivery ? "PL:" : "PV:");
  shown(row, 23, delivery ? "LPULIV" : "LPUVIN");
  label(row, 34, s_.h.vat ? "TVA:   %" : "ICM:   %");
  shown(row, 39, "TVAN", "999");
  label(row, 43, "Acc:    %");
  shown(row, 48, "ACC", "999");
  label(row, 53, "Centru stoc:");
  shown(row, 66, "CENTST", "");
  ++row;
}

void Form::quantity_row() {
  label(row, 2, "CANTITATE:");
  field(row, 13, "CANT", "99999999.999", Kind::kQuantity, price(Typed::kQuantity));
  shown(row, 27, "UM2", "");
  ++row;
}

void Form::pu_row(const std::string& prompt, const char* name, Typed typed, bool open, const char* value) {
  label(row, 2, prompt);
  label(row, kPuCol, "PU:");
  if (open) field(row, kPuCol + 4, name, kPrice, Kind::kOther, price(typed));
  else shown(row, kPuCol + 4, name, kPrice);
  if (value) {
    label(row, kValueCol, "Valoare:");
    shown(row, kValueCol + 9, value, "999999999.99");
  }
  ++row;
}

void Form::reference_row() {
  if (s_.simplified || s_.p.variant == Variant::kBook) return;
  label(row, 2, "RIDICATA:");
  label(row, kPuCol, "PU:");
  field(row, kPuCol + 4, "PUINI", kPrice, Kind::kNotes, price(Typed::kReference));
  if (!s_.p.reference_open()) s_.items->back().arr()[G_CARGO - 1].arr()[GC_STATUS - 1] = xb::Value::num(kLocked);
  ++row;
}

void Form::vat_rows() {
  const Pricing& p = s_.p;
  if (p.has('a')) {
    label(row, 2, "ADAOS:       Cota:        %");
    field(row, 21, "ADLIV", "9999.99", Kind::kOther, price(Typed::kMarkupPct));
    label(row, kPuCol, "PU:");
    shown(row, kPuCol + 4, "PUADLIV", kPrice);
    ++row;
  }
  if (p.has('l')) pu_row("LIVRARE:", "PULIV", Typed::kDelivery, true, "VLIV");
  if (p.has('t') && s_.h.vat) {
    label(row, 2, "TVA: tip:    Cota:        %");
    field(row, 12, "TVAPOZ", "@!", Kind::kVatType, check(vat_type_rule), vat_type_f1());
    shown(row, 21, "ICM", "999.99");
    label(row, kPuCol, "PU:");
    shown(row, kPuCol + 4, "PUICM", kPrice);
    ++row;
  }
  if (p.has('v')) pu_row("VINZARE:", "PUVIN", Typed::kSale, true, "VVIN");
}

void Form::export_rows() {
  label(row, 2, "LIVRARE/" + s_.h.currency + ":");
  label(row, kPuCol, "PU:");
  dbf::Table* tb = table_of("facr");
  const int i = tb ? tb->field_index("PUDOL") : -1;
  const std::string pic = i < 0 ? std::string(kPrice) : BLD_PICT(tb->fields()[size_t(i)].len, tb->fields()[size_t(i)].dec);
  field(row, kPuCol + 4, "PUDOL", pic, Kind::kOther, price(Typed::kCurrency));
  label(row, kValueCol, "Valoare:");
  shown(row, kValueCol + 9, "VDOL", "999999999.99");
  ++row;
  label(row, 2, "LIVRARE/LEI:   AdC:       %");
  shown(row, 21, "ADLIV", "9999.99");
  pu_row("", "PULIV", Typed::kDelivery, false, "VLIV");
}

void Form::discount_rows() {
  const Pricing& p = s_.p;
  const char first = p.first();
  auto delivery = [&] {
    label(row, 2, "LIVRARE:        AdC:         %");
    shown(row, 23, "ADLIV", "9999.99");
    pu_row("", "PULIV", Typed::kDelivery, true, "VLIV");
  };
  auto sale = [&] {
    label(row, 2, "VINZARE:        AdC:         %");
    shown(row, 23, "ADVIN", "9999.99");
    pu_row("", "PUVIN", Typed::kSale, true, "VVIN");
  };
  if (first == 'L') delivery();
  if (first == 'V') sale();
  if (p.has('R') || first == 'A') {
    label(row, 2, p.has('A') ? "ADAOS:                       %" : "RABAT:                       %");
    field(row, 23, "RABAT", "9999.99", Kind::kOther, price(Typed::kDiscountPct));
    label(row, kValueCol, "Valoare:");
    shown(row, kValueCol + 9, "VRABAT", "999999999.99");
    ++row;
  }
  if (first == 'V' && p.has('L')) delivery();
  if ((first == 'L' || first == 'A') && p.has('V')) sale();
}

void Form::price_rows() {
  reference_row();
  switch (s_.p.variant) {
    case Variant::kVat: vat_rows(); break;
    case Variant::kExport: export_rows(); break;
    case Variant::kDiscount: discount_rows(); break;
    case Variant::kBook:
      if (!s_.simplified) pu_row("CONTABIL:", "PULIV", Typed::kDelivery, false, "VLIV");
      break;
  }
}

void Form::centre_rows() {
  if (s_.has('c')) {
    label(row, 2, "CENTRU GEST:");
    field(row, 15, "CENT", "@!", Kind::kCentre, check([](const std::string& v, bool) { return centre_rule(v); }),
          ref::checks::picker("HLP_GEST", {xb::Value::num(5), xb::Value::num(10), xb::Value::num(20), xb::Value(false)}));
    ++row;
  }
  dbf::Table* tb = table_of("facr");
  if (s_.has('2') && tb && tb->field_index("CENTLOT") >= 0) {
    label(row, 2, "CENTRU LOT:");
    field(row, 15, "CENTLOT", "@!", Kind::kCentre,
          check([](const std::string& v, bool) { return lot_centre_rule(v); }), ref::checks::dictionary(lot_centre_rubric()));
    ++row;
  }
}

std::string title_of(const std::string& op) {
  if (nl::var("FACR_TITLE") && !nl::var_text("FACR_TITLE").empty()) return nl::var_text("FACR_TITLE");
  if (op == "R") return "ADAUGARE LOT DE IESIRE - RETUR";
  return form_operation_word(op == "t" ? "E" : op) + "LOT DE IESIRE";
}

Window build(State& s) {
  Form f(s);
  f.heading();
  f.article_rows();
  f.lot_rows();
  f.quantity_row();
  f.price_rows();
  f.centre_rows();
  ref::RefTable t = facr_ref();
  t.form_rows = f.row + 2;
  if (s.has('p')) {
    if (ref::has_supplementary(t) && ref::supl_rows(t) == 0)
      H_MESWAR("Mariti fereastra, campurile suplimentare nu pot fi afisate!");
    const bool open = f.status(Kind::kNotes) != kLocked;
    ref::supl_items(t, open ? "E" : "V", *s.items);
  }
  const int rows = con::console().screen().rows(), cols = con::console().screen().cols();
  const int supl = s.has('p') ? ref::supl_rows(t) : 0;
  const int h = std::min(f.row + 4 + supl, rows - 1), w = std::min(80, cols);
  const int top = std::max(0, (rows - h) / 2), left = std::max(0, (cols - w) / 2);
  Window form = H_NEWGETWINDOW("", top, left, top + h - 1, left + w - 1, xb::Value(title_of(s.op)), {},
                               xb::Value::array(*s.items));
  if (s.adding()) kind::set_func_key_action(form, kF3, "F3         - Articole echivalente", equivalents_key());
  if (s.op == "A" || s.op == "R" || s.op == "E")
    kind::set_func_key_action(form, con::K_F10, "F10        - Operatii",
                              native_block([](xb::Runtime&, std::span<xb::Value>) {
                                return xb::Value(X_EXECIEF10("A", "facr"));
                              }));
  return form;
}

bool run(State& s, const Window& form) {
  H_BEGWINDOW(form);
  bool ok = false;
  if (s.op == "A" || s.op == "R" || s.op == "E" || s.op == "t") {
    xb::Value r = H_READ(form).deref();
    ok = r.is_logical() && r.logical();
  } else if (s.op == "D") {
    std::string answer = "N";
    ok = H_MESQRY("Stergeti ? [D/N] : ", "DN", answer) && answer == "D";
  } else {
    (void)X_INKEY(0.0);
  }
  H_ENDWINDOW(form);
  return ok;
}

bool simplified_mode() {
  if (!nl::registered("X_FSIMPL")) return false;
  xb::Value v = call_named("X_FSIMPL", {});
  return v.is_logical() && v.logical();
}

// The state the form needs, for as long as it runs.
class Running {
 public:
  explicit Running(State& s) : before_(running) { running = &s; }
  ~Running() { running = before_; }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  State* before_;
};

}  // namespace

State& current() {
  static State none;
  return running ? *running : none;
}

void show_again() {
  if (running) X_REFRESH(*running->items);
}

std::string arg_text(std::span<xb::Value> a) { return !a.empty() && a[0].is_string() ? a[0].str() : std::string(); }
bool arg_changed(std::span<xb::Value> a) { return a.size() > 1 && a[1].is_logical() && a[1].logical(); }

}  // namespace vd::facr::form

namespace vd {

bool FACR_GETS(const std::string& op_arg) {
  facr::form::State s;
  s.op = op_arg.empty() ? nl::var_text("X_OPER") : op_arg;
  if (s.op.empty()) s.op = "V";
  s.h = facr::header();
  s.p = facr::pricing_of(s.h.layout);
  s.validated = s.h.state.rfind("V", 0) == 0;
  s.archived = !s.h.date.empty() && LPERARHIVA(s.h.date);
  s.simplified = facr::form::simplified_mode();
  s.article = facr::text("CODMAT");
  s.priced_lot = facr::text("CODMAT") + facr::text("GEST") + facr::text("NRTRAN");
  facr::form::Running guard(s);
  if (s.op == "t" && !s.has('t')) {
    (void)H_OPTIONBOX("Modificare TVA",
                      {"Poate fi executata doar pentru tipurile de documente ",
                       "pentru care este activata linia de TVA (\"t\" in Parametri)"},
                      {" Continuare "});
    return false;
  }
  if (s.adding() && s.has('o')) (void)RUN_FACRD("<");
  Window form = facr::form::build(s);
  return facr::form::run(s, form);
}

}  // namespace vd
