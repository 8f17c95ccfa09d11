// TRAN_JIMPORT and TRAN_IMPORT: receipts and their lots from an import
// package.  The import holds tran, lotm and inc locked for its run.
#include "framework/data/netlib.h"
#include "goods/packages/pac.h"
#include "receipts/tranx/tranx.h"
#include "framework/data/tables.h"

namespace vd {

using nl::make_private;

namespace {

const std::vector<const char*> kLocked = {"tran", "lotm", "inc"};

}  // namespace

bool TRAN_JIMPORT(const std::string& code, const std::string& journal) {
  xb::Runtime& rt = xb::Runtime::current();
  xb::Runtime::PrivateScope scope(rt);
  for (const char* v : {"XR_LOPTVA", "XR_LOPTVA0"}) make_private(v, xb::Value::array());
  std::string limit = journal;
  while (!limit.empty() && limit.back() == ' ') limit.pop_back();
  xb::Value save = xb::Value::array();
  pac::ImportKind kind;
  kind.kind = "TRAN";
  tranx::judged_like_the_forms(kind);
  kind.open = [&save] { return tranx::open_tables(save, true); };
  kind.lock = [] {
    pac::lock_open(kLocked);
    return true;
  };
  kind.log_text = [&] { return code + (limit.empty() ? "" : "/" + limit); };
  kind.header = [&limit] {
    tranx::begin_import();
    return tranx::store_header(limit);
  };
  kind.line = tranx::store_line;
  kind.release = [&save] {
    pac::unlock_open(kLocked);
    H_CLOSEALIAS({}, save);
  };
  return pac::run_import(code, kind);
}

bool TRAN_IMPORT(const std::string& code) {
  xb::Runtime::PrivateScope scope(xb::Runtime::current());
  for (const char* v : {"X_JUR", "X_JURDENUM"}) make_private(v, xb::Value(""));
  return TRAN_JIMPORT(code);
}

}  // namespace vd
