// INC_JIMPORT and INC_IMPORT: cash documents from an import package.  The
// import holds inc, fac and tran locked for its whole run.
#include "framework/data/netlib.h"
#include "goods/packages/pac.h"
#include "payments/incio/inc_io.h"
#include "payments/incio/inc_io_internal.h"
#include "platform/dbf/workareas.h"
#include "framework/data/tables.h"

namespace vd {

using namespace incio;
using nl::make_private;

namespace {

const std::vector<const char*> kLocked = {"inc", "fac", "tran"};

}  // namespace

bool INC_JIMPORT(const std::string& code, const std::string& journal) {
  xb::Runtime& rt = xb::Runtime::current();
  xb::Runtime::PrivateScope scope(rt);
  // The journal of each record becomes the run's own, the caller's stays.
  for (const char* v : {"X_JUR", "X_JURDENUM", "X_MONEDA"}) {
    const xb::Value* was = rt.var(v);
    make_private(v, was ? was->deref() : xb::Value(""));
  }
  xb::Value save = xb::Value::array();
  const std::string limit = rtrim(journal);
  pac::ImportKind kind;
  kind.kind = "INC_";
  judged_like_the_forms(kind);
  kind.open = [&save] { return open_tables(save); };
  kind.lock = [] {
    pac::lock_open(kLocked);
    return true;
  };
  kind.log_text = [&] { return code + (limit.empty() ? "" : "/" + limit); };
  kind.close_log = true;
  kind.store = [&limit] { return store_cash_record(limit); };
  kind.release = [&save] {
    pac::unlock_open(kLocked);
    H_CLOSEALIAS({}, save);
  };
  return pac::run_import(code, kind);
}

bool INC_IMPORT(const std::string& code) {
  xb::Runtime::PrivateScope scope(xb::Runtime::current());
  for (const char* v : {"X_JUR", "X_JURDENUM", "X_MONEDA"}) make_private(v, xb::Value(""));
  return INC_JIMPORT(code);
}

}  // namespace vd
