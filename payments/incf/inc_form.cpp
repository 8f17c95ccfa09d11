// INC_GETS: the cash document's form.  Collections name an invoice,
// payments a goods receipt; a balance shows only its amounts.  The
// operation, the sheet and the document's state decide which fields may be
// typed into; an allocation adds the amount still to spread.
#include <algorithm>

#include "documents/family/doc_form.h"
#include "framework/data/recbuf.h"
#include "issues/fac/fac_form.h"
#include "payments/inc/inc.h"
#include "reference/partners/part.h"
#include "payments/incf/inc_form.h"
#include "payments/incf/inc_form_fields.h"
#include "payments/incf/inc_form_internal.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/form/form_supl.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "ui/input/xtools_browse.h"
#include "ui/window/messages.h"
#include "platform/xbase/format.h"

namespace vd {

namespace incform {

namespace {

constexpr int kCtrlW = con::K_CTRL_LETTER + 23;
using docform::kFrameRows;
const char* const kAmount = "999999999.99";
const char* const kRate = "99.999999";

using docform::say;

// A value shown at a width; numbers through a picture.
xb::Value shown(int row, int col, const std::string& var, size_t width, const char* picture = nullptr) {
  xb::Value value = native_block([var, width, picture](xb::Runtime&, std::span<xb::Value>) {
    if (picture) return xb::Value(xb::str_number(number(var), static_cast<int>(width), picture == kRate ? 6 : 2));
    return xb::Value(pad(text(var), width));
  });
  return xb::Value::array({xb::Value::num(row), xb::Value::num(col), value, xb::Value()});
}

constexpr size_t kExLine = 69;

struct Builder {
  Facts f;
  xb::Array items, shown_items;
  int row = 0;

  void label(int r, int c, const std::string& t) { items.push_back(say(r, c, t)); }
  void show(int r, int c, const std::string& var, size_t width, const char* picture = nullptr) {
    add_shown(shown(r, c, var, width, picture));
  }
  void show_named(int r, int c, const std::string& var, size_t width, const std::string& lead) {
    add_shown(docform::shown_named(r, c, var, width, lead));
  }
  void add_shown(const xb::Value& s) {
    items.push_back(s);
    shown_items.push_back(s);
  }

  void field(int r, int c, const std::string& name, const std::string& picture, Field kind,
             const std::string& message = "") {
    docform::add_field(items, {r, c, "INC_" + name, name, picture, field_status(kind, f), post_of(name),
                               help_of(name), message, {}});
  }

  void heading() {
    label(0, 56, "Stare:");
    show(0, 63, "INC_STARE", 3);
    label(1, 1, "JURNAL:");
    field(1, 12, "NRJUR", "@!", Field::kJournal);
    label(1, 22, "Nr.fila:");
    field(1, 34, "NRFILA", "@!", Field::kSheet);
    label(1, 56, "Data :");
    field(1, 63, "DATA", "", Field::kSheet);
    label(3, 1, "DOCUMENT:");
    show(3, 12, "INC_TIPDOC", 5);
    field(3, 18, "MODEL", "!", Field::kModel);
    label(3, 22, "Nr.docum. :");
    field(3, 34, "NRDOC", "@!", Field::kNumber);
    label(3, 56, "Data :");
    field(3, 63, "DATADOC", "", Field::kNumber);
  }

  void balance() {
    label(5, 1, "SOLD:");
    field(5, 20, "SUMAVAL", kAmount, Field::kCurrencyAmount);
    field(5, 33, "MONEDA", "@!", Field::kBalanceCurrency);
    label(5, 38, "x");
    field(5, 41, "CURS", kRate, Field::kCurrencyAmount);
    label(5, 52, "=");
    field(5, 55, "SUMA", kAmount, Field::kLeiAmount);
    row = 6;
  }

  void document(bool allocation) {
    label(5, 1, "REPREZENTIND:");
    if (f.collection) {
      label(6, 3, "Nr.fact:");
      field(6, 12, "NRFAC", "", Field::kReference);
    } else {
      label(6, 3, "Nr.rec.:");
      field(6, 12, "TIPFACT", "!", Field::kPaymentKind,
            std::string("F-furnizor, ") + (f.lei ? "V-vama, C-cheltuieli, " : "") + "' '-spatiu");
      field(6, 14, "NRFAC", "", Field::kReference);
    }
    label(6, 22, "Explicatii:");
    field(6, 34, "OBS1FAC", "", Field::kExplanation);
    field(7, 34, "OBS2FAC", second_line_picture(), Field::kSecondLine);
    // The longer label starts a column early: a blank still stands
    // between it and the partner's kind.
    label(8, f.collection ? 1 : 0, f.collection ? "PLATITOR:" : "BENEFICIAR:");
    field(8, 12, "TIPPART", "!", Field::kPartner);
    label(8, 13, "-");
    field(8, 14, "PARTENER", PICT_PART(text("INC_TIPPART")), Field::kPartner);
    label(8, 22, "Explicatii:");
    field(8, 34, "OBSPART", "@!", Field::kPartner);
    label(9, 1, "CONT CORESPONDENT:");
    field(9, 22, "CONTCR", "@!", Field::kAccount);
    show(9, 34, "INC_CONTIT", 40);
    amounts(allocation);
  }

  void amounts(bool allocation) {
    label(11, 14, "Suma");
    show(11, 19, "INC_DEMONEDA", 3);
    label(11, 41, "Suma LEI");
    label(11, 66, "TVA");
    label(12, 1, f.collection ? "DE INCASAT:" : "DE PLATIT:");
    show(12, 12, "INC_DEVAL", 12, kAmount);
    label(12, 25, "x");
    show(12, 27, "INC_DECURS", 9, kRate);
    label(12, 37, "=");
    show(12, 39, "INC_DE", 12, kAmount);
    label(12, 54, "neexig.");
    show(12, 62, "INC_FTVANEEX", 12, kAmount);
    label(13, 1, f.collection ? "INCASAT:" : "PLATIT:");
    field(13, 12, "SUMAVAL", kAmount, Field::kCurrencyAmount);
    label(13, 25, "x");
    field(13, 27, "CURS", kRate, Field::kCurrencyAmount);
    label(13, 37, "=");
    field(13, 39, "SUMA", kAmount, Field::kLeiAmount);
    label(13, 54, "exigib.");
    field(13, 62, "TVAIP", kAmount, Field::kVat);
    row = 14;
    if (!allocation) return;
    label(14, 0, "SUMA RAMASA:");  // as long as the column: a column early, clear of the amount
    show(14, 12, "INC_SUMARV", 12, kAmount);
    label(14, 37, "=");
    show(14, 39, "INC_SUMAR", 12, kAmount);
    row = 15;
  }

  // The order number, the cost centre and the external description, each
  // on its own rows when the type or the record has them.
  void options() {
    if (f.has("N")) {
      label(row, 1, "NR.CMD:");
      (void)XREAD_NRCMD(variable_block("INC_NRCMD"), field_status(Field::kOrder, f), row, 9, {}, items);
      ++row;
    }
    if (f.has("1")) {
      label(row, 1, "CENTRU:");
      field(row, 9, "CENTDOC", "@!", Field::kCentre);
      show_named(row, 21, "CENTD_DENUM", 44, "--> ");
      ++row;
    }
    const std::string ex = trim(text("INC_EXDESC"));
    for (size_t at = 0; at < ex.size() && at < 4 * kExLine; at += kExLine, ++row)
      label(row, 1, (at == 0 ? "EXDESC: " : std::string(8, ' ')) + ex.substr(at, kExLine));
  }

  // One row per supplementary field; the form's blank rows give way first
  // when they do not all fit.
  void supplementary(int available) {
    const xb::Value* v = nl::var("INC_CS");
    if (!f.has("p") || !v || !v->deref().is_array() || v->deref().arr().empty()) return;
    xb::Value cs = v->deref();
    const int n = static_cast<int>(cs.arr().size());
    for (int blank : {10, 4, 2}) {
      if (n <= available) break;
      if (compress_from(blank)) {
        --row;
        ++available;
      }
    }
    docform::supplementary_rows(items, row, cs, available, field_status(Field::kSupplementary, f), true);
  }

  // The items below a blank row move up over it.
  bool compress_from(int blank) {
    for (size_t i = 0; i < items.size(); ++i) {
      if (static_cast<int>(items[i].arr()[0].n()) <= blank) continue;
      xb::Value list = xb::Value::array(std::move(items));
      xb::Value starts = xb::Value::array({xb::Value::num(static_cast<double>(i + 1))});
      const bool moved = CS_COMPRESS(list, starts);
      items = list.arr();
      return moved;
    }
    return false;
  }
};

// A generated document opens on its amount; a voucher moved off its "~"
// sheet on its journal.
int start_item(const Builder& b, const std::string& state) {
  std::string wanted;
  if (state == "g") wanted = get_field_name(b.f.lei ? "SUMA" : "SUMAVAL");
  if (b.f.op == "E" && field_status(Field::kJournal, b.f) != kLocked) wanted = get_field_name("NRJUR");
  for (size_t i = 0; !wanted.empty() && i < b.items.size(); ++i)
    if (is_field(b.items[i]) && b.items[i].arr()[G_NAME - 1].str() == wanted) return static_cast<int>(i) + 1;
  return 1;
}

// F2 in the number of the named document: its list.
xb::Value reference_key() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    const xb::Value active = GETACTIVE();
    if (!is_field(active) || active.arr()[G_NAME - 1].str() != get_field_name("NRFAC")) return xb::Value(H_BEEPKEY());
    return xb::Value(reference_list());
  });
}

std::string title(const Facts& f) {
  const std::string kind = INC_DENUM(text("INC_TIPIP"), "INCASARE", "PLATA", "SOLD");
  return form_operation_word(f.op) + kind + " / " + text("X_JURDENUM");
}

// A confirming key: a payment naming nothing pays no kind; a cash-desk
// collection not yet validated must still have a free number.  One another
// station saved since the number left its field sends the form back to it
// as the field's own rule would have refused it, saying so and waiting:
// the keys typed ahead were meant for the screens after the form, and
// would otherwise go into the number and end the form.
xb::Value end_check(bool final) {
  return native_block([final](xb::Runtime&, std::span<xb::Value>) {
    const Facts f = facts(false, final, "");
    if (f.op != "A" && f.op != "E") return xb::Value(true);
    if (!f.collection && !f.ref) set("INC_TIPFACT", xb::Value(" "));
    if (final || !f.collection || !f.cash_desk() || holds_proposed_number() ||
        INC_UNRDOC(true, text("INC_TIPDOC") + text("INC_NRDOC")))
      return xb::Value(true);
    xb::Value nr = form_field("NRDOC");
    if (!nr.is_nil()) {
      nr.arr()[G_CARGO - 1].arr()[GC_ERROR - 1] = xb::Value(kNumberTaken);
      (void)H_SETGETSTATUS(nr, kInvalid);
      H_SETNEXTGET(nr);
    }
    (void)stop_typed_ahead(kNumberTaken);
    return xb::Value(false);
  });
}

}  // namespace

}  // namespace incform

Window INC_GETS(bool closed, bool final, const std::string& state) {
  using namespace incform;
  if (nl::var("INC_PARTSEEN")) set("INC_PARTSEEN", xb::Value(text("INC_TIPPART") + text("INC_PARTENER")));
  Builder b{facts(closed, final, state), {}, {}, 0};
  b.heading();
  const int rows = con::console().screen().rows(), cols = std::min(con::console().screen().cols(), 80);
  if (b.f.balance) {
    b.balance();
  } else {
    b.document(text("INC_ALLOC") == "g");
    b.options();
    b.supplementary(rows - 1 - kFrameRows - b.row);
  }
  rt().make_private("INC_SHOWN", xb::Value::array(b.shown_items));
  const int height = b.row + kFrameRows - 1;
  const int top = std::max(0, (rows - 1 - height) / 2);
  Window form = H_NEWGETWINDOW("", top, 0, top + height, cols - 1, xb::Value(title(b.f)), {},
                               xb::Value::array(b.items), start_item(b, state));
  kind::set_exit_key(form, con::K_ENTER, "Enter      - Terminare (numai pe ultimul cimp)", xb::Value(true));
  kind::set_exit_key(form, kCtrlW, "Ctrl W     - Terminare", xb::Value(true));
  docform::operations_key(form, b.f.op, "inc_");
  if (!b.f.balance)
    kind::set_func_key_action(form, con::K_F2, "F2         - Lista facturilor", reference_key());
  form.set(W_ENDCHECK, end_check(final));
  return form;
}

}  // namespace vd
