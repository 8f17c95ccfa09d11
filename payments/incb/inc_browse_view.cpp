// INC_VIEW: the current cash document shown in its form, shown only, with
// the record's general commands on F10; from the register browse PgDn and
// PgUp move the browse and show the next or previous document.
#include "framework/data/recbuf.h"
#include "framework/session/access.h"
#include "payments/inc/inc.h"
#include "payments/incb/inc_browse.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "ui/input/mouse.h"
#include "ui/input/xtools_browse.h"
#include "ui/window/messages.h"

namespace vd::inc {

namespace {

using xb::Value;
using namespace ref::detail;

constexpr const char* kPaging = "PgDn,PgUp - pagina urmatoare/precedenta, ESC - revenire";

// The working variables beside the record's fields.
const char* const kWorking[] = {"INC_CS",      "INC_FL",     "INC_CURS",  "INC_CONTIT", "CENTD_DENUM",
                                "INC_DEVAL",   "INC_DEMONEDA", "INC_DE",  "INC_DECURS", "INC_FTVANEEX",
                                "INC_SUMARV",  "INC_SRV0",   "INC_SUMAR", "INC_SUMAR0", "INC_SMONEDA"};

// The operation's letter and record buffer, private to it.
class ViewScope {
 public:
  explicit ViewScope(dbf::Table* t) : scope_(xb::Runtime::current()) {
    make_private("X_OPER", Value("V"));
    for (const dbf::Field& f : t->fields()) make_private(buffer_name("inc", f.name), Value());
    for (const char* v : kWorking) make_private(v, Value());
  }

 private:
  xb::Runtime::PrivateScope scope_;
};

// The register browse, when it is the one running and stands on the
// record shown.
Window calling_browse(dbf::Table* t) {
  Window w = current_browse();
  if (!w || t->eof()) return {};
  const Value& pos = w.slot(W_PARAMS).deref();
  const Value area = pos.is_array() && pos.arr().size() >= FP_AREA ? pos.arr()[FP_AREA - 1].deref() : Value();
  auto& wa = dbf::WorkAreas::of(xb::Runtime::current());
  const bool ours = area.is_number() ? static_cast<int>(area.n()) == wa.area_of("inc")
                                     : area.is_string() && upper(area.str()) == "INC";
  if (!ours || browse_recno(w) != t->recno()) return {};
  return w;
}

bool closed_sheet(dbf::Table* t) { return INC_EXSOLD(text_of(t, "NRJUR"), text_of(t, "NRFILA")); }

bool final_document(dbf::Table* t) {
  const std::string state = text_of(t, "STARE");
  return state.find('V') != std::string::npos || state.find('F') != std::string::npos;
}

// The entry form, shown only; none when the form is not in the program.
Window view_form(dbf::Table* t) {
  if (!function_available("INC_GETS")) return {};
  const bool closed = closed_sheet(t), final = final_document(t);
  (void)select_alias("inc");
  INC_READ();
  Window form = Window::from(call_named("INC_GETS", {Value(closed), Value(final)}).deref());
  if (form)
    kind::set_func_key_action(form, con::K_F10, "F10        - Operatii",
                              native_block([](xb::Runtime&, std::span<Value>) {
                                return Value(X_EXECIEF10("A", "inc_"));
                              }, "{|| X_EXECIEF10('A', 'inc_')}"));
  return form;
}

int wait_in_view(const Window& form, bool from_browse) {
  if (H_MPRESENT()) return X_READVWK(form, Value(from_browse));
  const Value* any = xb::Runtime::current().var("H_MESANYKEY");
  H_MESHLP(from_browse ? kPaging : (any && any->deref().is_string() ? any->deref().str() : std::string()));
  return H_INKEY(0);
}

}  // namespace

bool INC_VIEW() {
  dbf::Table* t = table_of("inc");
  if (!t || !select_alias("inc")) return true;
  ViewScope scope(t);
  if (!X_ACCESTEST("V")) return true;
  const Window browse = calling_browse(t);
  for (;;) {
    (void)select_alias("inc");
    Window form = view_form(t);
    if (!form) break;
    H_BEGWINDOW(form);
    const int key = wait_in_view(form, browse.valid());
    H_ENDWINDOW(form);
    if (!browse || (key != con::K_PGUP && key != con::K_PGDN)) break;
    if (HF_SKIP(key == con::K_PGDN ? 1 : -1, browse, false) == 0) break;
  }
  (void)select_alias("inc");
  return true;
}

}  // namespace vd::inc
