// The column descriptions of the legal journal, read from P_ in its
// column order (order 2: SP_04 + SP_03).
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "platform/dbf/table.h"
#include "platform/xbase/text.h"
#include "vdremt/jurlegal/jurlegal_internal.h"

namespace vd::vdremt::jurlegal {

namespace {

// Trimmed, so blank fields compare as "".
std::string text(dbf::Table& t, const std::string& field) { return xb::text::trim(nl::text_field(t, field)); }

int width(dbf::Table& t, const std::string& field) {
  xb::Value v;
  // A missing or non-numeric width reads 0, which add_description_cells raises to 4.
  return t.get(field, &v).ok() && v.is_number() ? static_cast<int>(v.n()) : 0;
}

}  // namespace

std::vector<Description> read_descriptions(const std::string& journal, bool* payments) {
  std::vector<Description> out;
  *payments = false;
  const nl::AreaRestore area;
  const AliasGuard guard({"p_"}, "SR");
  dbf::Table* t = guard.ok() ? nl::areas().table(nl::areas().area_of("p_")) : nullptr;
  // Without the P_ table the journal has no description columns.
  if (!t) return out;
  (void)t->set_order(2);
  const std::string mark = journal == "JC" ? "ZB" : "ZA";
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    // Only live rows of this journal marked "D" in SP_A1 become columns.
    if (t->deleted() || text(*t, "SP_020") != journal || text(*t, "SP_A1") != "D") continue;
    Description d;
    d.code = text(*t, "SP_03");
    // The mark row only turns the payment columns on; it adds no description column.
    if (d.code == mark) {
      *payments = true;
      continue;
    }
    d.suffix = text(*t, "SP_030");
    d.split = text(*t, "SP_A2") == "D";
    d.base_width = width(*t, "SP_A21");
    d.tax_width = width(*t, "SP_A22");
    // The seven heading lines; SP_0338 below holds the eighth, the split line.
    for (const char* f : {"SP_0331", "SP_0332", "SP_0333", "SP_0334", "SP_0335", "SP_0336", "SP_0337"})
      d.headings.push_back(text(*t, f));
    d.split_line = text(*t, "SP_0338");
    out.push_back(std::move(d));
  }
  return out;
}

}  // namespace vd::vdremt::jurlegal
