// The sums of validated collections or payments the templates of invoices,
// goods receipts and cash documents call (XF_SUMAINC, XI_SUMAINC,
// XR_SUMAPLA, XI_SUMAPLA).
#include "framework/data/disk_status.h"
#include "framework/data/netlib_util.h"
#include "framework/session/hend.h"
#include "payments/incv/inc_valid_internal.h"
#include "payments/incv/inc_valid_sums.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd {

using namespace ref::detail;
using xb::Value;

namespace {

// An omitted optional argument arrives as nil.
bool absent(const Value& v) { return v.is_nil(); }

// A wrong argument ends the program: the template is broken.
void check(bool ok, const std::string& fn, const char* what) {
  // H_END ends the run with kEndConfig, so XI_SUMAIP never goes on to sum with an argument of the
  // wrong type. The message names the template function and the parameter.
  if (!ok) H_END(kEndConfig, fn + "() -parametru eronat " + what + " !");
}

}  // namespace

double XI_SUMAIP(const std::string& fn, char kind, const Value& journal, const Value& date, const Value& partner,
                 const Value& reference, int* count) {
  // The journal is required. Date, partner and reference may each be nil or must be of their own
  // type.
  check(journal.is_string(), fn, "nrjur");
  check(absent(date) || date.is_date(), fn, "datafila");
  check(absent(partner) || partner.is_string(), fn, "partener");
  check(absent(reference) || reference.is_string(), fn, "nrdoc");
  // The count is zeroed before the table check, so a missing "inc" table gives a sum and a count
  // of 0.
  if (count) *count = 0;
  dbf::Table* inc = table_of("inc");
  if (!inc) return 0;
  const std::string prefix = journal.str();
  double sum = 0;
  nl::AreaRestore area;
  // The caller's index order is saved here and set back after the scan.
  const int order = inc->order();
  nl::keeping(inc, [&] {
    (void)inc->set_order(1);
    (void)inc->seek(Value(prefix), true);
    for (; !inc->eof() && text_of(inc, "NRJUR").rfind(prefix, 0) == 0; vd::nl::disk_ok(inc->skip(1))) {
      // Only live records of the requested kind whose STARE holds a 'V' are summed.
      if (inc->deleted() || text_of(inc, "TIPIP") != std::string(1, kind) ||
          text_of(inc, "STARE").find('V') == std::string::npos)
        continue;
      // An empty date matches every record, just like an omitted one.
      if (date.is_date() && !date.date().empty() && incvalid::fdate(inc, "DATA").jd != date.date().jd) continue;
      // The partner is a prefix of TIPPART + "-" + PARTENER. For example "C-12" matches TIPPART
      // "C" with PARTENER "123".
      if (partner.is_string() &&
          (text_of(inc, "TIPPART") + "-" + text_of(inc, "PARTENER")).rfind(partner.str(), 0) != 0)
        continue;
      if (reference.is_string() && (text_of(inc, "NRFAC") + text_of(inc, "TIPFACT")).rfind(reference.str(), 0) != 0)
        continue;
      sum += incvalid::fnum(inc, "SUMA");
      if (count) ++*count;
    }
    return true;
  });
  (void)inc->set_order(order);
  // The sum is rounded to 2 decimals only at the end, not per record.
  return incvalid::round_to(sum, 2);
}

}  // namespace vd
