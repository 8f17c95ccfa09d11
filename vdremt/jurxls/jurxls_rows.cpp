// The spreadsheet journal's input: the journal's correspondence columns in
// P_ and its rows in the export's order.
#include <algorithm>
#include <utility>

#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "platform/dbf/table.h"
#include "vdremt/jurxls/jurxls_internal.h"
#include "vdremt/periods/periods.h"
#include "vdremt/vatjur/vatjur_internal.h"

namespace vd::vdremt::jurxls {

namespace vj = vatjur;

// For example "4.1" gives "_4_1" and "A,B" gives "_A_B".
std::string Column::name() const {
  std::string n = "_" + code;
  std::replace(n.begin(), n.end(), '.', '_');
  std::replace(n.begin(), n.end(), ',', '_');
  return n;
}

// Empty when P_ cannot be opened. Keeps the non-deleted rows of this journal's type (JV or JC)
// that are marked D in SP_A1 and have a code; D in SP_A2 makes the column split. The table's
// previous order is set back afterwards.
std::vector<Column> columns_of(bool sales) {
  std::vector<Column> out;
  const nl::AreaRestore area;
  const AliasGuard p({"p_"}, "SR");
  dbf::Table* t = vj::table_of("p_");
  if (!p.ok() || !t) return out;
  const int before = t->order();
  // Order 2 is the columns' order in the journal.
  (void)t->set_order(2);
  for (dbf::Status st = t->go_top(); st.ok() && !t->eof(); st = t->skip(1)) {
    if (t->deleted() || vj::trimmed(t, "SP_020") != (sales ? "JV" : "JC") || vj::trimmed(t, "SP_A1") != "D") continue;
    const std::string code = vj::trimmed(t, "SP_03");
    if (!code.empty()) out.push_back({code, vj::trimmed(t, "SP_A2") == "D"});
  }
  (void)t->set_order(before);
  return out;
}

// Keeps only non-deleted rows with TJ "D", and a non-empty period keeps only the rows whose period
// begins with it. The sort key is the text of period, TR1, E11, the A3 date as YYYY.MM.DD (left as
// it is when blank) and A2, joined; the stable sort keeps table order for equal keys. Leaves the
// record pointer moved.
std::vector<uint32_t> rows_of(const Journal& j, const std::string& period) {
  std::vector<std::pair<std::string, uint32_t>> keyed;
  dbf::Table* t = j.table;
  for (dbf::Status st = t->go_top(); st.ok() && !t->eof(); st = t->skip(1)) {
    if (t->deleted() || vj::trimmed(t, j.field("TJ")) != "D") continue;
    const std::string p = vj::text(t, j.field("00"));
    if (!period.empty() && !vj::begins(p, period)) continue;
    std::string date = vj::day(t, j.field("A3")).dtos();
    if (date.find_first_not_of(' ') != std::string::npos) date = date.substr(0, 4) + "." + date.substr(4, 2) + "." + date.substr(6);
    keyed.emplace_back(p + vj::text(t, j.field("TR1")) + vj::text(t, j.field("E11")) + date + vj::text(t, j.field("A2")),
                       t->recno());
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<uint32_t> out;
  for (const auto& k : keyed) out.push_back(k.second);
  return out;
}

std::string period_name(const std::string& code) {
  const nl::AreaRestore area;
  // Open first: the period file's helper takes the current table for it
  // when it finds "l_" in no work area.
  const AliasGuard open({"l_"}, "SR");
  PeriodFile l;
  if (!l.table() || !l.seek(nl::trim(code))) return "???";
  return vj::trimmed(l.table(), "SL_01");
}

}  // namespace vd::vdremt::jurxls
