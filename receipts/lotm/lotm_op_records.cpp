// View, edit, add and delete of one lot (see lotm_ops.h for the locks and
// the checks against the receipt).
#include <optional>

#include "documents/family/doc_form.h"
#include "documents/family/doc_lines.h"
#include "documents/family/doc_recheck.h"
#include "documents/family/doc_save.h"
#include "framework/data/disk_status.h"
#include "framework/session/access.h"
#include "framework/session/hend.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/data/recbuf.h"
#include "receipts/lotm/lotm_form.h"
#include "receipts/lotm/lotm_ops.h"
#include "receipts/lotm/lotm_ops_internal.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/esc_words.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"

namespace vd::lotmops {

using namespace ref::detail;
using xb::Value;

namespace {

using docsave::kAddAbandoned;
using docsave::kAddRefused;
using docsave::kDeleteAbandoned;
using docsave::kEditAbandoned;
using docsave::kEditRefused;

// The scope of one lot operation: X_OPER and the buffer's variables end
// with it, so a receipt's or register's own LOTM_* are left alone.
class LotScope {
 public:
  explicit LotScope(const char* letter) : scope_(rt()) {
    make_private("X_OPER", Value(letter));
    if (dbf::Table* t = lots())
      for (const dbf::Field& f : t->fields()) make_private(buffer_name("lotm", f.name), Value());
    make_private("LOTM_CS", Value());
  }

 private:
  xb::Runtime::PrivateScope scope_;
};

bool access(const char* letter) { return select_lots() && X_ACCESTEST(letter); }

bool confirmed(const Value& r) { return r.is_logical() && r.logical(); }

// The lot form as a window to keep on the screen while asking (view and
// delete), or its own run's answer.
bool show_and_ask(const Value& form_result, const std::string& question) {
  const Window form = Window::from(form_result);
  // A form that ended itself has already waited or asked.
  if (!form) return confirmed(form_result);
  H_BEGWINDOW(form);
  bool yes = true;
  if (!question.empty()) {
    std::string answer = "N";
    yes = H_MESQRY(question, "DN", answer) && answer == "D";
  } else {
    (void)H_INKEY(0);
  }
  H_ENDWINDOW(form);
  return yes;
}

// The buffer into recno between the log's marks (docsave::logged_write).
bool logged_write(uint32_t recno) {
  dbf::Table* t = lots();
  return docsave::logged_write(t, [&] { (void)select_lots(), (void)t->go_to(recno); }, lot_write);
}

// An edit or a delete of a lot is a journaled update, as its add is,
// begun before the locks and ended before they go.  The edit gives the
// get of a field whose reference another station deleted meanwhile (""
// when none): the form is typed again there.
std::string save_edit(uint32_t recno, bool from_register) {
  dbf::Table* t = lots();
  docsave::AddUpdate update("MODIFICARE");
  if (!update.ok()) return "";
  (void)select_lots();
  (void)t->go_to(recno);
  if (!H_RECLOCK()) return "";
  if (!from_register && !lock_receipt()) {
    release_all();
    return "";
  }
  const bool receipt_same = from_register || receipt_unchanged();
  (void)select_lots();
  (void)t->go_to(recno);
  const bool same = receipt_same && !t->deleted() && record_counter(t) == buffer_counter();
  // Only what the edit changed: the locked lot names what it kept.
  const docsave::GoneRef gone = same ? docsave::gone_reference(lotm::lot_references(), "lotm", t) : docsave::GoneRef{};
  (void)select_lots();
  (void)t->go_to(recno);
  bool saved = false;
  if (same && !gone.gone()) {
    rt().assign("LOTM_NB_UPD", Value::num(next_nb_upd(buffer_counter())));
    saved = logged_write(recno);
  }
  update.finish(saved);
  release_all();
  (void)select_lots();
  (void)t->go_to(recno);
  if (!same) refuse(kEditAbandoned);
  else if (gone.gone()) refuse(gone.message);
  // The event log refused its lock, or the write was refused: no save.
  else if (!saved) refuse("MODIFICARE ABANDONATA !");
  return gone.get;
}

enum class Added { kWritten, kNotWritten, kReceiptChanged, kRetype };

// An appended record that is not written is deleted again: no blank lot
// stays behind, also when the log lock was refused.  A reference of the
// lot another station deleted since its field refuses it before anything
// is appended, `resume` set to the field's get.
Added save_add(std::string* resume) {
  docsave::AddUpdate update;
  if (!update.ok() || !lock_receipt()) return Added::kNotWritten;
  if (!receipt_unchanged()) {
    release_all();
    refuse(kAddRefused);
    return Added::kReceiptChanged;
  }
  if (const docsave::GoneRef gone = docsave::gone_reference(lotm::lot_references()); gone.gone()) {
    update.end();
    release_all();
    refuse(gone.message);
    *resume = gone.get;
    return Added::kRetype;
  }
  dbf::Table* t = lots();
  (void)select_lots();
  // The clash check's seek would write the blank record and its keys with
  // no one to hear the disk's answer: they go to disk first.
  if (!docsave::append_on_disk(t)) {
    release_all();
    return Added::kNotWritten;
  }
  const uint32_t recno = t->recno();
  const bool clash = VF_LOTM(Value(buffer_key()));
  const bool written = !clash && logged_write(recno);
  (void)select_lots();
  (void)t->go_to(recno);
  if (!written) (void)t->mark_deleted();
  update.end();
  release_all();
  (void)select_lots();
  (void)t->go_to(recno);
  if (clash) refuse(kAddAbandoned);
  return written ? Added::kWritten : Added::kNotWritten;
}

// The lot's form typed and saved (none when the form was left); a
// reference another station deleted since its field sends the clerk back
// to that field, the lot as typed.
std::optional<Added> typed_and_saved() {
  for (std::string resume;;) {
    docform::ResumeOn on(resume);
    if (!confirmed(lot_form())) return std::nullopt;
    resume.clear();
    if (const Added a = save_add(&resume); a != Added::kRetype) return a;
  }
}

// The lot is deleted when nothing refuses; the message of a refusal.
std::string delete_locked(dbf::Table* t, uint32_t recno) {
  if (!receipt_unchanged()) return kDeleteRefused;
  (void)select_lots();
  (void)t->go_to(recno);
  if (!H_RECLOCK()) return "";
  Value save = Value::array();
  std::string refusal;
  if (catalogued("facr")) {
    H_MESHLP(kIssueCheck);
    if (!H_USEALIAS("facr", save, "S")) refusal = kIssuesClosed;
    else if (issue_line_uses(t)) refusal = kInIssues;
  }
  H_CLOSEALIAS({"facr"}, save);
  (void)select_lots();
  (void)t->go_to(recno);
  if (!refusal.empty()) return refusal;
  if (t->deleted() || record_counter(t) != buffer_counter()) return kDeleteAbandoned;
  LogLock log;
  const bool deleted = log.ok() && docsave::logged_mark_deleted(t, [&] { (void)select_lots(), (void)t->go_to(recno); });
  return !log.ok() || deleted ? "" : "STERGERE ABANDONATA !";
}

}  // namespace

}  // namespace vd::lotmops

namespace vd {

using namespace lotmops;

bool LOTM_VIEW() {
  if (nothing_to_handle()) return true;
  LotScope scope("V");
  if (!access("V")) return true;
  lot_read();
  (void)show_and_ask(lot_form(), "");
  return true;
}

bool LOTM_EDIT(bool from_register) {
  if (nothing_to_handle()) return true;
  LotScope scope("E");
  if (!access("E")) return true;
  dbf::Table* t = lots();
  const uint32_t recno = t->recno();
  lot_read();
  const bool receipt_same = from_register || receipt_unchanged();
  (void)select_lots();
  (void)t->go_to(recno);
  if (t->deleted() || !receipt_same) {
    refuse(kEditRefused);
    return true;
  }
  // A reference another station deleted meanwhile sends the clerk back to
  // its field, the lot as typed.
  for (std::string resume;;) {
    docform::ResumeOn on(resume);
    if (!confirmed(lot_form())) break;
    resume = save_edit(recno, from_register);
    if (resume.empty()) break;
  }
  (void)select_lots();
  (void)t->go_to(recno);
  return true;
}

// Esc ends a run of additions: what was saved stays.
constexpr const char* kLotsEnded = "ESC apasat => Sfirsit adaugare loturi";

bool LOTM_ADD() {
  LotScope scope("A");
  dbf::Table* t = lots();
  if (!t || !access("A")) return true;
  if (!receipt_unchanged()) {
    refuse(kAddRefused);
    return true;
  }
  (void)select_lots();
  const std::string filter = t->filter_text();
  (void)t->set_filter(std::string());
  for (;;) {
    (void)select_lots();
    lot_init();
    NextEscWords words(kLotsEnded);
    const std::optional<Added> added = typed_and_saved();
    if (!added || *added == Added::kReceiptChanged) break;
    if (*added == Added::kWritten) doclines::line_added();
  }
  if (!filter.empty()) (void)t->set_filter(filter);
  (void)select_lots();
  return true;
}

bool LOTM_DELETE() {
  if (nothing_to_handle()) return true;
  LotScope scope("D");
  if (!access("D")) return true;
  dbf::Table* t = lots();
  const uint32_t recno = t->recno();
  lot_read();
  if (!show_and_ask(lot_form(), "Stergeti ? [D/N] : ")) return true;
  docsave::AddUpdate update("STERGERE");
  if (!update.ok()) return true;
  std::string refusal;
  if (lock_receipt()) refusal = delete_locked(t, recno);
  update.finish(refusal.empty());
  release_all();
  (void)select_lots();
  (void)t->go_to(recno);
  if (!refusal.empty()) refuse(refusal);
  return true;
}

}  // namespace vd
