// FAC_EXPORT and FAC_IMPORT.  The import holds fac, facr, lotm and inc
// locked for its run.
#include "framework/data/netlib.h"
#include "goods/packages/pac.h"
#include "issues/facx/facx.h"
#include "platform/dbf/workareas.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd {

using ref::detail::select_alias;
using ref::detail::table_of;

namespace {

const std::vector<const char*> kLocked = {"fac", "facr", "lotm", "inc"};

}  // namespace

bool FAC_EXPORT(const std::string& code) {
  auto& areas = dbf::WorkAreas::of(xb::Runtime::current());
  const int area = areas.current();
  xb::Value save = xb::Value::array();
  bool done = false;
  if (facx::open_tables(save, false) && select_alias("fac")) {
    (void)table_of("fac")->go_top();
    done = pac::PAC_EXPORT(code);
  }
  H_CLOSEALIAS({}, save);
  if (!select_alias("fac")) (void)areas.select(area);
  return done;
}

bool FAC_IMPORT(const std::string& code) {
  xb::Value save = xb::Value::array();
  pac::ImportKind kind;
  kind.kind = "FAC_";
  kind.open = [&save] {
    facx::begin_import();
    return facx::open_tables(save, true);
  };
  kind.lock = [] { return pac::lock_open(kLocked); };
  kind.header = facx::store_header;
  kind.line = facx::store_line;
  kind.document_end = facx::end_document;
  kind.release = [&save] {
    facx::end_import();
    pac::unlock_open(kLocked);
    H_CLOSEALIAS({}, save);
  };
  return pac::run_import(code, kind);
}

}  // namespace vd
