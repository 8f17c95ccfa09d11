// INC_ANUEXT and INC_CITEXT: the generated cash document cancelled with its
// settled document, and read for the settled document's print.
#include "payments/inc/inc.h"
#include "payments/incx/inc_ext_internal.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/messages.h"

namespace vd {

using namespace ref::detail;
using namespace incext;
using xb::Value;

namespace {

// Cancelling keeps the "F" mark: the record stays the settled document's
// generated one and its next validation takes it again.
std::string without_v(const std::string& state) {
  std::string out;
  for (char c : state)
    if (c != 'V') out += c;
  return out;
}

std::string journal_or_family(const std::string& journal) {
  return nl::trim(journal).empty() ? std::string("MI") : journal;
}

}  // namespace

bool INC_ANUEXT(IncExt& d) {
  const std::string journal = journal_or_family(d.journal);
  reset_out(d);
  Handle h("E");
  if (!h.ok() || !h.lock()) return false;
  dbf::Table* t = h.table();
  d.journal = journal;
  if (!seek_generated(t, d, true)) return true;
  if (inc_sheet_closed(text_of(t, "NRJUR"), text_of(t, "NRFILA"))) {
    d.err = closed_text(text_of(t, "NRJUR"), text_of(t, "NRFILA"));
    return false;
  }
  if (!has_letter(text_of(t, "STARE"), 'V')) {
    d.err = "inregistrare nevalidata";
    return false;
  }
  H_MESHLP("Se actualizeaza fisierul Incasari/plati");
  read_record(t, d);
  before_image(t->recno(), "E");
  const bool ok = t->put("STARE", Value(without_v(text_of(t, "STARE")))).ok() &&
                  t->put("SUMA", Value::num(0, 2)).ok() && t->put("SUMAFAC", Value::num(0, 2)).ok();
  if (!ok) d.err = "eroare la scriere";
  return ok;
}

bool INC_CITEXT(IncExt& d) {
  const std::string journal = journal_or_family(d.journal);
  reset_out(d);
  Handle h("V");
  if (!h.ok()) return false;
  dbf::Table* t = h.table();
  d.journal = journal;
  if (!seek_generated(t, d, true)) return false;
  read_record(t, d);
  return true;
}

}  // namespace vd
