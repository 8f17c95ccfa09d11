// The stock-card work table of the demo company.  Keyed by default: the
// catalogue key beginning with CHEIE makes the main menu open the keyed
// cards, with their periods, balances and the monthly average cost; with
// --simple-cards the table and its catalogue entry take the simple layout
// (cards per lot or per price, extracted through the grouping menu).
// The parameters mark every card for the monthly average, so that a run
// started with CMPL=DA can price the month's issues; the tolerances keep
// their defaults (two lines only: the parameters window shows every line
// of the demo on one page).
#include <memory>

#include "cards/lotf/lotf_schema.h"
#include "framework/data/submemo.h"
#include "framework/session/xparam.h"
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

namespace {

const char* const kCardParams =
    "[FISE_MAGAZIE]\r\n"
    "CRIT_CMPL = .T.             // toate fisele se evalueaza la C.M.P. lunar\r\n";

dbf::Status add_parameters(const std::string& dir) {
  std::unique_ptr<dbf::Table> t;
  dbf::Status s = dbf::Table::open(dir + vd::schema::stat().file, {true, false}, &t);
  xb::Value memo;
  if (s.ok()) s = t->go_top();
  if (s.ok()) s = t->get("DESCR", &memo);
  std::string text = memo.is_string() ? memo.str() : "";
  (void)vd::H_PUTSUBMEMO(text, vd::kParamSubmemo, vd::H_GETSUBMEMO(text, vd::kParamSubmemo) + kCardParams);
  if (s.ok()) s = t->put("DESCR", xb::Value(text));
  if (t) {
    const dbf::Status c = t->close();
    if (s.ok()) s = c;
  }
  return s;
}

// The simple table is written over the keyed one (same file names).
dbf::Status fill(const std::string& dir, const Options& o) {
  dbf::Status s = add_parameters(dir);
  if (s.ok() && o.simple_cards) s = vd::schema::create_table(vd::schema::lotf0(), dir);
  return s;
}

}  // namespace

DemoPart lotf_demo() {
  DemoPart part;
  part.tables = {{&vd::schema::lotf1(), ""}};
  part.fill = fill;
  return part;
}

void lotf_catalogue(const Options& o, std::vector<vd::schema::CatalogRecord>* catalogue) {
  if (!o.simple_cards) return;
  for (vd::schema::CatalogRecord& r : *catalogue)
    if (r.alias == "lotf") r = vd::schema::catalog_record(vd::schema::lotf0());
}

}  // namespace vdinit
