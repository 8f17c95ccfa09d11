// The header's helps: due dates computed from their document dates and
// the due-date calculator, the pickers of partners, VAT codes and
// document kinds, and F3's company status.
#include "framework/commands/gcmd.h"
#include "goods/stock/stock.h"
#include "goods/taxes/optva.h"
#include "receipts/tranf/tran_form_fields.h"
#include "receipts/tranf/tran_form_internal.h"
#include "reference/rates/legal.h"
#include "reference/partners/part.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"

namespace vd::tranform {

void refresh_due(const std::string& which) {
  const Letters l = letters();
  // Nothing is computed unless the layout has due dates.
  if (!l.due_dates()) return;
  struct Due {
    const char *firm, *day, *due;
  };
  const Due d = which == "f"   ? Due{"TRAN_FURNIZOR", "TRAN_DATADOC", "TRAN_FDSCAD"}
                : which == "v" ? Due{"TRAN_FURVAMA", "TRAN_DATAVAMA", "TRAN_VDSCAD"}
                               : Due{"TRAN_FURCHEL", "TRAN_DATACHEL", "TRAN_CDSCAD"};
  // The customs and expenses due dates are cleared when neither firm nor date is set. The
  // supplier's due date is always computed.
  if (which != "f" && trim(text(d.firm)).empty() && date(d.day).empty()) {
    set(d.due, xb::Value(xb::Date{}));
  } else {
    // The start is the document date, or else the receipt date. The number of days comes from
    // COFCT "SCADENTA-F" and is 0 when that gives no number; for example, Julian day 2460000 plus
    // 30 days. When both dates are empty, the due date stays empty.
    xb::Date from = date(d.day);
    if (from.empty()) from = date("TRAN_DATAINT");
    std::string err;
    xb::Value days = COFCT(xb::Value("SCADENTA-F"), xb::Value(), std::nullopt, &err);
    const int n = days.is_number() ? static_cast<int>(days.n()) : 0;
    set(d.due, xb::Value(from.empty() ? from : xb::Date{from.jd + n}));
  }
  // Dropping the 5 characters of "TRAN_" gives the form field name, as in TRAN_FDSCAD giving
  // FDSCAD.
  const std::string field = std::string(d.due).substr(5);
  // Only fields still to be typed or refused take the new status. One the user already validated
  // keeps its own.
  if (status_of(field) == kNotValidated || status_of(field) == kInvalid)
    set_status(field, l.due_locked() ? kLocked : kValidated);
  refresh({field});
}

// A due date still empty when its field is entered is computed first.
xb::Value due_default(std::string which) {
  return native_block([which](xb::Runtime&, std::span<xb::Value>) {
    // Computes the due date only while it is empty, so a date typed by hand survives entering the
    // field again.
    const char* due = which == "f" ? "TRAN_FDSCAD" : which == "v" ? "TRAN_VDSCAD" : "TRAN_CDSCAD";
    if (date(due).empty()) refresh_due(which);
    return xb::Value(true);
  });
}

// The due-date calculator typed into the due-date field.
xb::Value due_calculator(std::string day_var) {
  return native_block([day_var](xb::Runtime&, std::span<xb::Value>) {
    // Any day variable other than the document date or the customs date maps to the expenses due
    // date.
    const std::string due_var = day_var == "TRAN_DATADOC" ? "TRAN_FDSCAD" : day_var == "TRAN_DATAVAMA" ? "TRAN_VDSCAD"
                                                                                                       : "TRAN_CDSCAD";
    H_MESHLP("Shift F1-ajutor, F1-calculator scadenta, Esc-abandon");
    xb::Date from = date(day_var).empty() ? date("TRAN_DATAINT") : date(day_var);
    // The calculator starts from the document date, or else the receipt date, and the current due
    // date. An empty result leaves the due date unchanged.
    const xb::Date due = CALC_SCADENTA("R", from, date(due_var));
    if (!due.empty()) {
      set(due_var, xb::Value(due));
      refresh({due_var.substr(5)});
    }
    return xb::Value(true);
  });
}

xb::Value partner_picker() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    // Partners are offered for the supplier's kind letter at the document date, or else the
    // receipt date.
    const xb::Date when = date("TRAN_DATADOC").empty() ? date("TRAN_DATAINT") : date("TRAN_DATADOC");
    return xb::Value(HLP_PART(xb::Value::num(5), xb::Value::num(10), xb::Value::num(20), xb::Value(true),
                              text("TRAN_TIPFURN"), xb::Value(when)));
  });
}

xb::Value vat_code_picker() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    return xb::Value(taxes::HLP_OPTVA("I", text("TRAN_OPTVA")));
  });
}

xb::Value kind_picker(std::string which) {
  return native_block([which](xb::Runtime&, std::span<xb::Value>) {
    return call("HLP_TDOCFURN", {xb::Value(false), xb::Value(which)});
  });
}

// A kind field entered while still to be typed gets its default kind.
xb::Value kind_default(std::string which) {
  return native_block([which](xb::Runtime&, std::span<xb::Value> a) {
    // The default is asked for only when the block gets arguments and the kind field is still not
    // validated.
    if (!a.empty() && status_of(which == "f" ? "FDOC" : which == "v" ? "FVAMA" : "FCHEL") == kNotValidated)
      (void)call("VAL_TDOCFURN", {xb::Value("W"), xb::Value(which)});
    return xb::Value(true);
  });
}

bool company_status() {
  Partner p;
  const std::string code = text("TRAN_FURNIZOR");
  // Only an existing firm supplier (kind "F") has a company status to show; anything else beeps
  // and returns false.
  if (text("TRAN_TIPFURN") != "F" || trim(code).empty() || !VF_PART("F-" + code, &p)) {
    H_BEEPKEY();
    return false;
  }
  // The three HCIF_ variables are made public for the command and emptied after it, whatever its
  // result.
  for (const char* v : {"HCIF_COD", "HCIF_CIF", "HCIF_DATA"}) rt().make_public(v);
  rt().assign("HCIF_COD", xb::Value(code));
  rt().assign("HCIF_CIF", xb::Value(trim(p.fiscal)));
  rt().assign("HCIF_DATA", xb::Value(date("TRAN_DATADOC").empty() ? date("TRAN_DATAINT") : date("TRAN_DATADOC")));
  std::string result;
  const bool ran = GCMD_EXEC("HCIF", "", result);
  for (const char* v : {"HCIF_COD", "HCIF_CIF", "HCIF_DATA"}) rt().assign(v, xb::Value(std::string()));
  return ran;
}

}  // namespace vd::tranform
