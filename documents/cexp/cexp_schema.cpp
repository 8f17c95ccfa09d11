// The buffer's layout and the station's work table.
#include "documents/cexp/cexp_schema.h"

#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "platform/dbf/workareas.h"

namespace vd {

namespace schema {

namespace {

using F = dbf::Field;

// A character field of width w with no decimals.
F C(const char* n, uint16_t w) { return {n, 'C', w, 0}; }

// Five orders are declared; the field list starts empty and is filled just below.
TableLayout make_cexp() {
  TableLayout t{"cexp",
                "CEXP",
                "Inregistrari contabile",
                {},
                {{"CEXP", "NRJUR+CODDCM+NRDOC+DTOS(DATADOC)"},
                 {"CEXPT", "CODDCM+NRDOC+DTOS(DATADOC)"},
                 {"CEXPDB", "CONTDB+UMDB"},
                 {"CEXPCR", "CONTCR+UMCR"},
                 {"CEXPREF", "REF"}},
                "NRJUR+CODDCM+NRDOC+DTOS(DATADOC)"};
  // VAL keeps three decimals: a line with a unit carries a quantity.
  t.fields = {C("AN", 2),      C("LUNA", 2),   C("NRJUR", 5),  C("CODDCM", 5),     C("NRDOC", 6),
              {"DATADOC", 'D', 8, 0},          C("REF", 40),   C("CONTDB", 11),    C("UMDB", 3),
              C("CONTCR", 11), C("UMCR", 3),   {"VAL", 'N', 15, 3},                C("TITDB", 50),
              C("TITCR", 50),  C("CENTDB", 11), C("CENTCR", 11), C("NRCMD", 12),   {"NB_UPD", 'N', 3, 0}};
  return t;
}

}  // namespace

const TableLayout& cexp() {
  // Built on the first call and shared afterwards.
  static const TableLayout t = make_cexp();
  return t;
}

}  // namespace schema

namespace cexp {

namespace {

dbf::WorkAreas& areas() { return dbf::WorkAreas::of(xb::Runtime::current()); }

dbf::Table* open_table(const char* alias) {
  dbf::WorkAreas& wa = areas();
  const int area = wa.area_of(alias);
  // area_of gives 0 for an alias that is not open, which becomes nullptr here.
  return area ? wa.table(area) : nullptr;
}

void erase_files(const std::string& base) {
  (void)H_SAFEERASE(base + ".DBF");
  (void)H_SAFEERASE(base + ".NTX");
}

}  // namespace

std::string work_file() {
  const int tmp = catalog_entry("tmp");
  return tmp ? catalog_path(tmp) + "EXPMAN" + station_file_code() : std::string();
}

dbf::Status work_open() {
  const std::string base = work_file();
  if (base.empty()) return dbf::Status::NotFound("tmp");
  // The previous work table is closed and its files erased first, so create() always starts from
  // nothing.
  work_close();
  dbf::Table* buffer = open_table(kAlias);
  // Copying the open buffer's fields keeps the work table matched to the buffer actually on disk;
  // the layout is used only when `cexp` is closed.
  const std::vector<dbf::Field>& fields = buffer ? buffer->fields() : schema::cexp().fields;
  dbf::Status s = dbf::Table::create(base + ".DBF", fields);
  if (!s.ok()) return s;
  // The caller's selected area is restored whatever the outcome of use() and create_index().
  const int previous = areas().current();
  const int area = H_NEWSELECT();
  s = areas().use(area, base + ".DBF", kWorkAlias, dbf::TableMode{true, false});
  if (s.ok()) s = areas().table(area)->create_index({base + ".NTX", kWorkKey});
  (void)areas().select(previous);
  // On failure the half-made work table is closed and its files erased.
  if (!s.ok()) work_close();
  return s;
}

void work_close() {
  dbf::WorkAreas& wa = areas();
  // Closing is reported through disk_ok; the files are erased even when the alias was not open.
  if (const int area = wa.area_of(kWorkAlias)) vd::nl::disk_ok(wa.close(area));
  const std::string base = work_file();
  if (!base.empty()) erase_files(base);
}

}  // namespace cexp

}  // namespace vd
