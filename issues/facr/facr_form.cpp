// FACR_GETS: the issue line form.  The article and the lot come first, then
// the quantity and the price rows of the document type's pricing variant;
// a price typed moves the others through the line's price rules.  Which
// fields may be typed depends on the operation, the document's state and
// whether the line returns goods of an earlier invoice.
#include <algorithm>

#include "documents/family/doc_form.h"
#include "documents/journals/month.h"
#include "framework/data/netlib_util.h"
#include "framework/data/recbuf.h"
#include "goods/stock/stock.h"
#include "issues/facr/facr_form_internal.h"
#include "issues/facr/facr_ops_internal.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "reference/pattern/ref_checks.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/messages.h"
#include "ui/input/xtools_browse.h"

namespace vd::facr::form {

using namespace ref::detail;

namespace {

constexpr int kF3 = -2;  // the key reader's code for F3

State* running = nullptr;

std::string title_of(const std::string& op) {
  if (nl::var("FACR_TITLE") && !nl::var_text("FACR_TITLE").empty()) return nl::var_text("FACR_TITLE");
  if (op == "R") return "ADAUGARE LOT DE IESIRE - RETUR";
  return form_operation_word(op == "t" ? "E" : op) + "LOT DE IESIRE";
}

Window build(State& s) {
  Form f(s);
  f.heading();
  f.article_rows();
  f.lot_rows();
  f.quantity_row();
  f.price_rows();
  f.centre_rows();
  ref::RefTable t = facr_ref();
  t.form_rows = f.row + 2;
  if (s.has('p')) {
    if (ref::has_supplementary(t) && ref::supl_rows(t) == 0)
      H_MESWAR("Mariti fereastra, campurile suplimentare nu pot fi afisate!");
    const bool open = f.status(Kind::kNotes) != kLocked;
    ref::supl_items(t, open ? "E" : "V", *s.items);
  }
  const int rows = con::console().screen().rows(), cols = con::console().screen().cols();
  const int supl = s.has('p') ? ref::supl_rows(t) : 0;
  const int h = std::min(f.row + 4 + supl, rows - 1), w = std::min(80, cols);
  const int top = std::max(0, (rows - h) / 2), left = std::max(0, (cols - w) / 2);
  Window form = H_NEWGETWINDOW("", top, left, top + h - 1, left + w - 1, xb::Value(title_of(s.op)), {},
                               xb::Value::array(*s.items));
  if (s.adding()) kind::set_func_key_action(form, kF3, "F3         - Articole echivalente", equivalents_key());
  if (s.op == "A" || s.op == "R" || s.op == "E")
    kind::set_func_key_action(form, con::K_F10, "F10        - Operatii",
                              native_block([](xb::Runtime&, std::span<xb::Value>) {
                                return xb::Value(X_EXECIEF10("A", "facr"));
                              }));
  return form;
}

bool run(State& s, const Window& form) {
  H_BEGWINDOW(form);
  bool ok = false;
  if (s.op == "A" || s.op == "R" || s.op == "E" || s.op == "t") {
    xb::Value r = H_READ(form).deref();
    ok = r.is_logical() && r.logical();
  } else if (s.op == "D") {
    ok = docform::confirm_delete();
  } else {
    // Inside a lines window the view pages through the lines; the hint goes
    // on the bottom row once the form has drawn its own keys there.
    if (facrops::from_lines_window()) H_MESHLP("PgDn,PgUp - pagina urmatoare/precedenta, ESC - revenire");
    (void)X_INKEY(0.0);
  }
  H_ENDWINDOW(form);
  return ok;
}

bool simplified_mode() {
  if (!nl::registered("X_FSIMPL")) return false;
  xb::Value v = call_named("X_FSIMPL", {});
  return v.is_logical() && v.logical();
}

// The state the form needs, for as long as it runs.
class Running {
 public:
  explicit Running(State& s) : before_(running) { running = &s; }
  ~Running() { running = before_; }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  State* before_;
};

}  // namespace

State& current() {
  static State none;
  return running ? *running : none;
}

void show_again() {
  if (running) X_REFRESH(*running->items);
}

std::string arg_text(std::span<xb::Value> a) { return !a.empty() && a[0].is_string() ? a[0].str() : std::string(); }
bool arg_changed(std::span<xb::Value> a) { return a.size() > 1 && a[1].is_logical() && a[1].logical(); }

}  // namespace vd::facr::form

namespace vd {

bool FACR_GETS(const std::string& op_arg) {
  facr::form::State s;
  s.op = op_arg.empty() ? nl::var_text("X_OPER") : op_arg;
  if (s.op.empty()) s.op = "V";
  s.h = facr::header();
  s.p = facr::pricing_of(s.h.layout);
  s.validated = s.h.state.rfind("V", 0) == 0;
  s.archived = !s.h.date.empty() && LPERARHIVA(s.h.date);
  s.simplified = facr::form::simplified_mode();
  s.article = facr::text("CODMAT");
  s.priced_lot = facr::text("CODMAT") + facr::text("GEST") + facr::text("NRTRAN");
  facr::form::Running guard(s);
  if (s.op == "t" && !s.has('t')) {
    (void)H_OPTIONBOX("Modificare TVA",
                      {"Poate fi executata doar pentru tipurile de documente ",
                       "pentru care este activata linia de TVA (\"t\" in Parametri)"},
                      {" Continuare "});
    return false;
  }
  if (s.adding() && s.has('o')) (void)RUN_FACRD("<");
  Window form = facr::form::build(s);
  docform::resume_on_field(form);
  return facr::form::run(s, form);
}

}  // namespace vd
