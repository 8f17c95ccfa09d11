// The XF_ variables of the current document or line, as the user report
// forms ask for them row by row; the typed reads the variable files share.
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/data/place_restore.h"
#include "issues/facv/fac_valid.h"
#include "issues/facv/fac_valid_internal.h"
#include "issues/facv/fac_xf_internal.h"
#include "platform/dbf/workareas.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd {

using namespace ref::detail;
using xb::Value;

namespace facxf {

// Reads the field through fval and returns it as a number Value with dec decimals.
Value fnum(dbf::Table* t, const char* field, int dec) { return Value::num(fval(t, field), dec); }

double fval(dbf::Table* t, const char* field) { return docvalid::fnum(t, field); }

// Seeks key on order 1 of alias. Only a found, non-eof, non-deleted record gives the field's text.
// A missing table or record gives missing.
std::string lookup_text(const char* alias, const std::string& key, const char* field, const std::string& missing) {
  dbf::Table* t = table_of(alias);
  if (!t) return missing;
  return nl::keeping(t, [&] {
    if (t->set_order(1).ok() && t->seek(Value(key), false).ok() && t->found() && !t->eof() && !t->deleted())
      return text_of(t, field);
    return missing;
  });
}

// Only a logical .T. in FACTVA counts; nil or any other type gives false.
bool with_vat(dbf::Table* fac) {
  Value v = field_of(fac, "FACTVA");
  return v.is_logical() && v.logical();
}

}  // namespace facxf

bool XF_VARIABILE() {
  nl::PlaceRestore keep;
  auto& wa = dbf::WorkAreas::of(rt());
  dbf::Table* current = wa.table(wa.current());
  dbf::Table* lines = table_of("facr");
  dbf::Table* docs = table_of("fac");
  // Positioned on a line, the header is sought by the line's TIP+NRFAC on order 1. The previous
  // order is restored whether or not it is found.
  if (current && current == lines) {
    const std::string key = text_of(lines, "TIP") + text_of(lines, "NRFAC");
    if (docs) {
      const int order = docs->order();
      const bool found = docs->set_order(1).ok() && docs->seek(Value(key), false).ok() && docs->found();
      (void)docs->set_order(order);
      if (!found) (void)docs->go_bottom(), vd::nl::disk_ok(docs->skip(1));  // an empty document
    }
    // With a line current, both header and line variables are loaded; otherwise only the header's
    // are.
    FAC_INCEPUT();
    FAC_RIND();
    return true;
  }
  FAC_INCEPUT();
  return true;
}

}  // namespace vd
