// CEXP_MARFA: the form, the access test, the agreement to drop the entries
// made by hand, the run and the display of its log.
#include "documents/cexp/cexp_run.h"
#include "documents/cexp/cexp_schema.h"
#include "framework/commands/gcmd.h"
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/session/access.h"
#include "framework/session/batch.h"
#include "output/view/editor.h"
#include "platform/console/console.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/browse/browse.h"
#include "ui/window/messages.h"

namespace vd {

namespace cexprun {

namespace {

using namespace ref::detail;
using xb::Value;

// A run replaces the whole buffer; entries typed by hand go only when the
// user says so.
bool manual_entries_may_go() {
  if (!has_manual_entries()) return true;
  std::string answer = "N";
  return H_MESQRY("Inregistrarile introduse manual se vor sterge. Continuati ? [D/N] :", "DN", answer) &&
         answer == "D";
}

// The browse the run was started from shows the buffer's first entry.
void show_first_entry() {
  const Value* v = rt().var("X_WFILE");
  const Window w = Window::from(v ? v->deref() : Value());
  dbf::Table* b = table_of(cexp::kAlias);
  if (!w || !b || b->eof()) return;
  HF_REFRPOS(w, b->recno(), false);
}

}  // namespace

bool has_manual_entries() {
  dbf::Table* b = table_of(cexp::kAlias);
  if (!b) return false;
  const uint32_t here = b->recno();
  bool found = false;
  for (dbf::Status s = b->go_top(); s.ok() && !b->eof() && !found; s = b->skip(1)) {
    const Value n = field_of(b, "NB_UPD");
    found = !b->deleted() && n.is_number() && n.n() != 0;
  }
  (void)b->go_to(here);
  return found;
}

void show_log(const Outcome& o) {
  if (!o.log_has_body || o.log.empty()) return;
  if (o.log_has_errors && catalog_entry("gcmd") && VF_GCMD("RUND")) {
    xb::Runtime::PrivateScope scope(rt());
    make_private("X_1", Value(o.log));
    std::string result;
    (void)GCMD_EXEC("RUND", "", result);
    return;
  }
  (void)H_VIEWFILE(o.log, "Contare automata", 120, 60, "");
}

}  // namespace cexprun

bool CEXP_MARFA() {
  using namespace cexprun;
  xb::Runtime::PrivateScope scope(nl::rt());
  nl::make_private("X_OPER", xb::Value("O"));
  // Without the buffer installed there is nowhere to post.
  if (!nl::table_of(cexp::kAlias) && !nl::catalogued(cexp::kAlias)) return true;
  Criteria c = default_criteria();
  if (!ask(c)) return true;
  // The buffer stays open (exclusively, as its browse holds it) from the
  // question about the entries made by hand to the end of the run.
  xb::Value save = xb::Value::array();
  const bool open = nl::table_of(cexp::kAlias) || H_USEALIAS(cexp::kAlias, save, "E");
  if (open && X_ACCESTEST("O") && manual_entries_may_go()) {
    const bool unattended = batch_mode();
    const Outcome o = run(c);
    if (o.completed) show_first_entry();
    if (!unattended) show_log(o);
  }
  H_CLOSEALIAS({}, save);
  close_form();
  con::console().clear_typeahead();
  return true;
}

}  // namespace vd
