// OP_FACR: the issue lines' entry, for the browse and for the lines window
// of a document's dialog.
#include "documents/accounts/account.h"
#include "documents/family/doc_entry.h"
#include "framework/session/access.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "issues/facr/facr_ops.h"
#include "issues/facr/facr_ops_internal.h"
#include "platform/dbf/workareas.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd {

namespace {

using namespace ref::detail;
using xb::Value;

// Opened by the default sharing when catalogued; then in shared mode.
const char* const kAround[] = {"grm", "fac", "nomm", "gest", "tran", "loc", "lotm",
                               "tdoc", "tjur", "cf", "funi", "dict"};
const char* const kShared[] = {"csch", "firm", "loc", "jud", "tari", "per", "um", "u3", "c5"};



// Journals of this application only, deleted ones left out.
void filter_journals() {
  dbf::Table* t = table_of("tjur");
  const std::string code = nl::var_text("H_APPLCODE");
  if (!t || code.empty()) return;
  (void)t->set_filter("'" + code + "' $ APLIC .AND. !DELETED()");
}

void dispatch(const std::string& oper, const std::string& sub) {
  const bool from_browse = !facrops::from_lines_window();
  if (oper == "V") FACR_VIEW(from_browse);
  else if (oper == "A") FACR_ADD(sub);
  else if (oper == "E") FACR_EDIT(from_browse);
  else if (oper == "t") FACR_EDIT(from_browse, "t");
  else if (oper == "D") FACR_DELETE();
  else if (oper == "d") FACR_DELETEA();
  else (void)call_named("FACR_ALL", {Value(oper)});
}

}  // namespace

bool OP_FACR(const std::string& oper, const std::string& sub) {
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.current();
  Value save = Value::array();
  if (docentry::open_tables("facr", kAround, kShared, save)) {
    filter_journals();
    if (select_alias("facr") && X_ACCESTEST()) {
      dispatch(oper, sub);
      // The caller comes back on the line handled.
      if (oper.size() == 1 && std::string("VAEtDd").find(oper) != std::string::npos)
        docentry::keep_current(save, "facr");
    }
  }
  H_CLOSEALIAS({}, save);
  (void)wa.select(area);
  return true;
}

}  // namespace vd
