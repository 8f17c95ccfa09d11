// The exports of the card work tables: each exports what the last card
// extraction left in its work table.  A table that cannot be opened ends
// the export without output.
#include "documents/accounts/account.h"
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/session/vsolbeg.h"
#include "goods/packages/pac.h"
#include "platform/dbf/workareas.h"

namespace vd::pac {

namespace {

dbf::WorkAreas& areas() { return dbf::WorkAreas::of(xb::Runtime::current()); }

bool open_all(const std::vector<std::string>& aliases, const xb::Value& save, std::string_view mode) {
  for (const std::string& a : aliases)
    if (!catalog_entry(a) || !H_USEALIAS(a, save, mode)) return false;
  return true;
}

// The journals of this application of a family, not deleted.
void filter_journals(const std::string& family) {
  dbf::Table* t = areas().table(areas().area_of("tjur"));
  if (!t) return;
  std::string app = application_code();
  std::erase(app, '"');
  (void)t->set_filter("\"" + app + "\" $ APLIC .AND. LEFT(NRJUR, " + std::to_string(family.size()) + ") == \"" +
                      family + "\" .AND. .NOT. DELETED()");
  (void)t->go_top();
}

// The work table opened exclusively and positioned on its first record,
// the tables around it, then the export over the work table.
bool export_work_table(const std::string& code, const std::string& work, const std::vector<std::string>& own,
                       const std::vector<std::string>& shared, std::string_view own_mode, bool accounts,
                       const std::string& family) {
  const int area = areas().current();
  xb::Value save = xb::Value::array();
  bool done = false;
  const bool opened = open_all({work}, save, "E") && open_all(own, save, own_mode) &&
                      (!accounts || (catalog_entry("cont") && H_USEALIAS("cont", save, "S"))) &&
                      open_all(shared, save, "S") && (!accounts || VPLAXVER());
  if (opened) {
    if (!family.empty()) filter_journals(family);
    dbf::Table* t = areas().table(areas().area_of(work));
    if (t && areas().select(areas().area_of(work)).ok()) {
      (void)t->go_top();
      done = PAC_EXPORT(code);
    }
  }
  H_CLOSEALIAS({}, save);
  (void)areas().select(area);
  return done;
}

}  // namespace

bool FURF_EXPORT(const std::string& code) {
  return export_work_table(code, "furf", {"tran", "inc", "tdoc", "tjur"}, {"firm", "per", "csch", "cf", "funi"}, "",
                           true, "MR");
}

bool FACF_EXPORT(const std::string& code) {
  return export_work_table(code, "facf", {"fac", "inc", "tdoc", "tjur"}, {"firm", "per", "csch", "cf", "funi"}, "",
                           true, "MVF");
}

bool LOTF_EXPORT(const std::string& code) {
  return export_work_table(code, "lotf", {"nomm", "tran", "lotm", "grm", "gest", "tjur", "tdoc"}, {}, "R", false, "");
}

}  // namespace vd::pac
