#include "reference/partners/plic.h"

#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/data/update.h"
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

// A text put at the field's width (a field the table lacks is skipped);
// false when the table refused it.
bool put(dbf::Table* t, const char* field, const std::string& text) {
  const int i = t->field_index(field);
  if (i < 0) return true;
  return vd::nl::disk_ok(t->put(i, xb::Value(padr(text, t->fields()[static_cast<size_t>(i)].len))));
}

}  // namespace

// The envelope is one journaled update, begun before the append's lock
// and ended before it goes: a refused write takes the row back whole.
bool append(const Envelope& e) {
  std::string county, country;
  dbf::Table* loc = table_of("loc");
  if (loc && !rtrim(e.localitate).empty() && VF_LOC(xb::Value(e.localitate))) {
    county = text_of(loc, "JUD");
    country = text_of(loc, "TARA");
  }
  dbf::Table* t = table_of("plic");
  if (!t) return false;
  Update update;
  if (!update.ok() || !select_alias("plic") || !H_ADDREC()) return false;
  const uint32_t recno = t->recno();
  const std::pair<const char*, std::string> fields[] = {
      {"TIP", "D"},          {"INITIALE", e.initiale}, {"NUME", e.nume}, {"CODPOSTAL", e.codpostal},
      {"LOCALITATE", e.localitate}, {"ADR1", e.adr1}, {"ADR2", e.adr2}, {"JUD", county}, {"TARA", country}};
  bool written = true;
  for (const auto& [field, text] : fields) written = written && put(t, field, text);
  if (!written) update.take_back(*t, recno);
  const bool committed = vd::nl::disk_committed(*t);
  update.finish(committed && written);
  (void)select_alias("plic");
  H_UNLOCK();
  return committed && written;
}

}  // namespace vd::ref::plic
