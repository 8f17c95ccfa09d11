// One copy of a sheet through the template: "#INCEPUT" on the previous
// sheet's balance, "#RIND" on each document, "#SFIRSIT" on the sheet's
// balance, the page sections wherever a section does not fit.  An absent
// balance is the empty record (inc at its end), so the template prints
// blanks and zeros for it.
#include "documents/journals/template.h"
#include "framework/data/disk_status.h"
#include "payments/incv/inc_pfila_internal.h"
#include "payments/incv/inc_valid.h"
#include "payments/incv/inc_valid_internal.h"
#include "platform/xbase/error.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd::incpfila {

using namespace ref::detail;
using namespace incvalid;
using xb::Value;

namespace {

constexpr const char* kPageEnd = "#SFIRSITPAGINA";
constexpr const char* kPageStart = "#INCEPUTPAGINA";

// On the record, or on the empty record for 0; the variables from it.
void stand_on(dbf::Table* inc, uint32_t recno) {
  if (recno != 0) {
    (void)inc->go_to(recno);
  } else {
    (void)inc->go_bottom();
    vd::nl::disk_ok(inc->skip(1));
  }
  INC_INCEPUT();
}

// The report's line for a settled document that is not there.
std::string missing_line(dbf::Table* inc) {
  const std::string number = text_of(inc, "NRFAC");
  return is_payment(inc) ? "**  " + number + "Receptie INEXISTENTA !"
                         : "**  " + std::string(kInvoiceJournal) + "/" + number + " -factura INEXISTENTA !";
}

// Formula errors come back as exceptions while the sheet prints, so that
// they go to the report instead of ending the program.
class ErrorsRaised {
 public:
  ErrorsRaised() : saved_(rt().error_block()) { rt().error_block() = Value(); }
  ~ErrorsRaised() { rt().error_block() = saved_; }
  ErrorsRaised(const ErrorsRaised&) = delete;
  ErrorsRaised& operator=(const ErrorsRaised&) = delete;

 private:
  Value saved_;
};

bool documents_text(dbf::Table* inc, const std::string& key, const Sheet& s, Value& cache, Report& report,
                    std::string& text) {
  for (uint32_t recno : s.documents) {
    (void)inc->go_to(recno);
    bool missing = false;
    (void)find_settled(inc, &missing);
    (void)inc->go_to(recno);
    if (missing) {
      report.problem(missing_line(inc));
      return false;
    }
    stand_on(inc, recno);
    text += TDOC_FRMPROCESS(rt(), key, {"#RIND", kPageEnd, kPageStart}, cache);
  }
  return true;
}

}  // namespace

bool sheet_text(const std::string& key, const Sheet& s, Report& report, std::string& text) {
  dbf::Table* inc = table_of("inc");
  if (!inc) return false;
  Value cache = Value::array();
  if (!prepare_template(rt(), key, cache)) return false;
  ErrorsRaised raised;
  try {
    set_var("XI_DATAINC", Value(s.first));
    set_var("XI_DATASF", Value(s.last));
    set_var("XI_NRFILAL", Value(s.number));
    stand_on(inc, s.opening);
    set_var("XI_SF", Value(false));
    text += TDOC_FRMPROCESS(rt(), key, {"#INCEPUT"}, cache);
    if (!documents_text(inc, key, s, cache, report, text)) return false;
    stand_on(inc, s.balance);
    set_var("XI_SF", Value(true));
    text += TDOC_FRMPROCESS(rt(), key, {"#SFIRSIT", kPageEnd, kPageStart}, cache);
  } catch (const xb::ScriptError& e) {
    report.problem(std::string("*** ") + e.what());
    return false;
  }
  return true;
}

}  // namespace vd::incpfila
