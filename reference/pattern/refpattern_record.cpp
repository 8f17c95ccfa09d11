// The record operations of a reference table: view, edit, add and delete,
// with their save protocols (see refpattern.h).
#include "framework/data/disk_status.h"
#include "framework/data/partner_key.h"
#include "framework/session/access.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/data/logged_delete.h"
#include "framework/data/recbuf.h"
#include "framework/data/update.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"
#include "ui/input/mouse.h"

namespace vd::ref {

using namespace detail;

namespace {

// The scope of one record operation: its private variables (X_OPER, the
// buffer, the related counters) and its place on the operation stack.
class RecordScope {
 public:
  RecordScope(const RefTable& t, const std::string& letter, const std::string& sub)
      : scope_(rt()), op_{&t, letter, sub, false, calling_browse(t)}, guard_(op_) {
    op_.from_browse = op_.browse.valid();
    set_calling_browse(&t, {});  // nested operations come from elsewhere
    make_private("X_OPER", xb::Value(letter));
    if (dbf::Table* tb = table_of(t.alias))
      for (const dbf::Field& f : tb->fields()) make_private(buffer_name(t.alias, f.name), xb::Value());
    for (const std::string& v : t.buffer_variables) make_private(v, xb::Value());
    if (!t.memo_field.empty()) make_private(upper(t.alias) + "_OBSL", xb::Value("N"));
    make_private(upper(t.alias) + "_CS", xb::Value());
    for (const RelatedRecord& r : t.related)
      for (const char* what : {"NB_UPD", "RECNO", "RKEY"}) make_private(upper(r.alias) + "_" + what, xb::Value());
  }
  Operation& op() { return op_; }

 private:
  xb::Runtime::PrivateScope scope_;
  Operation op_;
  OperationGuard guard_;
};

bool answer_yes(const std::string& question, const std::string& proposed) {
  std::string answer = proposed;
  return H_MESQRY(question, "DN", answer) && answer == "D";
}

// The form shown, read (edit and add) and confirmed with the question.
bool read_and_confirm(Operation& op, const Window& form) {
  H_BEGWINDOW(form);
  bool ok = false;
  if (op.table->read_form) {
    ok = op.table->read_form(op, form);
  } else {
    xb::Value r = H_READ(form).deref();
    ok = r.is_logical() && r.logical();
  }
  ok = ok && answer_yes("Salvati ? [D/N] : ", "D");
  H_ENDWINDOW(form);
  return ok;
}

// Every save is one journaled update, begun before the locks and ended,
// on disk, before they go: a station that dies in it leaves the record,
// its related records and their indexes as they were (the next start
// rolls back) or as they are after.  done: nothing refused the writes.
void release(const RefTable& t, dbf::Table* tb, bool related, Update& update, bool done) {
  (void)select_alias(t.alias);
  update.finish(vd::nl::disk_committed(*tb) && done);
  if (related) ref_relunlock(t);
  (void)select_alias(t.alias);
  H_UNLOCK();
}

// The buffer written between the log's marks; false when the log or the
// write refused it.
bool logged_ref_write(const RefTable& t, dbf::Table* tb, uint32_t recno) {
  LogLock log;
  if (!log.ok()) return false;
  (void)select_alias(t.alias);
  (void)tb->go_to(recno);
  const bool opened = H_LOG("<");
  // The record, and the journal's images before it, go to disk here, told
  // when refused: later, in the log's unlock, no one would hear the answer.
  const bool written = opened && ref_write(t) && vd::nl::disk_committed(*tb);
  return H_LOG(">") && written;
}

void save_edit(const RefTable& t) {
  dbf::Table* tb = table_of(t.alias);
  (void)select_alias(t.alias);
  const uint32_t recno = tb->recno();
  Update update("MODIFICARE");
  if (!update.ok() || !select_alias(t.alias) || !tb->go_to(recno).ok() || !H_RECLOCK()) return;
  if (!ref_rellock(t)) {
    release(t, tb, false, update, true);
    return;
  }
  (void)tb->go_to(recno);
  bool same = !tb->deleted() && nb_upd_of(tb) == buffer_int(t, "NB_UPD") && ref_relupd(t);
  bool written = true;
  if (same) {
    set_buffer(t, "NB_UPD", xb::Value::num(next_nb_upd(buffer_int(t, "NB_UPD"))));
    written = logged_ref_write(t, tb, recno);
  }
  release(t, tb, true, update, written);
  if (!same) refuse("Modificari de alt utilizator. MODIFICARE ABANDONATA !");
}

// An append that is not written is taken back by the update, also when
// the log lock was refused: a blank record must not stay behind.
void save_add(const RefTable& t) {
  dbf::Table* tb = table_of(t.alias);
  Update update;
  if (!update.ok() || !select_alias(t.alias) || !H_ADDREC()) return;
  const uint32_t recno = tb->recno();
  const bool locked = ref_rellock(t);
  bool clash = false, written = false;
  if (locked) {
    clash = (t.unique_key && ref_vf(t, buffer_key(t))) || !ref_relupd(t);
    if (!clash) written = logged_ref_write(t, tb, recno);
  }
  (void)select_alias(t.alias);
  (void)tb->go_to(recno);
  if (!written) update.take_back(*tb, recno);
  release(t, tb, locked, update, written);
  if (clash) refuse("Modificari de alt utilizator. ADAUGARE ABANDONATA !");
  if (written) set_last_added(t, recno);
}

// The condition a found record of a related table must meet.
xb::Value reference_condition(const DeleteCheck& c, const std::string& key) {
  return native_block([c, key](xb::Runtime&, std::span<xb::Value>) {
    dbf::Table* tb = table_of(c.alias);
    if (c.how == DeleteCheck::How::kPartner) {
      std::string found = rtrim(text_of(tb, c.kind_field)) + "-" + padr(text_of(tb, c.code_field), 7);
      return xb::Value(found == c.kind + "-" + padr(rtrim(key), 7));
    }
    return xb::Value(rtrim(text_of(tb, c.field)) == rtrim(key));
  }, "{|| " + c.field + " == key}");
}

bool referenced(const DeleteCheck& c, const std::string& key) {
  (void)select_alias(c.alias);
  xb::Value cond = reference_condition(c, key);
  switch (c.how) {
    case DeleteCheck::How::kPartner: {
      // The order's own key decides whether kind and code are joined by "-".
      const int order = c.order > 0 ? c.order : 3;
      dbf::Table* tb = table_of(c.alias);
      if (!tb) return false;
      return H_VFCODE(xb::Value(partner_order_key(*tb, order, c.kind, rtrim(key))), cond, order);
    }
    case DeleteCheck::How::kOrder:
      return H_VFCODE(xb::Value(key), cond, c.order);
    case DeleteCheck::How::kScan:
      break;
  }
  return H_VFCODE(xb::Value(key), cond, 0);
}

// The related-table checks: false (after telling why) when the delete
// must not go on.
bool no_references(const RefTable& t, const xb::Value& save) {
  const std::string key = buffer_key(t).is_string() ? buffer_key(t).str() : std::string();
  for (const DeleteCheck& c : t.delete_checks) {
    if (!catalogued(c.alias)) continue;
    H_MESHLP("Se verifica daca exista in " + (c.progress.empty() ? c.plural : c.progress));
    if (!H_USEALIAS(c.alias, save, "S")) {
      refuse("Nu se poate deschide " + c.plural + ". STERGERE ABANDONATA !");
      return false;
    }
    if (referenced(c, key)) {
      refuse(t.entity_word + " " + t.used_word + " in " + c.plural + ". STERGERE ABANDONATA !");
      return false;
    }
  }
  return true;
}

void delete_record(const RefTable& t) {
  dbf::Table* tb = table_of(t.alias);
  (void)select_alias(t.alias);
  const uint32_t recno = tb->recno();
  Update update("STERGERE");
  if (!update.ok() || !select_alias(t.alias) || !tb->go_to(recno).ok() || !H_RECLOCK()) return;
  xb::Value save = xb::Value::array();
  bool deleted = true;
  if (no_references(t, save)) {
    (void)select_alias(t.alias);
    (void)tb->go_to(recno);
    if (!tb->deleted() && nb_upd_of(tb) == buffer_int(t, "NB_UPD")) {
      LogLock log;
      if (log.ok()) deleted = logged_mark_deleted(tb, [&] { (void)select_alias(t.alias), (void)tb->go_to(recno); });
    } else {
      refuse("Modificari de alt Utilizator. STERGERE ABANDONATA !");
    }
  }
  H_CLOSEALIAS({}, save);
  (void)select_alias(t.alias);
  update.finish(deleted);
  H_UNLOCK();
}

// The key that ends a view: PgUp/PgDn (from the own browse) move it.
int wait_in_view(const Window& form, bool from_browse) {
  if (H_MPRESENT()) return X_READVWK(form, xb::Value(from_browse));
  const xb::Value* any = rt().var("H_MESANYKEY");
  std::string text = from_browse ? "PgDn,PgUp - pagina urmatoare/precedenta, ESC - revenire"
                                 : (any && any->deref().is_string() ? any->deref().str() : std::string());
  H_MESHLP(text);
  return H_INKEY(0);
}

// Opens a record operation on the table: false when it is not open.
bool begin(const RefTable& t) { return table_of(t.alias) != nullptr && select_alias(t.alias); }

}  // namespace

bool ref_view(const RefTable& t, const std::string& sub) {
  if (!begin(t)) return false;
  RecordScope s(t, "V", sub);
  make_private("H_DOCOPEL", xb::Value("wget"));
  if (!X_ACCESTEST("V")) return true;
  Window browse = s.op().browse;
  for (;;) {
    (void)select_alias(t.alias);
    ref_read(t);
    Window form = ref_gets(s.op());
    H_BEGWINDOW(form);
    int key = wait_in_view(form, browse.valid());
    H_ENDWINDOW(form);
    if (!browse || (key != con::K_PGUP && key != con::K_PGDN)) break;
    if (HF_SKIP(key == con::K_PGDN ? 1 : -1, browse, false) == 0) break;
  }
  return true;
}

bool ref_edit(const RefTable& t, const std::string& sub) {
  if (!begin(t)) return false;
  RecordScope s(t, "E", sub);
  if (!X_ACCESTEST("E")) return true;
  ref_read(t);
  Window form = ref_gets(s.op());
  if (read_and_confirm(s.op(), form)) t.save ? t.save(s.op()) : save_edit(t);
  return true;
}

bool ref_add(const RefTable& t, const std::string& sub) {
  if (!begin(t)) return false;
  dbf::Table* tb = table_of(t.alias);
  const std::string filter = tb->filter_text();
  (void)tb->set_filter(std::string());
  {
    RecordScope s(t, "A", sub);
    if (X_ACCESTEST("A")) {
      ref_init(t);
      Window form = ref_gets(s.op());
      if (read_and_confirm(s.op(), form)) t.save ? t.save(s.op()) : save_add(t);
    }
  }
  if (!filter.empty()) (void)tb->set_filter(filter);
  return true;
}

bool ref_delete(const RefTable& t, const std::string& sub) {
  if (!begin(t)) return false;
  RecordScope s(t, "D", sub);
  if (!X_ACCESTEST("D")) return true;
  if (std::string no = t.refusal ? t.refusal(s.op()) : std::string(); !no.empty()) {
    refuse(no);
    return true;
  }
  ref_read(t);
  Window form = ref_gets(s.op());
  H_BEGWINDOW(form);
  bool yes = answer_yes("Stergeti ? [D/N] : ", t.delete_answer);
  H_ENDWINDOW(form);
  if (yes) t.save ? t.save(s.op()) : delete_record(t);
  return true;
}

}  // namespace vd::ref
