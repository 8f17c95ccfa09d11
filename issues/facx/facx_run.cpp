// FAC_EXPORT and FAC_IMPORT.  The import holds fac, facr, lotm and inc
// locked for its run.
#include "framework/data/netlib.h"
#include "goods/packages/pac.h"
#include "issues/facx/facx.h"

namespace vd {

namespace {

// The tables the import locks when it opens and unlocks on release, passed in the same order both
// times.
const std::vector<const char*> kLocked = {"fac", "facr", "lotm", "inc"};

}  // namespace

bool FAC_EXPORT(const std::string& code) {
  return pac::export_family(code, "fac", [](const xb::Value& save) { return facx::open_tables(save, false); });
}

bool FAC_IMPORT(const std::string& code) {
  xb::Value save = xb::Value::array();
  pac::ImportKind kind;
  kind.kind = "FAC_";
  facx::judged_like_the_forms(kind);
  // The open step starts the import before opening the tables in import mode; save is captured by
  // reference and shared with release, which closes the aliases it records.
  kind.open = [&save] {
    facx::begin_import();
    return facx::open_tables(save, true);
  };
  kind.lock = [] {
    pac::lock_open(kLocked);
    return true;
  };
  kind.header = facx::store_header;
  kind.line = facx::store_line;
  kind.document_end = facx::end_document;
  // Release ends the import first, then unlocks the locked tables, then closes the aliases
  // recorded in save.
  kind.release = [&save] {
    facx::end_import();
    pac::unlock_open(kLocked);
    H_CLOSEALIAS({}, save);
  };
  return pac::run_import(code, kind);
}

}  // namespace vd
