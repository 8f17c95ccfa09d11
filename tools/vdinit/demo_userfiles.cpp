// The demo database's user files: the three definition tables describing
// every kind, each kind's table with its catalogue entry (list and singular
// names, key), the dictionary terms their fields name, and their records.
#include "tools/vdinit/demo_userfiles.h"

#include "framework/data/schema.h"
#include "tools/vdinit/demo_parts.h"
#include "userfiles/model/sal_schema.h"

namespace vdinit {

namespace {

std::vector<Record> records_of(const std::string& prefix, xb::Date month) {
  if (prefix == "X2") return uf::x2_records();
  if (prefix == "U3") return uf::u3_records();
  if (prefix == "U4") return uf::u4_records();
  if (prefix == "U5") return uf::u5_records();
  if (prefix == "J_") return uf::j_records(month);
  if (prefix == "N5") return uf::n5_records();
  if (prefix == "N6") return uf::n6_records(month);
  return {};
}

dbf::Status fill(const std::string& dir, const Options& o) {
  namespace s = vd::schema;
  dbf::Status st = add_records(dir, s::dict(), uf::dictionary_terms());
  for (const uf::Kind& k : uf::kinds()) {
    if (st.ok()) st = add_records(dir, s::cmps(), uf::cmps_rows(k));
    if (st.ok()) st = add_records(dir, s::cmpf(), uf::cmpf_rows(k));
    if (st.ok()) st = add_records(dir, s::tfl(), uf::tfl_rows(k));
    if (st.ok()) st = add_records(dir, uf::layout_of(k), records_of(k.prefix, o.working_month));
  }
  if (st.ok()) st = add_records(dir, s::tfl(), uf::export_definition_rows());
  if (st.ok()) st = add_records(dir, s::cmpf(), uf::export_formula_rows());
  return st;
}

}  // namespace

DemoPart userfiles_demo() {
  DemoPart part;
  for (const vd::schema::TableLayout* t : vd::schema::userfile_definition_tables()) part.tables.push_back({t, ""});
  // The kinds are catalogued through their own entries, which carry the
  // singular name a plain layout has no room for.
  for (const uf::Kind& k : uf::kinds()) {
    part.tables.push_back({&uf::layout_of(k), "", false});
    part.entries.push_back(uf::catalogue_entry_of(k));
  }
  part.entries.push_back(uf::export_outside_entry());
  part.entries.push_back(uf::vehicles_sheet_entry());
  part.fill = fill;
  return part;
}

}  // namespace vdinit
