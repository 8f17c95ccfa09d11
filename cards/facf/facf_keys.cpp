// The card key and the card heading of a row, and the criteria the table's
// first row keeps.
#include "cards/facf/facf.h"
#include "framework/data/disk_status.h"
#include "platform/dbf/table.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd::facf {

using namespace ref::detail;

// Copies the key fields of the current record and builds the card key for the levels. The result
// is empty when there is no table.
std::string row_key(dbf::Table* t, const std::string& levels) {
  KeyFields f;
  if (!t) return "";
  f.cont = text_of(t, "CONT");
  f.moneda = text_of(t, "MONEDA");
  f.nrcmd = text_of(t, "NRCMD");
  f.tippart = text_of(t, "TIPPART");
  f.partener = text_of(t, "PARTENER");
  f.denumire = text_of(t, "DENUMIRE");
  f.nr = text_of(t, "NR");
  f.tipfact = text_of(t, "TIPFACT");
  return card_key(f, levels);
}

// Level letters other than A to F are skipped and get no label, and D and E both give the partner.
// For example, "AD" gives the label "Cont/Partener" and the fields {CONT}, {TIPPART, PARTENER}
// (plus DENUMIRE with the name).
HeadingFields heading_fields(const std::string& levels, bool with_name, std::string* label) {
  HeadingFields levels_fields;
  std::string text;
  for (char l : levels) {
    const char* name = nullptr;
    std::vector<std::string> fields;
    switch (l) {
      case 'A': name = "Cont", fields = {"CONT"}; break;
      case 'B': name = "Moneda", fields = {"MONEDA"}; break;
      case 'C': name = "Comanda", fields = {"NRCMD"}; break;
      case 'D':
      case 'E':
        name = "Partener", fields = {"TIPPART", "PARTENER"};
        if (with_name) fields.push_back("DENUMIRE");
        break;
      case 'F': name = "Factura", fields = {"NR", "TIPFACT"}; break;
      default: continue;
    }
    text += (text.empty() ? "" : "/") + std::string(name);
    levels_fields.push_back(std::move(fields));
  }
  if (label) *label = text;
  return levels_fields;
}

// Trimmed values are joined with "-" within a level and "/" between levels. For example, CONT "401
// ", TIPPART "F" and PARTENER "12" give "401/F-12".
std::string heading_value(dbf::Table* t, const HeadingFields& levels_fields) {
  std::string out;
  for (size_t i = 0; i < levels_fields.size(); ++i) {
    std::string level;
    for (size_t j = 0; j < levels_fields[i].size(); ++j) {
      const std::string v = xb::text::trim(text_of(t, levels_fields[i][j]));
      if (j > 0) level += "-";
      level += v;
    }
    out += (i ? "/" : "") + level;
  }
  return out;
}

// The criteria are read from the first undeleted record, whatever the browse's filter. The filter
// and the position are then restored.
bool stored_criteria(Side s, Criteria* out) {
  dbf::Table* t = table_of(alias_of(s));
  if (!t) return false;
  const uint32_t here = t->recno();
  const bool was_eof = t->eof();
  const std::string filter = t->filter_text();
  (void)t->set_filter("");
  bool found = false;
  for (vd::nl::disk_ok(t->go_top()); !t->eof() && !found; vd::nl::disk_ok(t->skip(1)))
    if (!t->deleted()) {
      *out = parse_filter(text_of(t, "FILTRU"), text_of(t, "GRUPARE"), s);
      found = true;
    }
  (void)t->set_filter(filter);
  // A table that was at end of file is put back past its last record.
  if (was_eof) (void)t->go_bottom(), vd::nl::disk_ok(t->skip(1));
  else (void)t->go_to(here);
  return found;
}

}  // namespace vd::facf
