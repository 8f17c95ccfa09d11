// The four operations of the record window: view, edit, add and delete
// the current record of the current user file, through the form built
// from the window's definition.
#include <optional>

#include "framework/data/netlib.h"
#include "framework/session/access.h"
#include "platform/console/keys.h"
#include "platform/xbase/operators.h"
#include "platform/xbase/text.h"
#include "ui/form/form.h"
#include "ui/window/messages.h"
#include "userfiles/file_window_link.h"
#include "userfiles/record/record_ops.h"

namespace vd::salrec {

namespace {

// Variables of one operation; NRFER names the window while it runs.
class OpScope {
 public:
  OpScope(const std::string& letter, const std::string& nr) : scope_(rt()), tfl_({"tfl"}) {
    make_private("X_OPER", xb::Value(letter));
    for (const char* name : {"GETV", "H_SAYGETLIST", "XM_1", "XM_2", "XM_3", "XM_10"}) make_private(name, {});
    make_private("X_SUBOPER", xb::Value(""));
    make_private("X_MESERR", xb::Value(""));
    sal::create_buffer();
    nl::set_public("NRFER", xb::Value(nr));
    select_kind_area();
  }
  ~OpScope() { nl::set_public("NRFER", xb::Value("  ")); }
  OpScope(const OpScope&) = delete;
  OpScope& operator=(const OpScope&) = delete;

  // The message formulas left, shown as the operation ends.
  static void show_left_message() {
    const std::string m = var_text("X_MESERR");
    if (!nl::trim(m).empty()) H_MESERR(m, 0);
  }

 private:
  xb::Runtime::PrivateScope scope_;
  AliasGuard tfl_;
};

bool access(const std::string& op, const RecWindow* w) {
  select_kind_area();
  const bool special = w && (w->formulas > 0 || w->def.has('N'));
  const bool ok = X_ACCESTEST(op, special ? "SV" : "");
  select_kind_area();
  return ok;
}

// The window's form for the operation, after the window's before-form
// command; the title defaults to the window's name.
Form prepared_form(const RecWindow& w, const std::string& op, const std::string& title) {
  before_form(w);
  Form f = SAL_GETS(w, op, title.empty() ? w.def.name : title);
  add_operations_key(f.form);
  return f;
}

bool answer_yes(const std::string& question) {
  std::string answer = "D";
  return H_MESQRY(question, "DN", answer) && answer == "D";
}

// A save confirmed unless the window saves without asking ("#").
bool confirmed(const RecWindow& w) { return w.def.has('#') || answer_yes("Salvati ? [D/N] : "); }

// The form read, confirmed and saved: nullopt when the user left it
// unsaved, else whether it was written.  A field the save refused (a key
// another station saved meanwhile) is typed again in the same form.
std::optional<bool> read_and_save(const RecWindow& w, Form& f, SaveOp op) {
  for (;;) {
    if (!X_READ(w, f) || !confirmed(w)) return std::nullopt;
    const Saved saved = save_form(w, op, f.form);
    if (saved != Saved::kFieldRefused) return saved == Saved::kWritten;
  }
}

// Logged as a view: a form left without saving.
void log_view() {
  rt().assign("X_OPER", xb::Value("V"));
  log_view_phase("<");
  log_view_phase(">");
}

// The calling file window's browse while records are added: its filter
// stands aside, so that the browse can show them (X_FILT keeps it
// meanwhile); at the end the filter comes back and the browse stands on
// the last record added, on its last row.
class BrowseWhileAdding {
 public:
  explicit BrowseWhileAdding(Window browse) : browse_(std::move(browse)), kept_(filewin::browse_filter(browse_)) {
    xb::Array texts;
    for (const std::string& t : kept_) texts.push_back(xb::Value(t));
    make_private("X_FILT", xb::Value::array(std::move(texts)));
    filewin::set_browse_filter(browse_, {});
  }
  ~BrowseWhileAdding() {
    filewin::set_browse_filter(browse_, kept_);
    if (added_) filewin::browse_to_last_row(browse_, added_);
  }
  BrowseWhileAdding(const BrowseWhileAdding&) = delete;
  BrowseWhileAdding& operator=(const BrowseWhileAdding&) = delete;
  void added(uint32_t recno) { added_ = recno; }

 private:
  Window browse_;
  std::vector<std::string> kept_;
  uint32_t added_ = 0;
};

}  // namespace

bool SAL_VIEW(const std::string& nr, const std::string& title) {
  if (!sal::current_kind() || !sal::current_table()) return true;
  if (!access("V", nullptr)) return true;
  OpScope scope("V", nr);
  const RecWindow w = window_or_end(nr);
  dbf::Table* t = sal::current_table();
  // Only the file window of this x-file pages: it has a browse to follow.
  const Window browse = filewin::calling_browse();
  for (;;) {
    (void)sal::SAL_READ();
    Form f = prepared_form(w, "V", title);
    log_view_phase("<");
    const int key = show_and_wait(w, f, static_cast<bool>(browse));
    log_view_phase(">");
    // At the first or last record the page keys leave it where it is.
    if (!browse || (key != con::K_PGDN && key != con::K_PGUP)) break;
    if (move_in_window(w, t, key == con::K_PGDN ? 1 : -1)) filewin::browse_follow(browse, t->recno());
  }
  OpScope::show_left_message();
  return true;
}

bool SAL_EDIT(int mode, const std::string& nr, const std::string& title) {
  if (!sal::current_kind() || !sal::current_table()) return true;
  OpScope scope("E", nr);
  const RecWindow w = window_or_end(nr);
  if (!access("E", &w)) return true;
  dbf::Table* t = sal::current_table();
  xb::Value noted;
  for (bool first = true;; first = false) {
    (void)sal::SAL_READ();
    // Going on stops at the first record of another cycling key.
    const xb::Value cycle = cycling_key(w);
    if (first) noted = cycle;
    else if (bool comparable; !xb::ops::exact_equal(cycle, noted, comparable)) break;
    Form f = prepared_form(w, "E", title);
    {
      ShownWindow shown(f.form);
      if (!read_and_save(w, f, SaveOp::kEdit)) log_view();
    }
    rt().assign("X_OPER", xb::Value("E"));
    if (mode != 2 || !move_in_window(w, t, 1)) break;
  }
  OpScope::show_left_message();
  return true;
}

bool SAL_ADD(int mode, const std::string& nr, const std::string& title) {
  if (!sal::current_kind() || !sal::current_table()) return true;
  OpScope scope("A", nr);
  const RecWindow w = window_or_end(nr);
  if (!access("A", &w)) return true;
  make_private("NRORD", xb::Value::num(1));
  BrowseWhileAdding browse(filewin::calling_browse());
  std::vector<std::pair<std::string, xb::Value>> copied;
  for (bool first = true;; first = false) {
    sal::SAL_INIT();
    if (!first) for (const auto& [code, v] : copied) sal::set_buffer_value(code, v);
    set_filter_value(w);
    Form f = prepared_form(w, "A", title);
    ShownWindow shown(f.form);
    if (!read_and_save(w, f, SaveOp::kAdd).value_or(false)) break;
    copied = copied_fields(w);
    browse.added(sal::current_table()->recno());
    // A form with nothing to type in goes no further: were its read
    // accepted at once, every answer would add the same record again.
    if (mode != 2 || w.editable == 0) break;
  }
  OpScope::show_left_message();
  return true;
}

bool SAL_DELETE(const std::string& nr, const std::string& title) {
  if (!sal::current_kind() || !sal::current_table()) return true;
  if (!access("D", nullptr)) return true;
  OpScope scope("D", nr);
  const RecWindow w = window_or_end(nr);
  (void)sal::SAL_READ();
  Form f = prepared_form(w, "D", title);
  ShownWindow shown(f.form);
  const bool yes = show_for_delete(w, f) && answer_yes("Stergeti ? [D/N] : ");
  if (!yes) log_view();
  else if (!current_period_refused()) (void)save_record(w, SaveOp::kDelete);
  OpScope::show_left_message();
  return true;
}

}  // namespace vd::salrec
