// The saves of the record window.  A save holds, in this order, the table
// lock, table locks on the files written with this one (slot 6 of the
// kind) and the event log's lock, and lets them all go together.  An add
// appends its record only once every lock is held, so that a refused lock
// leaves no blank record behind.  An edit or an add of a form first runs
// again, under the table lock, the rules of the form's fields that keep a
// key unique: another station may have saved the key since the field was
// left.  Every save runs under the roll-back journal: a record formula
// runs before the write (X_SUBOPER "<") and after it (">"), and a false
// from either puts back every before-image of the transaction.
#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "ui/window/messages.h"
#include "userfiles/record/record_internal.h"

namespace vd::salrec {

namespace {

const char* word_of(SaveOp op) {
  switch (op) {
    case SaveOp::kEdit:
      return "MODIFICARE";
    case SaveOp::kAdd:
      return "ADAUGARE";
    case SaveOp::kDelete:
      return "STERGERE";
  }
  return "";
}

int record_counter(dbf::Table* t) {
  xb::Value v;
  if (t->field_index("NB_UPD") < 0 || !t->get("NB_UPD", &v).ok() || !v.is_number()) return 0;
  return static_cast<int>(v.n());
}

// The tables written with the current kind: their work areas, table-locked
// one after the other; false (those taken let go) when one is refused.
class WrittenWith {
 public:
  bool lock() {
    const std::optional<sal::Kind> kind = sal::current_kind();
    if (!kind) return true;
    for (const std::string& prefix : kind->write_with) {
      const int area = nl::areas().area_of(nl::lower(nl::trim(prefix)));
      if (area <= 0) continue;
      (void)nl::areas().select(area);
      if (!H_FILLOCK()) {
        release();
        return false;
      }
      areas_.push_back(area);
    }
    select_kind_area();
    return true;
  }
  // Commits before the locks go; false (and told) when the disk refused.
  bool release() {
    bool committed = true;
    for (int area : areas_) {
      (void)nl::areas().select(area);
      committed = vd::nl::disk_committed(*nl::areas().table(area)) && committed;
      H_UNLOCK();
    }
    areas_.clear();
    select_kind_area();
    return committed;
  }
  // Released by the save itself on every road that wrote: nothing left
  // here to tell.
  ~WrittenWith() { (void)release(); }

 private:
  std::vector<int> areas_;
};

// One save: the journal, the locks and the two runs of the record formula.
class Save {
 public:
  Save(const RecWindow& w, SaveOp op, Window form = {})
      : op_(op),
        form_(std::move(form)),
        formula_(sal::compile_formula(w.def.oper[0])),
        refused_(formula_.is_nil() && !nl::trim(w.def.oper[0]).empty()) {}

  bool run() {
    // A record formula that does not compile (its message is shown) would
    // let through what it is there to stop: nothing is saved.
    if (refused_) return false;
    // Every save is journaled whatever the window: a station that dies,
    // or a disk that refuses a write, between the record and its index
    // keys would leave a record the browse and the next number cannot see,
    // or an index that names the record under its old key.
    if (!begin()) return false;
    const bool ok = locked_run();
    if (!rolled_back_) H_ENDTRANSACTION();
    // Told once every lock is let go: the user's key must not hold them.
    if (!refusal_.empty()) H_MESERR(refusal_, 0);
    return ok;
  }

  bool field_refused() const { return field_refused_; }

 private:
  bool begin() {
    const std::string name = sal::transaction_name();
    std::optional<bool> begun = H_BEGTRANSACTION(name);
    if (begun && *begun) return true;
    if (begun) H_MESERR("Tranzactia " + name + " neterminata ! " + word_of(op_) + " ABANDONATA", 0);
    return false;
  }

  // The first lock: the table, as every save runs under the journal. Its
  // roll-back of a write the disk refused then needs no lock of its own,
  // which the engine would refuse over the index changes left unwritten.
  bool lock_first() {
    select_kind_area();
    return H_FILLOCK();
  }

  bool locked_run() {
    dbf::Table* t = sal::current_table();
    if (!t) return false;
    const uint32_t recno = t->recno();
    if (!lock_first()) return false;
    WrittenWith others;
    bool ok = false;
    // The check of the code lists may wait on a message: it runs under the
    // record lock alone, before the log's lock stops every station; so do
    // the keys' rules, which read other records.
    const bool checked = op_ == SaveOp::kDelete ? !unchanged(t, recno) || references_allow() : keys_free(t, recno);
    if (checked && others.lock()) {
      LogLock log;
      if (log.ok()) ok = write(t, recno);
    }
    bool committed = others.release();
    select_kind_area();
    committed = vd::nl::disk_committed(*t) && committed;
    // Still inside the journal, a commit the disk refused is undone: kept,
    // the record would stand after a save that said it failed.
    if (!committed) ok = undo();
    ok = committed && ok;
    H_UNLOCK();
    return ok;
  }

  bool formula_allows(const char* phase) {
    rt().assign("X_SUBOPER", xb::Value(phase));
    const xb::Value r = sal::run_formula(formula_).deref();
    select_kind_area();
    if (!r.is_logical() || r.logical()) return true;
    rt().assign("X_SUBOPER", xb::Value(""));
    (void)H_ROLLBACKTRANSACTION();
    rolled_back_ = true;
    // A formula that refuses without a word of its own: the clerk must
    // still learn that nothing was saved.
    if (nl::trim(var_text("X_MESERR")).empty()) refusal_ = std::string(word_of(op_)) + " ABANDONATA !";
    return false;
  }

  // The keys the form's fields judged free when they were left, judged
  // again now that no other station can write: an edit stands on its own
  // record, which keeps its key.
  bool keys_free(dbf::Table* t, uint32_t recno) {
    if (!form_) return true;
    if (op_ == SaveOp::kEdit) (void)t->go_to(recno);
    select_kind_area();
    field_refused_ = !keys_judged_again(form_);
    select_kind_area();
    return !field_refused_;
  }

  // Counter read with the record and not deleted meanwhile.
  bool unchanged(dbf::Table* t, uint32_t recno) {
    (void)t->go_to(recno);
    const xb::Value* read = nl::var("SAL_NB_UPD");
    return !t->deleted() && read && read->is_number() && record_counter(t) == static_cast<int>(read->n());
  }

  bool write(dbf::Table* t, uint32_t recno) {
    select_kind_area();
    if (op_ == SaveOp::kAdd) return append_and_write(t);
    if (!unchanged(t, recno)) {
      refusal_ = std::string(op_ == SaveOp::kDelete ? "Modificari de alt Utilizator. " : "Modificari de alt utilizator. ") +
                 word_of(op_) + " ABANDONATA !";
      return false;
    }
    if (!H_LOG("<")) return false;
    if (!formula_allows("<")) return false;
    select_kind_area();
    (void)t->go_to(recno);
    H_WRITETRANSACTION(alias(), recno, op_ == SaveOp::kDelete ? "D" : "E");
    if (op_ == SaveOp::kDelete) {
      if (!vd::nl::disk_ok(t->mark_deleted())) return undo();
    } else {
      detach_changed_memos(t);
      if (!sal::SAL_WRITE()) return undo();
    }
    return finish();
  }

  bool append_and_write(dbf::Table* t) {
    uint32_t last = 0;
    (void)t->lastrec(&last);
    H_WRITETRANSACTION(alias(), last + 1, "A");
    if (!t->append_blank(false).ok()) return false;
    if (!H_LOG("<")) {
      (void)t->mark_deleted();
      refusal_ = "Modificari de alt utilizator. ADAUGARE ABANDONATA !";
      return false;
    }
    if (!formula_allows("<")) return false;
    select_kind_area();
    if (!sal::SAL_WRITE()) return undo();
    return finish();
  }

  // A write or a commit the disk refused (told where it was refused): a
  // journaled save is rolled back; either way the save is no success.
  bool undo() {
    if (!rolled_back_) {
      (void)H_ROLLBACKTRANSACTION();
      rolled_back_ = true;
    }
    if (refusal_.empty()) refusal_ = std::string(word_of(op_)) + " ABANDONATA !";
    return false;
  }

  bool finish() {
    if (!formula_allows(">")) return false;
    select_kind_area();
    (void)H_LOG(">");  // a refused log mark is told by the log itself
    const bool committed = vd::nl::disk_committed(*sal::current_table());
    rt().assign("X_SUBOPER", xb::Value(""));
    rt().assign("X_MESERR", xb::Value(""));
    return committed || undo();
  }

  // A memo rewritten in its own blocks would keep its new text through a
  // roll-back (the journal holds the record, not the memo file): a changed
  // memo of a journaled save is cut loose first, so that the write puts it
  // in new blocks and the old text stays where the before-image points.
  static void detach_changed_memos(dbf::Table* t) {
    for (const sal::Field& f : sal::fields()) {
      if (!f.open || f.type != 'M' || f.table_pos == 0) continue;
      const xb::Value now = sal::buffer_value(f.code);
      xb::Value stored;
      if (!now.is_string() || !t->get(f.table_pos - 1, &stored).ok() || !stored.is_string()) continue;
      if (stored.str() != now.str()) (void)t->put(f.table_pos - 1, xb::Value(std::string()));
    }
  }

  // The code lists' check that no other file uses the key (by name: the
  // pick family's; a program without it deletes unchecked).
  bool references_allow() {
    const std::optional<sal::Kind> kind = sal::current_kind();
    if (!kind || !nl::registered("SAL_DELCHECK")) return true;
    const xb::Value r = call_named("SAL_DELCHECK", {xb::Value(kind->prefix)});
    select_kind_area();
    return !r.is_logical() || r.logical();
  }

  std::string alias() const {
    const std::optional<sal::Kind> kind = sal::current_kind();
    return kind ? nl::lower(kind->prefix) : "";
  }

  SaveOp op_;
  Window form_;
  xb::Value formula_;
  bool refused_;
  bool rolled_back_ = false;
  bool field_refused_ = false;
  std::string refusal_;
};

}  // namespace

bool save_record(const RecWindow& w, SaveOp op) { return Save(w, op).run(); }

Saved save_form(const RecWindow& w, SaveOp op, const Window& form) {
  Save save(w, op, form);
  if (save.run()) return Saved::kWritten;
  return save.field_refused() ? Saved::kFieldRefused : Saved::kRefused;
}

}  // namespace vd::salrec
