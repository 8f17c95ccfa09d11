// The locks, the appends, the tables and the export the document and record importers share.
#include "framework/data/catalog.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "goods/packages/pac.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "framework/data/tables.h"

namespace vd::pac {

using nl::catalogued;
using nl::select_alias;
using nl::table_of;

std::string locked_by_another(const char* alias) {
  const int n = catalog_entry(alias);
  std::string file = n ? catalog_file_name(n) : alias;
  const size_t slash = file.find_last_of("/\\");
  if (slash != std::string::npos) file.erase(0, slash + 1);
  const std::string user = n ? xb::text::trim(catalog_user_name(n)) : "";
  // The reason and the file first: the event log keeps only the start of
  // the run's end message that repeats this.
  return "Fisier blocat de alta statie: " + file + (user.empty() ? "" : " (" + user + ")") + " !";
}

void lock_table(const char* alias) {
  if (!(select_alias(alias) && H_FILLOCK())) refuse(locked_by_another(alias));
}

void lock_open(const std::vector<const char*>& aliases) {
  for (const char* a : aliases)
    if (table_of(a)) lock_table(a);
}

void unlock_open(const std::vector<const char*>& aliases) {
  for (const char* a : aliases)
    if (dbf::Table* t = table_of(a)) (void)t->unlock();
}

void append_record(const char* alias) {
  dbf::Table* t = table_of(alias);
  (void)select_alias(alias);
  uint32_t last = 0;
  if (!t || !t->lastrec(&last).ok()) refuse("");
  if (!current_transaction().empty()) H_WRITETRANSACTION(alias, last + 1, "A");
  if (!H_ADDREC()) refuse("");
}

namespace {

// A table that will not open once the retries are spent is held by another
// station (a missing or broken file has already raised its own error); an
// unattended import has nobody to ask, so its refusal names the table.
bool open_one(const char* alias, const xb::Value& save, std::string_view mode, bool import) {
  if (H_USEALIAS(alias, save, mode)) return true;
  if (import) refuse(locked_by_another(alias));
  return false;
}

}  // namespace

bool open_family_tables(const xb::Value& save, const FamilyTables& tables, bool import) {
  for (const char* a : tables.own)
    if (!open_one(a, save, "", import)) return false;
  if (import && catalogued("inc") && !open_one("inc", save, "", import)) return false;
  for (const char* a : tables.around)
    if (catalogued(a) && !open_one(a, save, "", import)) return false;
  for (const char* a : tables.shared)
    if (catalogued(a) && !open_one(a, save, "S", import)) return false;
  return true;
}

namespace {

// The records of the journal (or of its family), live ones only, the first
// of them current.  The code goes into the filter's text, so only a code of
// letters and digits is taken.
bool limit_to(dbf::Table* t, const std::string& journal) {
  const std::string j = xb::text::rtrim(journal);
  if (!j.empty() && !plain_code(j)) return false;
  if (!j.empty())
    (void)t->set_filter("LEFT(NRJUR, " + std::to_string(j.size()) + ") == \"" + j + "\" .AND. .NOT. DELETED()");
  (void)t->go_top();
  return true;
}

}  // namespace

bool export_family(const std::string& code, const char* alias, const std::function<bool(const xb::Value&)>& open,
                   const std::string& journal, int order) {
  auto& areas = dbf::WorkAreas::of(xb::Runtime::current());
  const int area = areas.current();
  xb::Value save = xb::Value::array();
  bool done = false;
  if (open(save) && select_alias(alias)) {
    dbf::Table* t = table_of(alias);
    if (order >= 0) (void)t->set_order(order);
    if (limit_to(t, journal)) done = PAC_EXPORT(code);
    if (dbf::Table* still = table_of(alias)) (void)still->set_filter("");
  }
  H_CLOSEALIAS({}, save);
  if (!select_alias(alias)) (void)areas.select(area);
  return done;
}

}  // namespace vd::pac
