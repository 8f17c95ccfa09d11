// OP_CEXP, the buffer's entry, and the registration of its names.
#include <algorithm>

#include "documents/accounts/account.h"
#include "documents/cexp/cexp.h"
#include "documents/cexp/cexp_internal.h"
#include "framework/data/netlib.h"
#include "framework/session/access.h"
#include "framework/session/xparam.h"
#include "platform/dbf/workareas.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd {

namespace {

using xb::Value;
using namespace ref::detail;

const char* const kAround[] = {"tdoc", "tjur", "dict"};
// Opened for the hooks' and scripts' sake when the installation has them.
const char* const kShared[] = {"firm", "loc", "jud", "tari", "per", "um", "c5", "f5"};

// The buffer alone is exclusive: one station at a time works with it.
bool open_tables(const Value& save) {
  if (!H_USEALIAS("cexp", save, "E")) return false;
  if (!nl::use_catalogued(kShared, save, "S")) return false;
  for (const char* a : kAround)
    if (!H_USEALIAS(a, save)) return false;
  return H_USEALIAS("cont", save, "S") && VPLAXVER();
}

// The journals whose documents the accounting product takes over.
void accounting_journals() {
  if (dbf::Table* t = table_of("tjur")) {
    (void)t->set_filter("\"C\" $ APLIC .AND. .NOT. DELETED()");
    (void)t->go_top();
  }
}

bool order_numbers_posted() {
  Value v = XPARAM_V("CONTARE", "NUMAR_COMANDA", Value("N"));
  const std::string s = v.is_string() ? xb::text::trim(v.str()) : std::string();
  return !s.empty() && (s[0] == 'D' || s[0] == 'd');
}

void dispatch(const ref::RefTable& t, const std::string& op) {
  if (op == "V") ref::ref_view(t);
  else if (op == "A") ref::ref_add(t);
  else if (op == "E") ref::ref_edit(t);
  else if (op == "D") ref::ref_delete(t);
  else ref::ref_all(t, op);
}

Value fn_op_cexp(xb::Args& a) { return Value(OP_CEXP(a.str(1, ""))); }

Value fn_cexp_print(xb::Args& a) {
  const int view = static_cast<int>(a.integer(1, 1));
  return Value(cexp::cexp_print(std::clamp(view, 1, cexp::kViews)));
}

const xb::FunctionEntry kFunctions[] = {
    {"OP_CEXP", fn_op_cexp},
    {"CEXP_PRINT", fn_cexp_print},
};

}  // namespace

bool OP_CEXP(const std::string& op) {
  xb::Runtime& r = xb::Runtime::current();
  xb::Runtime::PrivateScope scope(r);
  auto& wa = dbf::WorkAreas::of(r);
  const int area = wa.current();
  make_private("H_DOCUTIL", Value("cexp"));
  make_private("XX_AN", Value("  "));
  make_private("XX_LUNA", Value("  "));
  make_private("CEXP_CONTNRCMD", Value(order_numbers_posted()));
  Value save = Value::array();
  if (open_tables(save)) {
    accounting_journals();
    if (select_alias("cexp")) {
      cexp::read_month();
      if (X_ACCESTEST()) dispatch(*ref::find_reference_table("CEXP"), op);
    }
  }
  H_CLOSEALIAS({}, save);
  (void)wa.select(area);
  return true;
}

// The component registers its names first; the entry and the listing
// replace its generic ones.
XB_REGISTRATION void register_cexp_functions(xb::Registry& r) {
  ref::add_reference_table(r, cexp::cexp_table());
  r.replace(kFunctions);
}

}  // namespace vd
