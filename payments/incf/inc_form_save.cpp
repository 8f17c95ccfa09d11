// The saves of a cash document: an edit under the record lock, an add
// under the table lock.  Every write sits inside the event log's bracket;
// the sheet and, for cash-desk collections, the number are judged only
// under the lock, so a sheet closed or a number taken meanwhile by another
// station refuses the save and leaves nothing behind.
#include "documents/family/doc_save.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "payments/inc/inc.h"
#include "payments/incf/inc_form.h"
#include "payments/incf/inc_form_internal.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/messages.h"

namespace vd::incform {

namespace {

constexpr const char* kEditRefused = "Modificari de alt utilizator, MODIFICARE ABANDONATA !";
constexpr const char* kAddRefused = "Modificari de alt utilizator. ADAUGARE ABANDONATA !";
constexpr const char* kNumberTaken = "Numar document existent. ADAUGARE ABANDONATA !";

bool buffer_write() { return INC_WRITE(); }

void release(dbf::Table* tb) { docsave::release("inc", tb); }

bool cash_desk_collection() { return text("INC_TIPIP") == "I" && text("INC_NRJUR").rfind("MIC", 0) == 0; }

bool logged_append(dbf::Table* tb) { return docsave::logged_add("inc", tb, buffer_write); }

}  // namespace

bool save_edit(uint32_t recno, bool closed_at_open) {
  dbf::Table* tb = table_of("inc");
  if (!tb || !select_inc() || recno == 0) return false;
  nl::KeepOrder keep(tb);
  (void)tb->go_to(recno);
  if (!H_RECLOCK()) return false;
  const bool same = docsave::unchanged(tb, recno, "INC_NB_UPD") &&
                    (closed_at_open || !sheet_closed(text("INC_NRJUR"), text("INC_NRFILA")));
  const bool written = same && docsave::logged_edit("inc", tb, recno, "INC_NB_UPD", buffer_write);
  release(tb);
  if (!same) ref::detail::refuse(kEditRefused);
  return written;
}

bool save_add(bool* number_refused) {
  *number_refused = false;
  dbf::Table* tb = table_of("inc");
  if (!tb || !select_inc()) return false;
  nl::KeepOrder keep(tb);
  if (!H_FILLOCK()) return false;
  const bool balance = text("INC_TIPIP") == "S";
  std::string refusal;
  if (!balance && trim(text("INC_STARE")).find('V') == std::string::npos && cash_desk_collection() &&
      !INC_UNRDOC(true, text("INC_TIPDOC") + text("INC_NRDOC"))) {
    refusal = kNumberTaken;
    *number_refused = true;
  } else if (!balance && sheet_closed(text("INC_NRJUR"), text("INC_NRFILA"))) {
    refusal = kAddRefused;
  }
  if (balance) {
    set("INC_DATADOC", xb::Value(date("INC_DATA")));
    set("INC_STARE", xb::Value(pad("", 3)));
  }
  const bool written = refusal.empty() && logged_append(tb);
  if (written) {
    keep.stay_on(tb->recno());
    nl::set_public("X_MONEDA", xb::Value(text("INC_MONEDA")));
  }
  release(tb);
  if (!refusal.empty()) ref::detail::refuse(refusal);
  return written;
}

}  // namespace vd::incform
