#include "reference/partners/plic.h"

#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "reference/pattern/ref_tables.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd::ref::plic {

using namespace detail;

const schema::TableLayout& layout() {
  static const schema::TableLayout t{"plic", "PLIC", "Plicuri",
                                     {{"TIP", 'C', 1, 0}, {"INITIALE", 'C', 30, 0}, {"NUME", 'C', 30, 0},
                                      {"CODPOSTAL", 'C', 7, 0}, {"LOCALITATE", 'C', 20, 0}, {"ADR1", 'C', 40, 0},
                                      {"ADR2", 'C', 40, 0}, {"JUD", 'C', 2, 0}, {"TARA", 'C', 3, 0}},
                                     {},
                                     ""};
  return t;
}

namespace {

// A text put at the field's width (a field the table lacks is skipped).
void put(dbf::Table* t, const char* field, const std::string& text) {
  const int i = t->field_index(field);
  if (i < 0) return;
  (void)t->put(i, xb::Value(padr(text, t->fields()[static_cast<size_t>(i)].len)));
}

}  // namespace

bool append(const Envelope& e) {
  std::string county, country;
  dbf::Table* loc = table_of("loc");
  if (loc && !rtrim(e.localitate).empty() && VF_LOC(xb::Value(e.localitate))) {
    county = text_of(loc, "JUD");
    country = text_of(loc, "TARA");
  }
  dbf::Table* t = table_of("plic");
  if (!t || !select_alias("plic") || !H_ADDREC()) return false;
  put(t, "TIP", "D");
  put(t, "INITIALE", e.initiale);
  put(t, "NUME", e.nume);
  put(t, "CODPOSTAL", e.codpostal);
  put(t, "LOCALITATE", e.localitate);
  put(t, "ADR1", e.adr1);
  put(t, "ADR2", e.adr2);
  put(t, "JUD", county);
  put(t, "TARA", country);
  const bool committed = vd::nl::disk_committed(*t);
  H_UNLOCK();
  return committed;
}

}  // namespace vd::ref::plic
