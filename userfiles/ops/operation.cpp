// The operations of a user-file kind: the run over the whole file (its
// start formula, the per-record formulas under the operation's filter, its
// end formula) and one operation on the current record.
#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "framework/data/update.h"
#include "framework/session/access.h"
#include "platform/console/console.h"
#include "platform/xbase/format.h"
#include "ui/window/messages.h"
#include "ui/window/palette.h"
#include "userfiles/ops/opfilter.h"
#include "userfiles/ops/ops_internal.h"
#include "userfiles/record/record_internal.h"

namespace vd::salops {

namespace {

using xb::Value;

const char kChanged[] = "Modificari de alt utilizator. Operatie abandonata !";
const char kChangedRecord[] = "Modificari de alt utilizator. OPERATIE ABANDONATA !";

std::string prefix() {
  const std::optional<sal::Kind> k = sal::current_kind();
  return k ? k->prefix : std::string();
}

std::string list_name() {
  const std::optional<sal::Kind> k = sal::current_kind();
  return k ? k->list_name : std::string();
}

// The open fields prefix + "03" to prefix + "08" that a record window labels.
std::vector<int> progress_fields(const std::string& p) {
  std::vector<int> out;
  for (int i = 3; i <= 8; ++i) {
    const int pos = sal::field_position(p + "0" + std::to_string(i));
    if (pos > 0 && sal::fields()[static_cast<size_t>(pos - 1)].open &&
        !sal::fields()[static_cast<size_t>(pos - 1)].label.empty())
      out.push_back(pos);
  }
  return out;
}

std::vector<std::string> explanation(const sal::Definition& d) {
  std::vector<std::string> lines(d.expl, d.expl + 4);
  while (!lines.empty() && nl::trim(lines.back()).empty()) lines.pop_back();
  for (std::string& l : lines) l = nl::rtrim(l);
  return lines;
}

bool confirmed(const std::string& title, std::vector<std::string> lines, const sal::Definition& d) {
  lines.push_back("Executati ?");
  return H_OPTIONBOX(title, lines, {" Da ", " Nu "}, d.has('D') ? 1 : 2) == 1;
}

// The log's "<" entry of an operation (on the kind's table); false refused.
bool log_begin(const std::string& name) {
  (void)nl::areas().select(sal::X_FIL());
  LogLock lock;
  return lock.ok() && H_LOG("<", LogKey::kDefault, name);
}

void log_end() {
  (void)nl::areas().select(sal::X_FIL());
  LogLock lock("R");
  if (lock.ok()) (void)H_LOG(">");
}

// The operation's filter for as long as the run lasts.
class FilterScope {
 public:
  explicit FilterScope(const sal::Definition& d) { sal::build_operation_filter(d); }
  ~FilterScope() { sal::drop_operation_filter(); }
  FilterScope(const FilterScope&) = delete;
  FilterScope& operator=(const FilterScope&) = delete;
};

std::vector<Value> record_formulas(const sal::Definition& d) {
  std::vector<Value> blocks;
  for (int i = 1; i <= 4; ++i) blocks.push_back(sal::compile_formula(d.oper[i]));
  return blocks;
}

bool has_record_formulas(const sal::Definition& d) {
  for (int i = 1; i <= 4; ++i)
    if (!nl::trim(d.oper[i]).empty()) return true;
  return false;
}

// OPER2-OPER5 on the current record: each one sees the record as the one
// before left it; read-only operations and a form's record are not written.
// false when a write was refused (told by the write): the run stops there.
bool run_on_record(const std::vector<Value>& blocks, bool reread, bool write) {
  dbf::Table* t = sal::current_table();
  for (const Value& b : blocks) {
    if (b.is_nil() || !t) continue;
    const uint32_t recno = t->recno();
    const int order = t->order();
    if (reread) (void)sal::SAL_READ();
    (void)sal::run_formula(b);
    (void)nl::areas().select(sal::X_FIL());
    (void)t->set_order(order);
    (void)t->go_to(recno);
    if (write && !sal::SAL_WRITE()) return false;
  }
  return true;
}

// The per-record run's journaled update, in the user files' journal: every
// record the run writes - the file's own and what its formulas write
// elsewhere - is undone whole when the run fails or the station dies in
// it.  The start and end formulas stay outside it: they may empty or pack
// the file (reopened exclusively, or rebuilt beside itself), which no
// journal can undo, and the library functions they call write inside
// updates of their own.  The journal comes before the file's lock, as in
// every update: the file window's opening locked the file already, so its
// lock is let go and taken again once the journal is held.  A refusal the
// disk told anywhere in the run, also in a step whose status a formula
// could not hand back, makes the run no success: it is rolled back.
class RunUpdate {
 public:
  explicit RunUpdate(dbf::Table* t)
      : journal_(sal::transaction_name()), relock_(let_go(t)), update_("OPERATIE", journal_.c_str()) {
    ok_ = update_.ok() && (!relock_ || lock_again());
    if (!ok_) update_.roll_back();
  }
  RunUpdate(const RunUpdate&) = delete;
  RunUpdate& operator=(const RunUpdate&) = delete;
  bool ok() const { return ok_; }
  void finish(bool done) { update_.finish(done && nl::disk_refusals() == refusals_); }

 private:
  // Whether the file's lock was let go, to be taken again.
  static bool let_go(dbf::Table* t) {
    if (!t || t->exclusive() || !t->table_locked() || !current_transaction().empty()) return false;
    return nl::disk_ok(t->unlock());
  }
  static bool lock_again() {
    (void)nl::areas().select(sal::X_FIL());
    return H_FILLOCK();
  }

  std::string journal_;
  bool relock_;
  unsigned long refusals_ = nl::disk_refusals();
  Update update_;
  bool ok_ = false;
};

// The progress lines on the screen's upper left, rewritten only when they
// change.
void show_progress(const std::vector<int>& positions, std::vector<std::string>& shown) {
  dbf::Table* t = sal::current_table();
  if (!t) return;
  shown.resize(positions.size());
  con::Screen& scr = con::console().screen();
  for (size_t i = 0; i < positions.size(); ++i) {
    const int pos = positions[i];
    if (pos < 1 || static_cast<size_t>(pos) > sal::fields().size()) continue;
    const sal::Field& f = sal::fields()[static_cast<size_t>(pos - 1)];
    Value v;
    if (!t->get(f.table_field(), &v).ok()) continue;
    const std::string line =
        xb::text::padr(f.label, 20) + ": " + nl::rtrim(xb::display(v, rt().settings()));
    if (line == shown[i]) continue;
    shown[i] = line;
    (void)scr.put(4 + static_cast<int>(i), 2, xb::text::padr(line, 50), palette_attr(C_NORMAL));
  }
}

void report_errors(int count) {
  if (count == 0) return;
  if (truthy("APELBAT")) {
    Value* list = rt().var("APELBATERR");
    if (list && list->deref().is_array())
      list->deref().arr().push_back(Value::array({Value(prefix()), Value(list_name()), Value::num(count)}));
    return;
  }
  H_MESWAR("Nr. articole cu erori/avertismente in " + list_name() + ":" + xb::str_number(count, 4, 0), 0);
}

void show_record_messages() {
  for (const std::string& m : salrec::record_messages(false)) {
    if (m.rfind("**", 0) == 0) H_MESERR(m, 0);
    else H_MESWAR(m, 0);
  }
}

// The key field's label and value for the confirmation of one record.
std::vector<std::string> key_lines() {
  dbf::Table* t = sal::current_table();
  for (const sal::Field& f : sal::fields()) {
    if (f.index_order != 1 || !t) continue;
    Value v;
    if (!t->get(f.table_field(), &v).ok()) break;
    return {(f.label.empty() ? f.trimmed_code() : f.label) + ": " + nl::rtrim(xb::display(v, rt().settings()))};
  }
  return {};
}

}  // namespace

// The definition, with tfl opened for the look-up when nobody had it open.
std::optional<sal::Definition> definition_of(const std::string& prefix, char kind, const std::string& nr) {
  if (nl::areas().table(nl::areas().area_of("tfl"))) return sal::find_definition(prefix, kind, nr);
  const nl::AreaRestore area;
  AliasGuard tfl({"tfl"}, "SR");
  if (!tfl.ok()) return std::nullopt;
  return sal::find_definition(prefix, kind, nr);
}

bool truthy(std::string_view name) {
  const Value* v = nl::var(name);
  return v && v->is_logical() && v->logical();
}

std::string two_digits(int n) { return n >= 0 && n < 10 ? "0" + std::to_string(n) : std::to_string(n); }

std::optional<sal::Definition> running_definition() {
  const std::string letter = var_text("X_OPER");
  const char kind = letter == "I" ? '0' : letter == "O" ? '1' : ' ';
  const std::string p = prefix();
  if (kind == ' ' || p.empty()) return std::nullopt;
  return definition_of(p, kind, var_text("X_NROPER"));
}

bool SAL_OPERATIE(const std::string& letter, const std::string& nr, bool no_confirm) {
  const std::string p = prefix();
  const std::optional<sal::Definition> d = p.empty() ? std::nullopt : definition_of(p, letter == "I" ? '0' : '1', nr);
  if (!d) {
    H_MESERR(kChanged, 0);
    return false;
  }
  if (sal::export_kind(p)) sal::mark_derived(p);
  const std::vector<int> progress = progress_fields(p);
  Window note;
  bool go = true;
  if (letter == "I" || no_confirm || d->has('-')) {
    std::vector<std::string> lines = {xb::text::padr(d->name, 50)};
    lines.resize(1 + progress.size());
    // On the upper left, where the per-record calculation writes its progress.
    note = H_NEWMESSAGE("", 0, 0, Value(list_name()), Value(), lines);
    H_BEGWINDOW(note);
  } else {
    std::vector<std::string> lines = {d->name};
    for (const std::string& l : explanation(*d)) lines.push_back(l);
    go = confirmed(list_name(), lines, *d);
  }
  if (go && log_begin(d->name)) {
    H_MESHLP("Asteptati !");
    {
      const FilterScope filter(*d);
      (void)sal::run_formula(sal::compile_formula(d->oper[0]));
      (void)nl::areas().select(sal::X_FIL());
      // A per-record run taken back has nothing for the end formula to end.
      const bool done = !has_record_formulas(*d) || !truthy("X_ARTCALC") || SAL_CALCN(progress);
      (void)nl::areas().select(sal::X_FIL());
      if (done) (void)sal::run_formula(sal::compile_formula(d->oper[5]));
    }
    log_end();
  }
  con::console().clear_typeahead();
  if (note) H_ENDWINDOW(note);
  return true;
}

bool SAL_CALCN(const std::vector<int>& progress) {
  const std::optional<sal::Definition> d = running_definition();
  dbf::Table* t = sal::current_table();
  if (!d || !t) return true;
  // Inside an update a script opened, part of that one.
  RunUpdate update(t);
  if (!update.ok()) return false;
  xb::Runtime::PrivateScope scope(rt());
  sal::create_buffer();
  const std::vector<Value> blocks = record_formulas(*d);
  const bool write = !d->has('R');
  rt().make_private("SAL_OPMODE", Value(write ? "W" : "R"));
  H_MESHLP("Asteptati !");
  (void)nl::areas().select(sal::X_FIL());
  if (t->order_count() > 0) (void)t->set_order(1);
  std::vector<std::string> shown;
  int with_messages = 0;
  bool written = true;
  for (sal::XOP_GOTOP(); written && !sal::XOP_EOF(); sal::XOP_SKIP()) {
    show_progress(progress, shown);
    salrec::no_formula_reset(0);
    written = run_on_record(blocks, true, write);
    if (!salrec::record_messages(false).empty()) ++with_messages;
    (void)nl::areas().select(sal::X_FIL());
  }
  report_errors(with_messages);
  const bool done = vd::nl::disk_committed(*t) && written;
  update.finish(done);
  return done;
}

bool SAL_CALCA(const std::string& nr, bool from_form) {
  const std::string p = prefix();
  const std::optional<sal::Definition> d = p.empty() ? std::nullopt : definition_of(p, '1', nr);
  dbf::Table* t = sal::current_table();
  if (!d || !t) {
    H_MESERR(kChangedRecord, 0);
    return true;
  }
  xb::Runtime::PrivateScope scope(rt());
  rt().make_private("X_OPER", Value("O"));
  rt().make_private("X_NROPER", Value(d->number));
  (void)nl::areas().select(sal::X_FIL());
  if (!X_ACCESTEST("O", d->has('R') ? "R" : "")) return true;
  if (!d->has('-')) {
    std::vector<std::string> lines = key_lines();
    for (const std::string& l : explanation(*d)) lines.push_back(l);
    if (!confirmed(d->name, lines, *d)) return true;
  }
  if (!from_form) sal::create_buffer();
  const bool write = !d->has('R');
  rt().make_private("SAL_OPMODE", Value(write ? "W" : "R"));
  (void)nl::areas().select(sal::X_FIL());
  const uint32_t recno = t->recno();
  // A form being edited holds the record already: its lock stays, and the
  // form's save writes the record.  Anywhere else the record is written
  // in an update of its own, begun before the record's lock.
  const bool lock = write && !t->record_locked(recno);
  std::optional<RunUpdate> update;
  if (write && !from_form) update.emplace(nullptr);
  if (update && !update->ok()) return true;
  (void)nl::areas().select(sal::X_FIL());
  (void)t->go_to(recno);
  if (lock && !H_RECLOCK()) {
    if (update) update->finish(true);
    return true;
  }
  if (log_begin(d->name)) {
    salrec::no_formula_reset(0);
    bool done = run_on_record(record_formulas(*d), !from_form, write && !from_form);
    done = vd::nl::disk_committed(*t) && done;
    if (update) update->finish(done);
    log_end();
  }
  update.reset();
  if (lock) (void)t->unlock_record(recno);
  show_record_messages();
  return true;
}

}  // namespace vd::salops
