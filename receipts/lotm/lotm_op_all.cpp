// Deleting every line of the receipt at once: under the whole-table locks
// of the issue lines and the lots, so no issue line can start using a lot
// between the check and the delete, and all or nothing goes.
#include <vector>

#include "documents/family/doc_save.h"
#include "framework/data/disk_status.h"
#include "framework/session/access.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "receipts/lotm/lotm_ops.h"
#include "receipts/lotm/lotm_ops_internal.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/messages.h"

namespace vd::lotmops {

using namespace ref::detail;
using xb::Value;

namespace {

// The live lots of the receipt of the buffer, in order 4.
std::vector<uint32_t> receipt_lots(dbf::Table* t) {
  std::vector<uint32_t> out;
  const std::string number = padr(text_var("TRAN_NRTRAN"), 6);
  const uint32_t here = t->recno();
  const int order = t->order();
  if (t->set_order(4).ok() && t->seek(Value(number), true).ok())
    for (; !t->eof() && text_of(t, "NRTRAN") == number; vd::nl::disk_ok(t->skip(1)))
      if (!t->deleted()) out.push_back(t->recno());
  (void)t->set_order(order);
  (void)t->go_to(here);
  return out;
}

bool any_in_issues(dbf::Table* t, const std::vector<uint32_t>& lot_records) {
  H_MESHLP(kIssueCheck);
  for (uint32_t r : lot_records) {
    (void)t->go_to(r);
    if (issue_line_uses(t)) return true;
  }
  return false;
}

// false when the log or the disk refused a record: the caller's update
// takes the others back.
bool delete_each(dbf::Table* t, const std::vector<uint32_t>& lot_records) {
  LogLock log;
  if (!log.ok()) return true;
  for (uint32_t r : lot_records)
    if (!docsave::logged_mark_deleted(t, [&] { (void)select_lots(), (void)t->go_to(r); }, false)) return false;
  return vd::nl::disk_committed(*t);
}

// Under the locks: the message of a refusal, "" when deleted (or a lock
// was abandoned).
std::string delete_all_locked(bool issues_open) {
  dbf::Table* t = lots();
  if (!select_lots() || !H_FILLOCK()) return "";
  if (!lock_receipt()) return "";
  if (!receipt_unchanged()) return kDeleteRefused;
  (void)select_lots();
  const std::vector<uint32_t> found = receipt_lots(t);
  if (issues_open && any_in_issues(t, found)) return kInIssues;
  return delete_each(t, found) ? "" : "STERGERE ABANDONATA !";
}

// Enter alone must not wipe a document's lines: the box starts on
// " Abandon ".
bool confirmed_by_user() {
  return H_OPTIONBOX("Stergere toate", {"Stergeti toate randurile documentului de intrare ?"},
                     {" Stergere toate ", " Abandon "}, 2, "WARNING") == 1;
}

}  // namespace

}  // namespace vd::lotmops

namespace vd {

using namespace lotmops;

bool LOTM_DELETEA() {
  xb::Runtime::PrivateScope scope(rt());
  make_private("X_OPER", Value("D"));
  dbf::Table* t = lots();
  if (!t || !select_lots() || !X_ACCESTEST("D")) return true;
  if (!confirmed_by_user()) return true;
  const uint32_t here = t->recno();
  docsave::AddUpdate update("STERGERE");
  if (!update.ok()) return true;
  Value save = Value::array();
  const bool issues = catalogued("facr");
  std::string refusal;
  if (issues && !H_USEALIAS("facr", save, "S")) refusal = kIssuesClosed;
  else if (!issues || (select_alias("facr") && H_FILLOCK())) refusal = delete_all_locked(issues);
  update.finish(refusal.empty());
  release_all();
  if (issues && select_alias("facr")) H_UNLOCK();
  H_CLOSEALIAS({"facr"}, save);
  (void)select_lots();
  (void)t->go_to(here);
  if (!refusal.empty()) refuse(refusal);
  return true;
}

}  // namespace vd
