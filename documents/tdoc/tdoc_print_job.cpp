// The print job of a document printed from its type's form.  The form is
// the whole page: no list header, no list titles, whichever way the
// document is printed (the listing front end gives its defaults only to
// jobs that leave them out).
#include "documents/tdoc/tdoc.h"
#include "output/print/print.h"

namespace vd {

using xb::Value;

Value tdoc_print_job(const PageFormat& f, const std::string& dest, const std::string& name, const std::string& title) {
  NewPrintArgs a;
  a.header = Value::array();
  a.titles = Value::array();
  a.page_len = Value::num(f.v[0]);
  a.top_row = Value::num(f.v[4]);
  a.bottom_lines = Value::num(f.v[5]);
  a.left_odd = Value::num(f.v[6]);
  a.left_even = Value::num(f.v[7]);
  Value job = H_NEWPRINT(dest, name, title, a);
  job_slot(job, PJ_WIDTH) = Value::num(f.v[3]);
  job_slot(job, PJ_RIGHTODD) = Value::num(f.v[8]);
  job_slot(job, PJ_RIGHTEVEN) = Value::num(f.v[9]);
  return job;
}

}  // namespace vd
