// INC_DELETE: the refusals that keep closed sheets, balances before the
// archive date and validated documents as they are, then the delete of a
// confirmed question under the record lock and the event log.
#include "documents/family/doc_form.h"
#include "documents/journals/month.h"
#include "documents/family/doc_save.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/session/access.h"
#include "payments/inc/inc.h"
#include "payments/inc/inc_buffer_internal.h"
#include "payments/inc/inc_internal.h"
#include "framework/data/tables.h"
#include "ui/window/messages.h"
#include "ui/window/window.h"

namespace vd {

using namespace inc;
using nl::call_named;
using nl::select_alias;

namespace {

// Why the buffer's record may not go ("" when it may).
std::string refusal() {
  const std::string j = text("INC_NRJUR"), sheet = text("INC_NRFILA"), kind = text("INC_TIPIP");
  if (kind == "S") {
    if (INC_EXURMSOLD(j, sheet)) return "Fila urmatoare este inchisa, STERGERE INTERZISA !";
    if (LPERARHIVA(date("INC_DATA"))) return "Data <= data arhiva. STERGERE INTERZISA !";
    return "";
  }
  if (inc_sheet_closed(j, sheet)) return "Fila este inchisa, STERGERE INTERZISA !";
  if (contains(text("INC_STARE"), "V"))
    return std::string(kind == "I" ? "Incasare" : "Plata") + " validata, STERGERE INTERZISA !";
  return "";
}

// Under the record lock: still the record read, and its sheet still open
// (a closing may have run since the question).
std::string locked_refusal(dbf::Table* tb, uint32_t recno) {
  if (!docsave::unchanged(tb, recno, "INC_NB_UPD")) return docsave::kDeleteAbandoned;
  return refusal();
}

// One journaled update, begun before the record's lock and ended before
// it goes.
void delete_record(dbf::Table* tb) {
  const uint32_t recno = tb->recno();
  docsave::AddUpdate update("STERGERE");
  if (!update.ok()) return;
  (void)select_alias("inc");
  (void)tb->go_to(recno);
  if (!H_RECLOCK()) return;
  const std::string why = locked_refusal(tb, recno);
  update.finish(why.empty() && docsave::logged_delete("inc", tb, recno));
  (void)select_alias("inc");
  H_UNLOCK();
  if (!why.empty()) H_MESERR(why, 0);
}

Window shown_form() {
  if (!nl::registered("INC_GETS")) return {};
  Window form = Window::from(call_named("INC_GETS", {}));
  if (form) H_BEGWINDOW(form);
  return form;
}

}  // namespace

bool INC_DELETE() {
  dbf::Table* tb = table();
  if (!tb || !select_alias("inc")) return false;
  BufferScope scope("D");
  if (!X_ACCESTEST("D")) return true;
  INC_READ();
  const Window form = shown_form();
  if (docform::confirm_delete(refusal())) delete_record(tb);
  if (form) H_ENDWINDOW(form);
  return true;
}

}  // namespace vd
