// The header's helps: the pick lists of invoices, ranges, models, persons,
// partners, VAT codes, rates and cost centres, the calendar and the
// due-date calculator, F2's uncollected documents and F3's company status,
// and the warnings shown once the form is read.
#include <memory>

#include "documents/family/partner_vat.h"
#include "goods/stock/stock.h"
#include "goods/taxes/optva.h"
#include "issues/fac/fac_form_internal.h"
#include "output/view/calendar.h"
#include "documents/tdoc/tdoc_ui.h"
#include "reference/partners/part.h"
#include "reference/pattern/ref_checks.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"

namespace vd::facform {

namespace {

// How many seconds each warning on reading the form stays up.
constexpr double kWarningSeconds = 5;

xb::Value num(int n) { return xb::Value::num(n); }

// A blank document date falls back to DATACURENTA, so the pickers and the calculator always have a
// date to work from.
xb::Date document_date() {
  const xb::Date d = date("FAC_DATAFAC");
  return d.empty() ? date("DATACURENTA") : d;
}

// Built from the buffer values as they stand, without padding.
std::string client_key() { return text("FAC_TIPBENEF") + "-" + text("FAC_CODBENEF"); }

}  // namespace

// Calls the named script function with the fixed arguments when it is registered; otherwise it
// beeps. The text form names the call.
xb::Value picker(const std::string& name, std::vector<xb::Value> args) {
  return native_block([name, args](xb::Runtime&, std::span<xb::Value>) {
    return registered(name) ? call(name, args) : xb::Value(H_BEEPKEY());
  }, "{|| " + name + "(...)}");
}

// The same list as document_picker, except that the last argument asks for the invoices journal
// instead of "MV".
xb::Value invoice_picker() {
  return picker("HLP_FAC", {num(5), num(10), num(20), xb::Value(true), xb::Value(std::string(kInvoices))});
}

xb::Value document_picker() {
  return picker("HLP_FAC", {num(5), num(10), num(20), xb::Value(true), xb::Value("MV")});
}

// Passes the document's date, type, series, regime number and document number as one array, so the
// list can show the document's current range.
xb::Value range_picker() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    if (!registered("HLP_NRRS")) return xb::Value(H_BEEPKEY());
    const xb::Value document = xb::Value::array({xb::Value(document_date()), xb::Value("MV"), xb::Value(text("FAC_TIP")),
                                                 xb::Value(text("FAC_INTRS")), xb::Value(text("FAC_NRRS")),
                                                 xb::Value(text("FAC_NRFAC"))});
    return call("HLP_NRRS", {document, xb::Value(true)});
  });
}

// Always returns true. An empty result from CALC_SCADENTA leaves the due date unchanged; only a
// date is written and shown.
xb::Value due_calculator() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    H_MESHLP("Shift F1-ajutor, F1-calculator scadenta, Esc-abandon");
    const xb::Date due = CALC_SCADENTA("F", document_date(), date("FAC_DSCAD"));
    if (!due.empty()) {
      set("FAC_DSCAD", xb::Value(due));
      refresh({"DSCAD"});
    }
    return xb::Value(true);
  });
}

// The list opens on the buffer's journal, type and current model.
xb::Value model_picker() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    return xb::Value(HLP_TDOCMODEL(5, 10, 20, false, text("FAC_NRJUR"), text("FAC_TIP"), text("FAC_MODEL")));
  });
}

xb::Value person_picker() { return picker("HLP_PER", {num(5), num(10), num(20), xb::Value(true)}); }

// Partners are listed for the buffer's client kind on the document date.
xb::Value client_picker() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    return xb::Value(HLP_PART(num(5), num(10), num(20), xb::Value(true), text("FAC_TIPBENEF"),
                              xb::Value(document_date())));
  });
}

xb::Value vat_code_picker() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    return xb::Value(taxes::HLP_OPTVA("E", text("FAC_OPTVA")));
  });
}

// Beeps when no currency is typed, since rates are listed per currency and date.
xb::Value rate_picker() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    if (trim(text("FAC_MONEDA")).empty()) return xb::Value(H_BEEPKEY());
    return call("HLP_CSCH", {num(5), num(10), num(20), xb::Value(true), xb::Value(trim(text("FAC_MONEDA"))),
                             xb::Value(document_date())});
  });
}

// The dictionary list for the centre rubric runs first, and its result is the one returned.
// CENT_HLPKEY then runs with the rubric and the centre in the buffer.
xb::Value centre_picker() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    const std::string rubric = GET_CENTRU(xb::Value("CENTRU_V"));
    xb::Value r = eval_action(ref::checks::dictionary(rubric));
    (void)CENT_HLPKEY(xb::Value(rubric), xb::Value(text("FAC_CENTDOC")), xb::Value("s"));
    return r;
  });
}

xb::Value calendar_picker() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    return xb::Value(H_HCALENDAR(std::nullopt, std::nullopt, xb::Value(document_date()), "zz/ll/aa"));
  });
}

// F2: the client's uncollected documents; on the client field a partner
// is picked first and keyed into the field.
bool uncollected() {
  const xb::Value active = GETACTIVE();
  const bool on_client = is_field(active) && active.arr()[G_NAME - 1].is_string() &&
                         active.arr()[G_NAME - 1].str() == "GETN_PARTCOD";
  if (on_client) {
    if (status_of("PARTCOD") == kLocked) return H_BEEPKEY();
    if (!HLP_PART(num(5), num(10), num(20), xb::Value(false), text("FAC_TIPBENEF"), xb::Value(document_date())))
      return false;
  } else if (trim(text("FAC_CODBENEF")).empty()) {
    return H_BEEPKEY();
  }
  if (!function_available("HLP_FACNEIN")) return false;
  return call_ok("HLP_FACNEIN", {xb::Value(client_key())});
}

// Beeps when FAC_HCIF is not registered.
bool company_status() {
  if (!registered("FAC_HCIF")) return H_BEEPKEY();
  return call_ok("FAC_HCIF");
}

// A blank date gives its warning and stops there. A blank client skips the partner classification.
// Its text is shown only when the classification ran, failed and has something to say.
void read_warnings() {
  if (date("FAC_DATAFAC").empty()) {
    H_MESWAR("Data document necompletata!", kWarningSeconds);
    return;
  }
  if (trim(text("FAC_CODBENEF")).empty()) return;
  const docvat::Classification394 c = docvat::classify_partner(client_key(), date("FAC_DATAFAC"));
  // The classification failing is no fault of the keys typed: a notice,
  // which leaves the first line's keys typed ahead to the line.
  if (c.ran && !c.ok && !trim(c.result(18)).empty()) show_notice(trim(c.result(18)), kWarningSeconds);
}

}  // namespace vd::facform
