// F1 of the cash document form's fields and its F2: the journals marked by
// the journal check, the type's models, the invoices or goods receipts a
// document may name, the receipt parts, the second explanation's terms and
// the rates of the currency.
#include "documents/journals/tjur.h"
#include "documents/tdoc/tdoc_ui.h"
#include "payments/incf/inc_form_fields.h"
#include "payments/incf/inc_form_internal.h"
#include "reference/pattern/ref_checks.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"

namespace vd::incform {

namespace {

xb::Value num(int n) { return xb::Value::num(n); }

xb::Value action(std::function<xb::Value()> fn) {
  return native_block([fn](xb::Runtime&, std::span<xb::Value>) { return fn(); });
}

// A list of another module, when it is in the program.
xb::Value named(const std::string& name, std::vector<xb::Value> args) {
  if (!function_available(name)) return xb::Value(false);
  return call(name, std::move(args));
}

// The document date, else the date of the document.
xb::Value document_day() {
  const xb::Date d = date("INC_DATADOC");
  return xb::Value(d.empty() ? date("INC_DATA") : d);
}

// The journals, each marked "D" when it may hold the document.
xb::Value journals() {
  return action([] {
    xb::Value mark = native_block([](xb::Runtime&, std::span<xb::Value>) {
      dbf::Table* tj = table_of("tjur");
      const std::string code = tj && !tj->eof() ? field_text(tj, "NRJUR") : "";
      return xb::Value(journal_refusal(code).empty() ? "D" : "N");
    });
    return xb::Value(HLP_TJUR(5, 10, 20, xb::Value(true), mark));
  });
}

xb::Value models() {
  return action([] {
    return xb::Value(HLP_TDOCMODEL(5, 10, 20, false, text("INC_NRJUR"), text("INC_TIPDOC"), text("INC_MODEL")));
  });
}

xb::Value payment_kinds() {
  return action([] {
    xb::Array items;
    for (const auto& [t, v] : {std::pair{" F -Factura", "F"}, {" V -Vama", "V"}, {" C -Cheltuieli", "C"}})
      items.push_back(xb::Value::array({xb::Value(t), xb::Value(v), xb::Value(), xb::Value()}));
    int chosen = 0;
    return xb::Value(H_HLIST({}, {}, xb::Value(), xb::Value("Tipuri de factura"), xb::Value::array(std::move(items)),
                             chosen));
  });
}

// The rates of the currency, newest first from the document date.
xb::Value rates() {
  return action([] {
    const std::string currency = trim(text("INC_MONEDA"));
    if (currency.empty()) return xb::Value(H_BEEPKEY());
    return named("HLP_CSCH", {num(5), num(10), num(20), xb::Value(true), xb::Value(currency), document_day(),
                              xb::Value(trim(text("INC_TIPDOC")) == "REEV")});
  });
}

xb::Value second_lines() {
  return action([] {
    if (!second_line_from_rubric()) return xb::Value(H_BEEPKEY());
    return eval_action(ref::checks::dictionary(text("INC_TIPIP") == "I" ? "Tip incasare" : "Tip plata   "));
  });
}

}  // namespace

bool reference_list() {
  const Facts f = facts(false, false, text("INC_ALLOC"));
  const xb::Value nr(text("INC_NRFAC"));
  xb::Value r;
  if (f.collection && f.vat()) {
    r = named("HLP_FACTVAI", {num(5), num(10), num(20), xb::Value(true), nr});
  } else if (f.collection) {
    // Limited to the partner once one is typed, and always in a generated
    // document.
    const bool partner = !trim(text("INC_PARTENER")).empty() || allocating();
    const xb::Value client = partner ? xb::Value(text("INC_TIPPART") + text("INC_PARTENER")) : xb::Value();
    r = named("HLP_FAC", {num(5), num(10), num(20), xb::Value(true), xb::Value(std::string(kInvoices)), xb::Value(),
                          nr, xb::Value(text("INC_MONEDA")), client, xb::Value()});
  } else if (f.vat()) {
    r = named("HLP_TRANTVAP", {num(5), num(10), num(20), xb::Value(true)});
  } else {
    r = named("HLP_TRAN", {num(5), num(10), num(20), xb::Value(true), xb::Value(text("INC_TIPFACT")),
                           xb::Value(text("INC_MONEDA")), xb::Value(text("INC_TIPPART") + text("INC_PARTENER")),
                           xb::Value(true)});
  }
  return r.is_logical() && r.logical();
}

xb::Value help_of(const std::string& name) {
  if (name == "NRJUR") return journals();
  if (name == "MODEL") return models();
  if (name == "NRFAC") return action([] { return xb::Value(reference_list()); });
  if (name == "TIPFACT") return payment_kinds();
  if (name == "OBS2FAC") return second_lines();
  if (name == "CURS") return rates();
  return {};
}

}  // namespace vd::incform
