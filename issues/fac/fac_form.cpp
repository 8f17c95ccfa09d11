// FAC_GETS: the issue document's header.  Row 0 follows the journal
// (invoices carry the special-regime number and the order number, returns
// the invoice they refer to, other issues the number and the order); the
// type's MACHETA adds the optional fields (due date "s", delegate "d",
// currency "E", collection in progress "i", cost centre "1", supplementary
// fields "p"); the operation and the document's state decide which fields
// may be typed into.
#include <algorithm>

#include "documents/family/doc_form.h"
#include "documents/journals/month.h"
#include "framework/data/recbuf.h"
#include "issues/fac/fac_form.h"
#include "issues/fac/fac_form_internal.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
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

namespace facform {

namespace {

constexpr int kF2 = -1;  // the key reader's codes for F2 and F3
constexpr int kF3 = -2;
const char* const kAmount = "999999999.99";

using docform::say;

// A display variable shown at its width, after its lead when it has a
// value (always when the lead is a label).
xb::Value shown(int row, int col, const std::string& var, size_t width, const std::string& lead = "",
                bool label = false) {
  xb::Value value = native_block([var, width, lead, label](xb::Runtime&, std::span<xb::Value>) {
    const std::string t = text(var);
    return xb::Value(pad(label || !trim(t).empty() ? lead + t : "", width));
  });
  return xb::Value::array({xb::Value::num(row), xb::Value::num(col), value, xb::Value()});
}

xb::Value shown_value(int row, int col, const std::string& var, const std::string& picture) {
  xb::Value value = native_block([var](xb::Runtime&, std::span<xb::Value>) {
    const xb::Value* v = nl::var(var);
    return v ? *v : xb::Value();
  });
  return xb::Value::array({xb::Value::num(row), xb::Value::num(col), value, xb::Value(picture)});
}

// "- initials/locality/cf:fiscal code" beside the client.
xb::Value client_line(int row, int col) {
  xb::Value value = native_block([](xb::Runtime&, std::span<xb::Value>) {
    if (trim(text("PART_INITIALE")).empty()) return xb::Value(pad("", 58));
    return xb::Value(pad("- " + trim(text("PART_INITIALE")) + "/" + trim(text("PART_LOC")) +
                             "/cf:" + trim(text("PART_CODFIS")),
                         58));
  });
  return xb::Value::array({xb::Value::num(row), xb::Value::num(col), value, xb::Value()});
}

struct Builder {
  Facts facts;
  Letters l;
  xb::Array items;
  int row = 0;

  void label(int r, int c, const std::string& t) { items.push_back(say(r, c, t)); }

  // A field over FAC_<var>, named GETN_<get>.
  xb::Value field(int r, int c, const std::string& var, const std::string& get, const std::string& picture, int status,
                  xb::Value f1 = {}, const std::string& message = "") {
    return docform::add_field(items, {r, c, "FAC_" + var, get, picture, status, check(get), std::move(f1), message, {}});
  }
  int state(Kind k) const { return field_status(k, facts, l); }

  bool mvf() const { return facts.journal == kInvoices; }
  bool due_shown() const { return mvf() && l.has("s"); }

  void order_number(int r, int c) {
    label(r, c, "Nr.cmd:");
    (void)XREAD_NRCMD(variable_block("FAC_NRCMD"), state(Kind::kOrder), r, c + 8, {}, items);
  }

  // The series and its number joined by "-": a whole twelve-character
  // number then ends a blank before the label that follows.
  void regime(int r, int c, const std::string& picture) {
    label(r, c, "Nr.regim sp.:");
    field(r, c + 14, "INTRS", "INTRS", "!!!", state(Kind::kNumber), range_picker());
    label(r, c + 17, "-");
    field(r, c + 18, "NRRS", "NRRS", picture, state(Kind::kRegime));
  }

  void number(int c) {
    label(0, c, "Nr.fac:");
    field(0, c + (due_shown() ? 8 : 7), "NRFAC", "NRFAC", "!!!!!!", state(Kind::kNumber), document_picker());
  }

  void heading() {
    if (mvf()) {
      regime(0, 1, std::string(12, '!'));
      number(32);
      order_number(0, 47);
    } else if (facts.journal == kReturns) {
      label(0, 1, "Fac.referita:");
      const int st = state(Kind::kNumber) == kLocked || facts.lines ? kLocked : state(Kind::kNumber);
      field(0, 15, "NRSEC", "NRSEC", "!!!!!!", st, invoice_picker());
      // The number scrolls: "Nr.fac:" stands where its twelfth character would.
      regime(0, 23, "@!S5");
      number(47);
    } else {
      number(1);
      order_number(0, 47);
    }
  }

  void dates_and_type() {
    label(1, 1, "Data:");
    field(1, 7, "DATAFAC", "DATAFAC", "@D", state(l.currency() ? Kind::kMoney : Kind::kMain), calendar_picker());
    if (due_shown()) {
      label(1, 18, "Scadent:");
      field(1, 27, "DSCAD", "DSCAD", "@D", l.due_locked() ? kLocked : state(Kind::kModel), due_calculator(),
            "Shift F1-ajutor, F1-calculator scadenta, Esc-abandon");
    }
    label(1, 38, "Tip:");
    items.push_back(shown(1, 43, "FAC_TIP", 5));
    label(1, 48, "/");
    field(1, 49, "MODEL", "MODEL", "@!", state(Kind::kModel), model_picker());
    if (l.has("d") && has_field("DELEG")) {
      label(1, 52, "Delegat:");
      field(1, 61, "DELEG", "DELEG", "@!", state(Kind::kDelegate), person_picker());
    }
  }

  void client() {
    label(2, 1, "Client:");
    items.push_back(shown(2, 9, "FAC_TIPBENEF", 1));
    label(2, 10, "-");
    const int st = facts.journal == kReturns ? kLocked : state(Kind::kMain);
    field(2, 11, "CODBENEF", "PARTCOD", PICT_PART(text("FAC_TIPBENEF")), st, client_picker());
    items.push_back(client_line(2, 18));
  }

  void vat_row() {
    label(3, 1, "RTVAI:");
    items.push_back(shown(3, 8, "FAC_TVAIBENEF", 1));
    label(3, 10, "Op.TVA:");
    // Lower-case letters of a VAT operation code mean something: no "@!".
    field(3, 18, "OPTVA", "OPTVA", "", state(Kind::kOptva), vat_code_picker());
    label(3, 25, "Exigibil:");
    items.push_back(shown_value(3, 35, "FAC_DSCADTVA", "@D"));
    items.push_back(shown(3, 45, "FIRM_CONT", 33, "Cont: ", true));
  }

  void totals_row() {
    if (l.currency()) {
      label(4, 1, "Total doc.:");
      items.push_back(shown_value(4, 13, "FAC_DOLINC", kAmount));
      label(4, 27, "Moneda:");
      field(4, 35, "MONEDA", "MONEDA", "@!", state(Kind::kMoney), ref::checks::dictionary("Moneda      "));
      label(4, 40, "Curs sch.:");
      field(4, 51, "CURS", "CURS", "99.999999", state(Kind::kMoney), rate_picker());
    } else {
      label(4, 1, "Total document:");
      items.push_back(shown_value(4, 17, "FAC_VALINC", kAmount));
      label(4, 31, std::string("Din care ") + (l.vat() ? "TVA:" : "ICM:"));
      items.push_back(shown_value(4, 45, "FAC_VALICM", kAmount));
    }
    label(4, 62, "Cod:");
    items.push_back(shown(4, 67, "FAC_CODL", 5));
    row = 5;
  }

  // Collection in progress and cost centre, two to a line.
  void options() {
    docform::TwoColumns place{row, 1};
    if (l.has("i") && has_field("INCCURS")) {
      auto [r, c] = place.next();
      label(r, c, "Inc. in curs:");
      field(r, c + 14, "INCCURS", "INCCURS", kAmount, state(Kind::kCollection));
    }
    if (l.has("1")) {
      auto [r, c] = place.next();
      label(r, c, "Centru:");
      // A document of the archived period keeps the centre it was booked on.
      const bool archived = facts.op != "A" && LPERARHIVA(date("FAC_DATAFAC"));
      field(r, c + 8, "CENTDOC", "CENTD", "@!", archived ? kLocked : state(Kind::kModel), centre_picker());
      items.push_back(shown(r, c + 9 + field_len("CENTDOC", 11), "CENTD_DENUM", 16, "--> "));
    }
    row += place.rows();
  }

  // One line per supplementary field while they fit in `available` rows.
  void supplementary(int available) {
    if (!l.has("p")) return;
    const xb::Value* cs = nl::var("FAC_CS");
    if (!cs || !cs->is_array() || cs->arr().empty()) return;
    const int st = state(Kind::kModel) == kLocked ? kLocked : kValidated;
    docform::supplementary_rows(items, row, *cs, available, st, false);
  }
};

// The fields a first save of a new document takes away.  The save may
// have moved the numbers on past another station's: they are shown as
// stored.
void lock_numbers() {
  set_status("NRFAC", kLocked);
  set_status("NRSEC", kLocked);
  if (pad(text("FAC_NRJUR"), 5) == kInvoices && flag("FAC_FACTVA")) {
    set_status("INTRS", kLocked);
    set_status("NRRS", kLocked);
  }
  refresh({"NRFAC", "NRRS"});
}

// A header just added goes on to its first line: the dialog moves to the
// lines window (the last one, before the header) and an add starts there.
void start_first_line(const Window& form) {
  if (!form || !flag("FAC_ADDRIND")) return;
  set("FAC_ADDRIND", xb::Value(false));
  form.set(W_LASTKEY, xb::Value::num(con::K_SH_TAB));
  H_KEYBOARD(xb::Value("A"));
}

// A confirming key: the warnings, then the save.
xb::Value end_check() {
  return native_block([](xb::Runtime&, std::span<xb::Value> a) {
    const std::string op = text("X_OPER");
    if (op != "A" && op != "E") return xb::Value(true);
    read_warnings();
    if (!function_available("FAC_RECOP")) return xb::Value(false);
    if (!call_ok("FAC_RECOP")) return xb::Value(false);
    if (op == "A") lock_numbers();
    start_first_line(Window::from(a.empty() ? xb::Value() : a[0]));
    return xb::Value(true);
  });
}

docform::HeaderKeys keys(const std::string& op, bool with_text) {
  return {op,
          with_text,
          {{kF2, "F2         - Facturi neincasate", docform::action(uncollected)},
           {kF3, "F3         - Consultare stare firma", docform::action(company_status)}},
          "fac_",
          end_check()};
}

}  // namespace

Window build_form(int top, int limit_bottom, bool with_text) {
  (void)describe_client();
  Builder b{facts(), letters(), {}, 0};
  b.heading();
  b.dates_and_type();
  b.client();
  b.vat_row();
  b.totals_row();
  b.options();
  b.supplementary(docform::rows_left(top, limit_bottom, b.row));
  return docform::keyed_header(top, b.row, form_operation_word(b.facts.op) + "FACTURA/DOC.IESIRE", std::move(b.items),
                               keys(b.facts.op, with_text));
}

}  // namespace facform

Window FAC_GETS() {
  const bool with_text = facform::text_wanted(facform::text("X_OPER"));
  return facform::build_form(1, docform::header_limit(with_text), with_text);
}

}  // namespace vd
