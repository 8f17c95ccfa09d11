// TRAN_GETS: the receipt header.  The type's MACHETA picks one of three
// layouts (import "I", domestic "C", any other) and the optional blocks
// (expenses "H", due dates "s", cost centre "1", order "N", delegate "d",
// supplementary fields "p"); the operation and the receipt's state decide
// which fields may be typed into.
#include <algorithm>

#include "framework/data/recbuf.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "receipts/tranf/tran_form.h"
#include "receipts/tranf/tran_form_fields.h"
#include "receipts/tranf/tran_form_internal.h"
#include "documents/family/doc_form.h"
#include "documents/journals/month.h"
#include "documents/tdoc/tdoc_ui.h"
#include "goods/stock/stock.h"
#include "reference/dict/dict.h"
#include "reference/partners/part.h"
#include "reference/pattern/ref_checks.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/form/form_supl.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/messages.h"
#include "ui/input/xtools_browse.h"

namespace vd {

namespace tranform {

namespace {

constexpr int kF3 = -2;  // the key reader's code for F3
const char* const kAmount = "999999999.99";
const char* const kDueHelp = "Shift F1-ajutor, F1-calculator scadenta, Esc-abandon";

using docform::say;

using docform::shown_named;

// The warning of a domestic total below its VAT, when the pair is left
// (moving from one of the two to the other does not warn).
xb::Value total_vat(bool from_total) {
  return native_block([from_total](xb::Runtime&, std::span<xb::Value>) {
    const int key = H_ACTWINDOW().num(W_LASTKEY);
    const bool to_other = from_total ? (key == con::K_ENTER || key == con::K_DOWN) : key == con::K_UP;
    if (to_other || status_of(from_total ? "TVA" : "VAL") == kNotValidated) return xb::Value(true);
    const double total = number("TRAN_VAL"), vat = number("TRAN_TVA");
    if ((total >= 0) == (vat >= 0) && std::abs(total) < std::abs(vat)) H_MESWAR("Total < T.V.A. !", 2);
    return xb::Value(true);
  });
}

// F1 of the cost centre: the centre rubric's terms, starting on the last
// centre picked.
xb::Value centre_picker() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    const std::string rubric = GET_CENTRU(xb::Value("CENTRU_R"));
    xb::Value r = eval_action(ref::checks::dictionary(rubric));
    (void)CENT_HLPKEY(xb::Value(rubric), xb::Value(text("TRAN_CENTDOC")), xb::Value("s"));
    return r;
  });
}

// F1 of the model: the models of the receipt's type.
xb::Value model_picker() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    return xb::Value(HLP_TDOCMODEL(5, 10, 20, false, text("TRAN_NRJUR"), text("TRAN_TIPDCM"), text("TRAN_MODEL")));
  });
}

// F1 of the rate: the currency's rates from the receipt date backwards.
xb::Value rate_picker() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    if (trim(text("TRAN_MONEDA")).empty()) return xb::Value(false);
    return call("HLP_CSCH", {xb::Value::num(5), xb::Value::num(10), xb::Value::num(20), xb::Value(true),
                             xb::Value(trim(text("TRAN_MONEDA"))), xb::Value(date("TRAN_DATAINT"))});
  });
}

struct Builder {
  Facts facts;
  Letters l;
  xb::Array items;
  int row = 0;

  void label(int r, int c, const std::string& t) { items.push_back(say(r, c, t)); }

  xb::Value field(int r, int c, const std::string& name, const std::string& picture, Kind kind, xb::Value post = {},
                  xb::Value f1 = {}, const std::string& message = "", xb::Value pre = {}) {
    if (post.is_nil()) post = check(name, rule_of(name));
    return docform::add_field(items, {r, c, "TRAN_" + name, name, picture, field_status(kind, facts, l),
                                      std::move(post), std::move(f1), message, std::move(pre)});
  }

  void heading() {
    label(0, 0, "RECEPTIE:Nr:");
    field(0, 13, "NRTRAN", "@!", Kind::kNumber);
    label(0, 21, "Tip:");
    items.push_back(shown_named(0, 25, "TRAN_TIPDCM", 5));
    label(0, 30, "/");
    field(0, 31, "MODEL", "!", Kind::kModel, {}, model_picker());
    label(0, 34, "din");
    field(0, 38, "DATAINT", "", l.import() ? Kind::kDate : Kind::kMain);
    label(0, 49, "Gestiunea:");
    field(0, 60, "GEST", "@!", Kind::kNoLines, {}, call_picker("HLP_GEST"));
    items.push_back(shown_named(0, 65, "GEST_DENUM", 13));
  }

  static xb::Value call_picker(const std::string& name) {
    return native_block([name](xb::Runtime&, std::span<xb::Value>) {
      return call(name, {xb::Value::num(5), xb::Value::num(10), xb::Value::num(20), xb::Value(true)});
    });
  }

  void due(int r, const std::string& name, const std::string& day_var) {
    if (!l.due_dates()) return;
    label(r, 60, "Scadent:");
    const std::string which = name == "FDSCAD" ? "f" : name == "VDSCAD" ? "v" : "c";
    field(r, 68, name, "", Kind::kDue, {}, due_calculator(day_var), kDueHelp, due_default(which));
  }

  // "FURNIZOR: -" kind, code, document kind and number, date.
  void supplier(int r, bool with_due) {
    label(r, 0, "FURNIZOR:");
    field(r, 9, "TIPFURN", "!", Kind::kMain);
    label(r, 10, "-");
    field(r, 11, "FURNIZOR", PICT_PART(text("TRAN_TIPFURN")), Kind::kMain, {}, partner_picker());
    label(r, 19, "Doc:");
    field(r, 23, "FDOC", "!", Kind::kModel, {}, kind_picker("f"), "", kind_default("f"));
    label(r, 24, "-");
    field(r, 25, "NRDOC", "", Kind::kMain);
    label(r, 45, "din");
    field(r, 49, "DATADOC", "", Kind::kMain);
    if (with_due) due(r, "FDSCAD", "TRAN_DATADOC");
  }

  void vat_code(int r) {
    label(r, 0, "RTVAI:");
    items.push_back(shown_named(r, 7, "TRAN_TVAIFURN", 1));
    label(r, 9, "OpTVA:");
    field(r, 16, "OPTVA", "", Kind::kOptva, {}, vat_code_picker());
  }

  void import_layout() {
    supplier(1, true);
    vat_code(2);
    field(2, 22, "VALDOL", kAmount, Kind::kMain);
    field(2, 35, "MONEDA", "@!", Kind::kCurrency, {}, ref::checks::dictionary("Moneda      "));
    label(2, 39, "x");
    field(2, 41, "CURS", "99.999999", Kind::kCurrency, {}, rate_picker());
    label(2, 51, "=");
    field(2, 53, "VAL", kAmount, Kind::kMain, check("VAL", lei_value_rule()));
    side_rows(3, "VAMA:    F-", "FURVAMA", "FVAMA", "NRVAMA", "DATAVAMA", "VDSCAD", "v");
    label(4, 0, "Total vama");
    field(4, 11, "VALVAMA", kAmount, Kind::kMain);
    label(4, 25, "din care: taxa vamala");
    field(4, 47, "TXVAMA", kAmount, Kind::kMain);
    label(5, 25, "          accize");
    field(5, 47, "ACC", kAmount, Kind::kMain);
    label(6, 25, "          T.V.A.");
    field(6, 47, "TVAVAMA", kAmount, Kind::kMain);
    row = 7;
  }

  void domestic_layout() {
    supplier(1, true);
    vat_code(2);
    label(2, 23, "Total document furnizor");
    label(2, 47, "=");
    field(2, 49, "VAL", kAmount, Kind::kMain, total_post("VAL", true));
    label(3, 30, "din care: T.V.A.");
    label(3, 47, "=");
    field(3, 49, "TVA", kAmount, Kind::kMain, total_post("TVA", false));
    row = 4;
  }

  xb::Value total_post(const std::string& name, bool from_total) {
    xb::Value rule = check(name, rule_of(name)), warn = total_vat(from_total);
    return native_block([rule, warn](xb::Runtime&, std::span<xb::Value> a) {
      xb::Value ok = eval_action(rule, std::vector<xb::Value>(a.begin(), a.end()));
      if (ok.is_logical() && ok.logical()) eval_action(warn);
      return ok;
    });
  }

  void other_layout() {
    due(1, "FDSCAD", "TRAN_DATADOC");
    supplier(2, false);
    label(3, 47, "=");
    field(3, 49, "VAL", kAmount, Kind::kMain);
    row = 4;
  }

  // The customs or expenses firm row.
  void side_rows(int r, const std::string& prompt, const std::string& firm, const std::string& kind,
                 const std::string& nr, const std::string& day, const std::string& due_name, const std::string& which) {
    label(r, 0, prompt);
    field(r, 11, firm, "@!", Kind::kMain, {}, call_picker("HLP_FIRM"));
    label(r, 19, "Doc:");
    field(r, 23, kind, "!", Kind::kModel, {}, kind_picker(which), "", kind_default(which));
    label(r, 24, "-");
    field(r, 25, nr, "", Kind::kMain);
    label(r, 45, "din");
    field(r, 49, day, "", Kind::kMain);
    due(r, due_name, "TRAN_" + day);
  }

  void expenses() {
    if (!l.expenses()) return;
    side_rows(row, "CHELT.:  F-", "FURCHEL", "FCHEL", "NRCHEL", "DATACHEL", "CDSCAD", "c");
    label(row + 1, 0, "Total cheltuieli");
    field(row + 1, 17, "VALCHEL", kAmount, Kind::kMain);
    label(row + 1, 30, "din care: T.V.A.");
    field(row + 1, 47, "TVACHEL", kAmount, Kind::kMain);
    row += 2;
  }

  // Cost centre, order number and delegate, two to a line.
  void options() {
    docform::TwoColumns place{row, 0};
    if (l.has("1")) {
      auto [r, c] = place.next();
      label(r, c, "CENTRU:");
      xb::Value f = field(r, c + 8, "CENTDOC", "@!", Kind::kModel, {}, centre_picker());
      items.push_back(shown_named(r, c + 8 + field_len("CENTDOC", 11), "CENTD_DENUM", 15, " -> "));
      // A receipt of the archived period keeps the centre it was booked on.
      if (facts.op != "A" && LPERARHIVA(date("TRAN_DATAINT")))
        f.arr()[G_CARGO - 1].arr()[GC_STATUS - 1] = xb::Value::num(kLocked);
    }
    if (l.has("N") && has_field("NRCMD")) {
      auto [r, c] = place.next();
      label(r, c, "NUMAR COMANDA:");
      field(r, c + 15, "NRCMD", "@!", Kind::kModel);
    }
    if (l.has("d") && has_field("DELEG")) {
      auto [r, c] = place.next();
      label(r, c, "Delegat:");
      field(r, c + 9, "DELEG", "@!", Kind::kModel, {}, call_picker("HLP_PER"));
    }
    row += place.rows();
  }

  // One line per supplementary field while they fit in `available` rows.
  void supplementary(int available) {
    if (!l.has("p")) return;
    xb::Value cs = rt().var("TRAN_CS") ? rt().var("TRAN_CS")->deref() : xb::Value();
    if (!cs.is_array() || cs.arr().empty()) return;
    const int st = field_status(Kind::kMain, facts, l) == kLocked ? kLocked : kValidated;
    docform::supplementary_rows(items, row, cs, available, st, true);
  }
};

}  // namespace

}  // namespace tranform

namespace tranform {

namespace {

// A header just added goes on to its first line: the number is kept, the
// dialog moves to the lines window (the last one, before the header) and
// an add starts there.
void start_first_line(const Window& form) {
  const xb::Value* added = rt().var("TRAN_ADDRIND");
  if (!form || !added || !added->deref().is_logical() || !added->deref().logical()) return;
  set("TRAN_ADDRIND", xb::Value(false));
  set_status("NRTRAN", kLocked);
  form.set(W_LASTKEY, xb::Value::num(con::K_SH_TAB));
  H_KEYBOARD(xb::Value("A"));
}

// A confirming key: the deferred checks, the warnings, then the save.
xb::Value end_check() {
  return native_block([](xb::Runtime&, std::span<xb::Value> a) {
    const std::string op = text("X_OPER");
    if (op != "A" && op != "E") return xb::Value(true);
    if (!confirm_checks()) return xb::Value(false);
    confirm_warnings();
    if (!registered("TRAN_RECOP")) return xb::Value(true);
    xb::Value saved = call("TRAN_RECOP");
    const bool ok = saved.is_logical() && saved.logical();
    if (ok) start_first_line(Window::from(a.empty() ? xb::Value() : a[0]));
    return xb::Value(ok);
  });
}

docform::HeaderKeys keys(const std::string& op, bool with_text) {
  return {op, with_text, {{kF3, "F3         - Consultare stare firma", docform::action(company_status)}}, "tran",
          end_check()};
}

}  // namespace

Window build_form(int top, int limit_bottom, bool with_text) {
  Builder b{facts(), letters(), {}, 0};
  b.heading();
  b.row = 1;
  if (b.l.import()) {
    b.import_layout();
  } else if (b.l.domestic()) {
    b.domestic_layout();
  } else {
    b.other_layout();
  }
  b.expenses();
  b.options();
  b.supplementary(docform::rows_left(top, limit_bottom, b.row));
  return docform::keyed_header(top, b.row, form_operation_word(b.facts.op) + "RECEPTIE", std::move(b.items),
                               keys(b.facts.op, with_text));
}

}  // namespace tranform

Window TRAN_GETS() {
  const bool with_text = tranform::letters().text() || !tranform::trim(tranform::text("TRAN_TXTLIBER")).empty();
  return tranform::build_form(1, docform::header_limit(with_text), with_text);
}

}  // namespace vd
