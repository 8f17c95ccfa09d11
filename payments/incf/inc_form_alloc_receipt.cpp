// The part of a goods receipt a generated payment settles: the document it
// names ("F" the supplier's, "V" the customs, "C" the expenses document)
// and the account it is paid from.
#include "framework/data/netlib.h"
#include "payments/incf/inc_form_alloc.h"
#include "platform/xbase/format.h"

namespace vd::incform {

namespace {

std::string document_text(dbf::Table* t, const char* nr, const char* day) {
  return trim(field_text(t, nr)) + "-" + xb::dtoc(field_date(t, day), rt().settings());
}

Receipt read_part(dbf::Table* t, const std::string& kind) {
  if (kind == "V") return {document_text(t, "NRVAMA", "DATAVAMA"), field_text(t, "CONTVAMA")};
  if (kind == "C") return {document_text(t, "NRCHEL", "DATACHEL"), field_text(t, "CONTCHEL")};
  return {document_text(t, "NRDOC", "DATADOC"), field_text(t, "CONT")};
}

}  // namespace

bool receipt_part_of(const std::string& nr, const std::string& kind, Receipt* r) {
  if (trim(nr).empty()) return false;
  nl::AreaRestore area;
  AliasGuard open({"tran"}, "S");
  dbf::Table* t = open.ok() ? table_of("tran") : nullptr;
  if (!t) return false;
  nl::FilterLifted all(t);
  return nl::keeping(t, [&] {
    if (!t->set_order(1).ok() || !t->seek(xb::Value(pad(nr, 6)), false).ok() || !t->found() || t->deleted())
      return false;
    *r = read_part(t, trim(kind).empty() ? "F" : trim(kind));
    return true;
  });
}

}  // namespace vd::incform
