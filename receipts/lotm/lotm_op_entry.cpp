// OP_LOTM: the lot registers' entry and the lines window's operations.
#include "documents/accounts/account.h"
#include "documents/family/doc_entry.h"
#include "framework/session/access.h"
#include "framework/data/netlib.h"
#include "platform/dbf/workareas.h"
#include "receipts/lotm/lotm_ops.h"
#include "receipts/lotm/lotm_ops_internal.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd {

namespace {

using namespace ref::detail;
using xb::Value;

// Opened by the default sharing when installed; then in shared mode.  The
// stock accounts (cnts) give a new lot its group, stock type and account.
const char* const kAround[] = {"nomm", "tran", "um", "grm", "tjur", "tdoc", "dict", "csch", "cf", "funi", "icm", "cnts"};
const char* const kShared[] = {"gest", "firm", "loc", "tari", "jud", "per", "um", "u3", "f5"};



// Journals of this application only, deleted ones left out.
void filter_journals() {
  dbf::Table* t = table_of("tjur");
  const Value* code = rt().var("H_APPLCODE");
  if (!t || !code || !code->deref().is_string()) return;
  (void)t->set_filter("'" + code->deref().str() + "' $ APLIC .AND. !DELETED()");
}

void dispatch(const std::string& oper, const std::string& kind) {
  if (oper == "V") LOTM_VIEW();
  else if (oper == "A") LOTM_ADD();
  else if (oper == "E") LOTM_EDIT(!kind.empty());
  else if (oper == "D") LOTM_DELETE();
  else if (oper == "d") LOTM_DELETEA();
  else (void)call_named("LOTM_ALL", {Value(oper)});
}

}  // namespace

bool OP_LOTM(const std::string& oper, const std::string& kind) {
  xb::Runtime::PrivateScope scope(rt());
  make_private("X_INTSTOC", Value(kind));
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.current();
  Value save = Value::array();
  if (docentry::open_tables("lotm", kAround, kShared, save)) {
    filter_journals();
    if (select_alias("lotm") && X_ACCESTEST()) {
      dispatch(oper, kind);
      // The caller comes back on the lot handled.
      if (oper == "A" || oper == "E" || oper == "D") docentry::keep_current(save, "lotm");
    }
  }
  H_CLOSEALIAS({}, save);
  (void)wa.select(area);
  return true;
}

}  // namespace vd
