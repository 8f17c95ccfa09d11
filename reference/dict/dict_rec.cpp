// The dictionary's record operations: the buffer, view, edit, add (a term,
// a copy, a rubric, the inclusion of another application's rubric) and
// delete, with their save protocols.
//
// Save protocols (each one journaled update, begun before the locks and
// ended, on disk, before they go; under the event-log lock):
//   edit    record lock + log lock ─▶ not deleted, NB_UPD unchanged? ─▶ "<", NB_UPD+1, write, ">"
//   add     log lock + append      ─▶ rubric + term still absent?     ─▶ "<", write, ">"  (else the append is deleted)
//   delete  record lock + log lock ─▶ not deleted, NB_UPD unchanged? ─▶ "<", delete, ">"
//   include file lock + log lock   ─▶ rubric still there?             ─▶ "<", the code added to every row's TIP, ">"
#include <algorithm>
#include <functional>

#include "framework/data/disk_status.h"
#include "framework/session/access.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/data/recbuf.h"
#include "framework/data/update.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "reference/dict/dict.h"
#include "reference/dict/dict_internal.h"
#include "reference/partners/part_internal.h"
#include "ui/browse/browse.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

using xb::Value;

xb::Runtime& rt() { return xb::Runtime::current(); }

Value var(const char* name) {
  const Value* v = rt().var(name);
  return v ? v->deref() : Value();
}
std::string var_text(const char* name) {
  Value v = var(name);
  return v.is_string() ? v.str() : "";
}
int var_int(const char* name) {
  Value v = var(name);
  return v.is_number() ? static_cast<int>(v.n()) : 0;
}

bool ask(const std::string& question, const std::string& proposed) {
  std::string answer = proposed;
  return H_MESQRY(question, "DN", answer) && answer == "D";
}

}  // namespace

namespace dict {

dbf::Table* table() {
  dbf::WorkAreas& w = dbf::WorkAreas::of(rt());
  int area = w.area_of("dict");
  return area ? w.table(area) : nullptr;
}

void refuse(const std::string& text) { H_MESERR(text, 0); }

std::string product_name() {
  Value v = var("H_APPLIDNT");
  if (v.is_array() && v.arr().size() >= 2 && v.arr()[1].deref().is_string()) return v.arr()[1].deref().str();
  return "";
}

bool row_of_this_application() {
  std::string app = dict_app_code();
  return !app.empty() && part::field_text("dict", "TIP").find(app) != std::string::npos;
}

// The term as the form edits it: its significant width.
static void cut_term() {
  std::string term = var_text("DICT_TERM");
  int width = std::clamp(var_int("DICT_LUNG"), 1, 30);
  rt().assign("DICT_TERM", Value(part::pad(term, static_cast<size_t>(width))));
}

void dict_read() {
  dbf::Table* t = dict::table();
  if (!t) return;
  do {
    (void)recbuf_read(rt(), "dict");
  } while (var_int("DICT_NB_UPD") != static_cast<int>(part::field_number("dict", "NB_UPD")));
  Value upper = var("DICT_UPPER");
  rt().assign("DICT_CDTXT", Value(upper.is_logical() && upper.logical() ? "C" : "T"));
  cut_term();
}

// A new term takes its rubric's settings from the current row.
void dict_init() {
  dict_read();
  rt().assign("DICT_TERM", Value(std::string(static_cast<size_t>(std::clamp(var_int("DICT_LUNG"), 1, 30)), ' ')));
  for (const char* name : {"DICT_DEN", "DICT_DEN2", "DICT_ORD"}) {
    Value v = var(name);
    if (v.is_string()) rt().assign(name, Value(std::string(v.str().size(), ' ')));
  }
  rt().assign("DICT_REZ", Value(false));
  rt().assign("DICT_NB_UPD", Value::num(0));
}

// A new rubric: blank, 30 wide, texts, of this application.
void dict_initr() {
  (void)recbuf_init(rt(), "dict");
  rt().assign("DICT_LUNG", Value::num(30));
  rt().assign("DICT_TIP", Value(part::pad(dict_app_code(), 10)));
  rt().assign("DICT_UPPER", Value(false));
  rt().assign("DICT_CDTXT", Value("T"));
  if (!DICT_NDEN()) rt().assign("DICT_DEN2", Value());
}

bool dict_write() {
  rt().assign("DICT_UPPER", Value(var_text("DICT_CDTXT") == "C"));
  rt().assign("DICT_TERM", Value(part::pad(var_text("DICT_TERM"), 30)));
  return vd::nl::disk_ok(recbuf_write(rt(), "dict"));
}

}  // namespace dict

namespace {

using dict::dict_init;
using dict::dict_initr;
using dict::dict_read;
using dict::dict_write;

// The buffer variables of the running operation.
void make_buffer(const std::string& op) {
  rt().make_private("X_OPER", Value(op));
  if (dbf::Table* t = dict::table())
    for (const dbf::Field& f : t->fields()) rt().make_private(buffer_name("dict", f.name), Value());
  rt().make_private("DICT_DEN2", Value());
  rt().make_private("DICT_CDTXT", Value("T"));
}

std::string buffer_key() {
  return part::pad(var_text("DICT_RUB"), 12) +
         part::pad(var_text("DICT_TERM"), static_cast<size_t>(std::clamp(var_int("DICT_LUNG"), 1, 30)));
}

// The view waits for a key; from the browse PgUp and PgDn move it.
void view_loop(const Window& browse) {
  for (;;) {
    dict_read();
    Window form = DICT_GETS(browse ? "C" : "", "V");
    H_BEGWINDOW(form);
    H_MESHLP(browse ? "PgDn,PgUp - pagina urmatoare/precedenta, ESC - revenire" : var_text("H_MESANYKEY"));
    int key = H_INKEY(0);
    H_ENDWINDOW(form);
    if (!browse || (key != con::K_PGUP && key != con::K_PGDN)) return;
    if (HF_SKIP(key == con::K_PGDN ? 1 : -1, browse, false) == 0) return;
  }
}

bool read_form(const Window& form) {
  H_BEGWINDOW(form);
  Value r = H_READ(form).deref();
  H_ENDWINDOW(form);
  return r.is_logical() && r.logical();
}

bool select_dict() {
  dbf::WorkAreas& w = dbf::WorkAreas::of(rt());
  const int area = w.area_of("dict");
  return area && w.select(area).ok();
}

// Commits and ends the update before the lock goes: a write refused, or a
// commit the disk refused, rolls the whole save back.  false (and told)
// when the disk refused.
bool commit_release(dbf::Table* t, Update& update, bool done) {
  const bool committed = vd::nl::disk_committed(*t);
  update.finish(committed && done);
  (void)select_dict();
  H_UNLOCK();
  return committed;
}

// Locks the record, checks under the log lock that nobody changed or
// deleted it since it was read (update counter), and only then applies
// change between the log marks; refused otherwise with refusal.  A
// change the disk refused is no save.
bool save_checked(const std::function<bool(dbf::Table*)>& change, const char* word, const char* refusal) {
  dbf::Table* t = dict::table();
  uint32_t recno = t->recno();
  Update update(word);
  if (!update.ok() || !select_dict() || !t->go_to(recno).ok() || !H_RECLOCK()) return false;
  bool same = false, stored = false;
  {
    LogLock log;
    if (!log.ok()) {
      update.end();  // nothing was written
      H_UNLOCK();
      return false;
    }
    (void)t->go_to(recno);
    same = !t->deleted() && static_cast<int>(part::field_number("dict", "NB_UPD")) == var_int("DICT_NB_UPD");
    if (same) {
      stored = H_LOG("<") && change(t);
      stored = H_LOG(">") && stored;
    }
    stored = commit_release(t, update, !same || stored) && stored;
  }
  if (!same) dict::refuse(refusal);
  return same && stored;
}

bool save_edit() {
  return save_checked(
      [](dbf::Table*) {
        rt().assign("DICT_NB_UPD", Value::num(next_nb_upd(var_int("DICT_NB_UPD"))));
        return dict_write();
      },
      "MODIFICARE", "Modificari de alt utilizator. MODIFICARE ABANDONATA !");
}

// A clash or a refused write takes the appended record back with the
// update: no blank row stays.
bool save_add() {
  dbf::Table* t = dict::table();
  Update update;
  if (!update.ok()) return false;
  LogLock log;
  if (!log.ok() || !select_dict() || !H_ADDREC()) return false;
  uint32_t recno = t->recno();
  bool clash = VF_DICT(buffer_key()), stored = false;
  (void)t->go_to(recno);
  if (!clash) {
    stored = H_LOG("<") && dict_write();
    stored = H_LOG(">") && stored;
  }
  if (!stored) update.take_back(*t, recno);
  stored = commit_release(t, update, stored) && stored;
  if (clash) dict::refuse("Modificari de alt utilizator. ADAUGARE ABANDONATA !");
  return !clash && stored;
}

bool save_delete() {
  return save_checked(
      [](dbf::Table* t) { return vd::nl::disk_ok(t->mark_deleted()) && vd::nl::disk_committed(*t); },
      "STERGERE", "Modificari de alt Utilizator. STERGERE ABANDONATA !");
}

}  // namespace

// Every row of the rubric gets the running application's code.
bool dict::include_rubric() {
  const std::string product = dict::product_name();
  if (!ask("Includeti rubrica in " + product + "? [D/N] : ", "D")) return false;
  dbf::Table* t = dict::table();
  const std::string rubric = part::pad(var_text("DICT_RUB"), 12), app = dict_app_code();
  bool done = false, stored = true;
  Update update("MODIFICARE");
  if (!update.ok()) return false;
  if (select_dict() && H_FILLOCK()) {
    LogLock log;
    if (log.ok() && t->seek(Value(rubric), false).ok() && t->found()) {
      stored = H_LOG("<");
      while (stored && !t->eof() && part::field_text("dict", "RUB") == rubric) {
        std::string tip = part::trim(part::field_text("dict", "TIP"));
        if (tip.find(app) == std::string::npos) stored = vd::nl::disk_ok(t->put("TIP", Value(part::pad(tip + app, 10))));
        if (stored) stored = vd::nl::disk_ok(t->skip(1));
      }
      stored = vd::nl::disk_committed(*t) && stored;
      (void)t->seek(Value(rubric), false);
      stored = H_LOG(">") && stored;
      done = true;
    }
    stored = commit_release(t, update, stored) && stored;
  }
  if (!done) dict::refuse("Modificari de alt utilizator. Rubrica nu poate fi inclusa in " + product);
  return done && stored;
}

namespace {

bool not_this_application(const char* what) {
  if (dict::row_of_this_application()) return false;
  dict::refuse("Termenul nu este de tip " + part::trim(dict::product_name()) + "." + what);
  return true;
}

}  // namespace

namespace dict {

bool run_operation(const std::string& op, const std::string& sub, const Window& browse) {
  dbf::Table* t = table();
  if (!t) return false;
  (void)dbf::WorkAreas::of(rt()).select(dbf::WorkAreas::of(rt()).area_of("dict"));
  xb::Runtime::PrivateScope scope(rt());
  make_buffer(op);
  rt().make_private("X_SUBOP", Value(op == "A" && sub == "r" ? "A" : ""));
  rt().make_private("DICT_INCLUDED", Value(false));
  if (!X_ACCESTEST(op)) return false;
  if (op == "V") {
    view_loop(browse);
    return false;
  }
  if (op == "E") {
    if (not_this_application(" MODIFICARE ABANDONATA !")) return false;
    dict_read();
    return read_form(DICT_GETS(browse ? "C" : "", "E")) && ask("Salvati ? [D/N] : ", "D") && save_edit();
  }
  if (op == "D") {
    if (not_this_application(" STERGERE ABANDONATA !")) return false;
    dict_read();
    Window form = DICT_GETS(browse ? "C" : "", "D");
    H_BEGWINDOW(form);
    bool yes = ask("Stergeti ? [D/N] : ", "N");
    H_ENDWINDOW(form);
    return yes && save_delete();
  }
  uint32_t before = t->recno();
  std::string filter = t->filter_text();
  (void)t->set_filter("");
  if (sub == "r") dict_initr();
  else if (sub == "o") dict_read(), rt().assign("DICT_REZ", Value(false)), rt().assign("DICT_NB_UPD", Value::num(0));
  else dict_init();
  std::string mode = std::string(browse ? "C" : "") + (sub == "r" ? "R" : "");
  bool ok = read_form(DICT_GETS(mode, "A"));
  bool saved = false;
  if (sub == "r" && var_text("X_SUBOP").empty()) {
    Value included = var("DICT_INCLUDED");
    saved = included.is_logical() && included.logical();
  } else if (ok && ask("Salvati ? [D/N] : ", "D")) {
    saved = save_add();
  }
  if (!filter.empty()) (void)t->set_filter(filter);
  if (!saved) (void)t->go_to(before);
  return saved;
}

bool run_operation(const std::string& op, const std::string& sub) { return run_operation(op, sub, Window()); }

}  // namespace dict

}  // namespace vd
