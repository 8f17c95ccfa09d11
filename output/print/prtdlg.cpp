// The print dialog: a form over the job in X_OPRINT where the user picks
// the printer and paper types, font, line density, page range, summary
// mode, the operating-system printer and the destination.
#include <algorithm>
#include <memory>

#include "output/print/lst_internal.h"
#include "output/print/print.h"
#include "output/print/print_internal.h"
#include "output/print/prtdlg.h"
#include "output/print/prtlist.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/browse/list.h"
#include "ui/window/messages.h"

namespace vd {

using xb::Value;

namespace {

// The state behind one dialog window. The Values from code to dest are the fields' contents, read
// and written through cell blocks. The f_ members keep the GET objects whose status or value is
// changed later. items holds the form's elements in display order. can_choose controls whether the
// operating-system printer may be edited, and has_summary whether the job offers a summary mode.
struct Dialog {
  Value job;
  std::vector<PrinterType> prts;
  std::vector<PaperType> paps;
  Value code, prt, pap, font, lpi, cpi, len, width, first, last, summary, printer, dest;
  Value f_prt, f_pap, f_font, f_lpi, f_first, f_last, f_printer, f_dest;
  std::vector<Value> items;
  std::string font_name;
  bool can_choose = false, has_summary = false;
  int job_len = 0;  // the job's own page length; 0: the paper's
};
using DialogPtr = std::shared_ptr<Dialog>;

// Pairs each open dialog window with its state. X_PRINTWINDOW adds entries and only
// forget_print_dialog removes them; this list's shared_ptr is what keeps a Dialog alive, since the
// form's blocks hold only weak_ptrs.
std::vector<std::pair<Window, DialogPtr>>& dialogs() {
  static std::vector<std::pair<Window, DialogPtr>> list;
  return list;
}

// Linear search; an unknown window gives nullptr, which every caller treats as "no dialog".
DialogPtr dialog_of(const Window& w) {
  for (auto& [win, d] : dialogs())
    if (win == w) return d;
  return nullptr;
}

std::string text(const Value& v) { return lst::trim(print::as_text(v)); }
int num(const Value& v) { return print::as_int(v); }

// Compares trimmed codes. A field holding a code absent from the table gives nullptr, and its
// validation then refuses it.
const PrinterType* printer_type(const Dialog& d) {
  for (const PrinterType& t : d.prts)
    if (lst::trim(t.code) == text(d.prt)) return &t;
  return nullptr;
}

const PaperType* paper_type(const Dialog& d) {
  for (const PaperType& p : d.paps)
    if (lst::trim(p.code) == text(d.pap)) return &p;
  return nullptr;
}

// ECRAN and every destination starting with TEXT go to the screen, so they never carry an
// operating-system printer.
bool screen_dest(const std::string& dest) { return dest == "ECRAN" || dest.rfind("TEXT", 0) == 0; }

// The page length shown is the one the listing will have: a job that
// leaves it to the dialog takes the lines of the paper at the density.
void show_page_length(Dialog& d) {
  const PaperType* p = paper_type(d);
  // The job's own length wins when positive. Otherwise the paper's length at the density is used,
  // e.g. LEN 72 at 8 lpi gives 96. Without a paper type the job's value, possibly 0, is shown.
  const int len = d.job_len > 0 || !p ? d.job_len : lines_at(*p, num(d.lpi));
  d.len = Value::num(len, 4, 0);
}

// A printer type chosen: font name, densities, the printer name.
void apply_type(Dialog& d) {
  const PrinterType* t = printer_type(d);
  if (!t) return;
  // Clamped so a stray font number still indexes nf[0..3].
  const int font = std::clamp(num(d.font), 1, 4);
  d.font_name = lst::trim(t->nf[font - 1]);
  // A density the type does not offer is switched to the other one: 8 becomes 6, anything else
  // becomes 8.
  if (!t->has_lpi(num(d.lpi))) d.lpi = Value::num(num(d.lpi) == 8 ? 6 : 8);
  show_page_length(d);
  SiniParts parts;
  const bool split = X_SPLIT_SINI("", t->sini, parts);
  const std::string mode = split ? lst::trim(parts.mode) : "";
  const std::string stored = split ? lst::trim(parts.printer) : "";
  // Choosing needs printers reported by the system and either the DOS mode with a named printer,
  // or any mode beginning with WI. Otherwise the stored printer is shown as is.
  d.can_choose = !printer_list().empty() && ((mode == "DOS" && parts.named) || mode.rfind("WI", 0) == 0);
  std::string name = stored;
  if (d.can_choose) {
    // With no stored printer the system default is taken. Otherwise the first listed printer whose
    // name contains the stored text is used, and the name stays empty if none does.
    name = stored.empty() ? GETDEFAULTPRINTER() : "";
    for (const PrinterInfo& p : printer_list())
      if (!stored.empty() && name.empty() && p.name.find(stored) != std::string::npos) name = p.name;
  }
  if (screen_dest(text(d.dest))) name.clear();
  // Padded to 50 to match the printer field's width.
  d.printer = Value(lst::pad(name, 50));
}

void refresh(Dialog& d) { X_REFRESH(d.items); }

// Builds a get/set block bound to one Dialog member through a pointer to member. A nil or missing
// argument is a read. Once the Dialog is gone the block returns nil, and the weak_ptr avoids a
// cycle through items.
Value cell(const DialogPtr& d, Value Dialog::*member) {
  std::weak_ptr<Dialog> weak = d;
  return native_block([weak, member](xb::Runtime&, std::span<Value> a) {
    DialogPtr self = weak.lock();
    if (!self) return Value();
    if (!a.empty() && !a[0].deref().is_nil()) (*self).*member = a[0].deref();
    return (*self).*member;
  });
}

// Builds a validation block: an empty message accepts, any other is shown as the refusal. After
// the Dialog is gone every value is accepted.
Value check(const DialogPtr& d, std::function<std::string(Dialog&)> rule) {
  std::weak_ptr<Dialog> weak = d;
  return native_block([weak, rule](xb::Runtime&, std::span<Value>) {
    DialogPtr self = weak.lock();
    if (!self) return Value(true);
    const std::string msg = rule(*self);
    return Value(H_VALID(msg.empty(), msg));
  });
}

// Builds a key action that gets the field as its first argument and always returns true.
Value action(const DialogPtr& d, std::function<void(Dialog&, const Value&)> fn) {
  std::weak_ptr<Dialog> weak = d;
  return native_block([weak, fn](xb::Runtime&, std::span<Value> a) {
    if (DialogPtr self = weak.lock()) fn(*self, a.empty() ? Value() : a[0]);
    return Value(true);
  });
}

Value say(int row, int col, const Value& value) {
  return Value::array({Value::num(row), Value::num(col), value, Value()});
}

template <typename T>
int pick_type(const std::vector<T>& rows, const std::string& title, const std::string& current) {
  PickColumn codes{"   Cod    ", {}}, names{"        Denumire         ", {}};
  // Defaults to the first row when the current code is absent. If codes repeat, the last matching
  // row is preselected.
  int start = 1;
  for (size_t i = 0; i < rows.size(); ++i) {
    codes.values.push_back(lst::pad(rows[i].code, 10));
    names.values.push_back(lst::pad(rows[i].name, 25));
    if (lst::trim(rows[i].code) == current) start = static_cast<int>(i) + 1;
  }
  return pick_list(std::nullopt, std::nullopt, std::nullopt, title, Value("*"), {codes, names}, start);
}

std::string dest_rule(Dialog& d) {
  const std::string dest = text(d.dest);
  // Accepted destinations are exactly IMPRIMANTA, DISC, ECRAN and TEXT1 to TEXT9. Bare TEXT, TEXT0
  // or TEXT10 get the TEXT message.
  if (dest == "IMPRIMANTA" || dest == "DISC" || dest == "ECRAN") return "";
  if (dest.rfind("TEXT", 0) == 0)
    return dest.size() == 5 && dest[4] >= '1' && dest[4] <= '9' ? "" : "Destinatie TEXT1,TEXT2,...,TEXT9 !";
  return "Destinatie eronata !";
}

void dest_changed(Dialog& d) {
  const std::string dest = text(d.dest);
  if (screen_dest(dest)) d.printer = Value(lst::pad("", 50));
  // DISC locks the page range fields; any other destination makes them validated again.
  const int status = dest == "DISC" ? kLocked : kValidated;
  H_SETGETSTATUS(d.f_first, status, true, true);
  H_SETGETSTATUS(d.f_last, status, true, true);
  refresh(d);
}

void choose_destination(Dialog& d, const Value& field) {
  std::vector<std::string> items = {"IMPRIMANTA", "TEXT", "ECRAN", "DISC"};
  // PDF is offered only where an operating-system printer can be chosen, since it is delivered as
  // IMPRIMANTA with a PDF printer.
  const bool pdf = d.can_choose;
  if (pdf) items.push_back("PDF");
  int n = pick_list(std::nullopt, std::nullopt, std::nullopt, "Destinatia", Value("*"), {{"Destinatia", items}}, 1);
  if (n <= 0) return;
  std::string chosen = items[static_cast<size_t>(n - 1)];
  // Bare TEXT would fail dest_rule, so it becomes TEXT1.
  if (chosen == "TEXT") chosen = "TEXT1";
  if (chosen == "PDF") {
    std::string name;
    // The current printer is kept if its name contains PDF. Otherwise the first listed printer
    // containing PDF is taken. With none, a message is shown and the destination is left
    // unchanged.
    if (text(d.printer).find("PDF") != std::string::npos) name = text(d.printer);
    for (const PrinterInfo& p : printer_list())
      if (name.empty() && p.name.find("PDF") != std::string::npos) name = p.name;
    if (name.empty()) return (void)H_MESERR("Nu exista imprimanta PDF !", 0);
    d.printer = Value(lst::pad(name, 50));
    chosen = "IMPRIMANTA";
  }
  // Both the field's buffer and the member are set, since the field may be mid-edit and
  // dest_changed reads d.dest.
  set_field_value(field, Value(lst::pad(chosen, 10)));
  d.dest = Value(lst::pad(chosen, 10));
  dest_changed(d);
}

void choose_printer(Dialog&, const Value& field) {
  PickColumn names{lst::pad("Imprimanta", 50), {}}, marks{"Impl.", {}};
  for (const PrinterInfo& p : printer_list()) {
    names.values.push_back(lst::pad(p.name, 50));
    marks.values.push_back(p.is_default ? "DA   " : "     ");
  }
  int n = pick_list(std::nullopt, std::nullopt, std::nullopt, "Imprimanta", Value("*"), {names, marks}, 1);
  if (n > 0) set_field_value(field, Value(names.values[static_cast<size_t>(n - 1)]));
}

// The "FONTURI" pull-down: "1 - " and the font's name, ... "4 - ", the
// column as wide as its lines.
void choose_font(Dialog& d, const Value& field) {
  const PrinterType* t = printer_type(d);
  std::vector<std::string> items;
  // Without a known type the four entries carry numbers but blank names.
  for (int i = 0; i < 4; ++i) items.push_back(std::to_string(i + 1) + " - " + lst::pad(t ? lst::trim(t->nf[i]) : "", 20));
  const int n = pick_list(std::nullopt, std::nullopt, std::nullopt, "FONTURI", Value("*"), {{lst::pad("Fonturi", 24), items}},
                          std::clamp(num(d.font), 1, 4));
  if (n > 0) set_field_value(field, Value::num(n, 1, 0));
}

void add_fields(const DialogPtr& d) {
  // Creates a GET bound to a Dialog member, appends it to items in creation order and returns it.
  // post is its validation and f1 its key action.
  auto field = [&](int row, int col, Value Dialog::*m, const char* name, const char* pic, Value post = {},
                   Value f1 = {}) {
    Value f = GETNEW(row, col, cell(d, m), name, pic, Value(), post, "", f1);
    d->items.push_back(f);
    return f;
  };
  Value code = field(0, 17, &Dialog::code, "X_LCODE", "");
  // A valid printer type is applied at once, updating font name, density, page length and printer
  // before the form is redrawn.
  d->f_prt = field(1, 17, &Dialog::prt, "X_LPRT", "@!", check(d, [](Dialog& x) {
    if (!printer_type(x)) return std::string("Tip imprimanta INEXISTENTA !");
    apply_type(x);
    refresh(x);
    return std::string();
  }), action(d, [](Dialog& x, const Value& f) {
    int n = pick_type(x.prts, "Tipuri imprimante", text(x.prt));
    if (n > 0) set_field_value(f, Value(x.prts[static_cast<size_t>(n - 1)].code));
  }));
  d->f_pap = field(2, 17, &Dialog::pap, "X_LPAP", "@!", check(d, [](Dialog& x) {
    if (!paper_type(x)) return std::string("Tip hartie INEXISTENTA !");
    show_page_length(x);
    refresh(x);
    return std::string();
  }), action(d, [](Dialog& x, const Value& f) {
    int n = pick_type(x.paps, "Tipuri hirtie", text(x.pap));
    if (n > 0) set_field_value(f, Value(x.paps[static_cast<size_t>(n - 1)].code));
  }));
  d->f_font = field(3, 17, &Dialog::font, "X_LFONT", "9", check(d, [](Dialog& x) {
    if (num(x.font) < 1 || num(x.font) > 4) return std::string("Font: 1, 2, 3 sau 4 !");
    apply_type(x);
    refresh(x);
    return std::string();
  }), action(d, choose_font));
  d->f_lpi = field(4, 16, &Dialog::lpi, "X_LLPI", "9", check(d, [](Dialog& x) {
    const PrinterType* t = printer_type(x);
    const int lpi = num(x.lpi);
    // Only 6 or 8 is accepted, and it must be offered by the type. With an unknown type the offer
    // test is skipped. This field's key action shows the page format help instead of a picker.
    if (!((lpi == 6 || lpi == 8) && (!t || t->has_lpi(lpi)))) return std::string("Densitate rinduri: 6 sau 8 lpi !");
    show_page_length(x);
    refresh(x);
    return std::string();
  }), action(d, [](Dialog&, const Value&) { X_VIEWFORMAT(); }));
  Value cpi = field(4, 24, &Dialog::cpi, "X_LCPI", "99");
  Value len = field(5, 16, &Dialog::len, "X_LLEN", "9999");
  Value width = field(5, 23, &Dialog::width, "X_LWIDTH", "9999");
  // Shared by both page fields. A last of 0 means up to the end, so first 5 and last 0 pass while
  // first 5 and last 3 are refused.
  auto page_rule = [](Dialog& x) {
    const int f = num(x.first), l = num(x.last);
    if (f < 0 || f > 999 || l < 0 || l > 999) return std::string("Nr.pagina: 0 - 999 !");
    return l != 0 && f > l ? std::string("Prima pagina > Ultima pagina") : std::string();
  };
  d->f_first = field(6, 17, &Dialog::first, "X_LFIRST", "@Z 9999", check(d, page_rule));
  d->f_last = field(6, 24, &Dialog::last, "X_LLAST", "@Z 9999", check(d, page_rule));
  Value sum = field(7, 17, &Dialog::summary, "X_LSUM", "!", check(d, [](Dialog& x) {
    const std::string s = text(x.summary);
    return !x.has_summary || s == "D" || s == "N" ? std::string() : std::string("Eronat, tastati: D,N");
  }));
  d->f_printer = field(8, 13, &Dialog::printer, "X_LPRN", "@S25", check(d, [](Dialog& x) {
    // Accepted when choosing is disabled, the field is empty, or find_printer knows the name.
    return !x.can_choose || text(x.printer).empty() || find_printer(text(x.printer)) ? std::string()
                                                                                    : std::string("Imprimanta eronata !");
  }), action(d, choose_printer));
  d->f_dest = field(9, 17, &Dialog::dest, "X_LDEST", "@!", check(d, [](Dialog& x) {
    // Left empty, the destination is chosen from its list at once.
    if (text(x.dest).empty()) choose_destination(x, x.f_dest);
    std::string msg = dest_rule(x);
    if (msg.empty()) dest_changed(x);
    return msg;
  }), action(d, choose_destination));
  // Shown for information only: the list code, cpi, page length and width cannot be edited.
  for (const Value& f : {code, cpi, len, width}) H_SETGETSTATUS(f, kLocked, true, true);
  if (!d->has_summary) H_SETGETSTATUS(sum, kLocked, true, true);
  if (!d->can_choose) H_SETGETSTATUS(d->f_printer, kLocked, true, true);
  // A type already matching its table counts as validated. An unknown one must be entered before
  // the dialog can be accepted.
  if (printer_type(*d)) H_SETGETSTATUS(d->f_prt, kValidated, true, true);
  if (paper_type(*d)) H_SETGETSTATUS(d->f_pap, kValidated, true, true);
  for (const Value& f : {d->f_font, d->f_lpi, d->f_first, d->f_last}) H_SETGETSTATUS(f, kValidated, true, true);
  if (d->has_summary) H_SETGETSTATUS(sum, kValidated, true, true);
  if (d->can_choose) H_SETGETSTATUS(d->f_printer, kValidated, true, true);
}

void add_labels(const DialogPtr& d) {
  std::weak_ptr<Dialog> weak = d;
  const std::pair<int, const char*> labels[] = {
      {0, "Cod lista:"}, {1, "Tip imprimanta:"}, {2, "Tip hartie:"}, {3, "Font:"},
      {4, "Densitate:       lpi x   cpi"}, {5, "Format pagina:       x"}, {6, "Nr.pagina:"},
      {7, "Lista sumara ?"}, {8, "Imprimanta:"}, {9, "Destinatia:"}};
  // Each label is inserted at the front, so all labels precede the fields. The starting position
  // is computed after this, so the shifted indices are accounted for.
  for (const auto& [row, label] : labels) d->items.insert(d->items.begin(), say(row, 1, constant_block(Value(label))));
  d->items.push_back(say(3, 19, native_block([weak](xb::Runtime&, std::span<Value>) {
    DialogPtr self = weak.lock();
    // Shows the font name chosen by apply_type, or nothing once the Dialog is gone.
    return Value(self ? "-> " + lst::pad(self->font_name, 20) : std::string());
  })));
  d->items.push_back(say(6, 22, constant_block(Value("-"))));
}

DialogPtr make_dialog(const Value& job) {
  auto d = std::make_shared<Dialog>();
  d->job = job;
  d->prts = load_printer_types();
  d->paps = load_paper_types();
  PrintChoice c;
  // preselect fills types and density from the job and leaves blank what the user must enter.
  preselect(job, d->prts, d->paps, c);
  const Value s = job_slot(job, PJ_SUMMARY).deref();
  // The summary option exists only when the job's slot is neither nil nor an empty string.
  d->has_summary = !(s.is_string() && s.str().empty()) && !s.is_nil();
  d->code = Value(lst::pad(job_text(job, PJ_LISTCODE), 8));
  d->prt = Value(lst::pad(c.printer_type, 10));
  d->pap = Value(lst::pad(c.paper_type, 10));
  // The font is the first element of the fonts slot, defaulting to 1 and kept within 1 to 4.
  d->font = Value::num(std::clamp(print::as_int(print::at(job_slot(job, PJ_FONTS), 1), 1), 1, 4), 1, 0);
  d->lpi = Value::num(c.lpi, 1, 0);
  d->cpi = Value::num(print::as_int(print::at(job_slot(job, PJ_CPI), 1), 10), 2, 0);
  d->job_len = job_int(job, PJ_PAGELEN);
  d->width = Value::num(job_int(job, PJ_WIDTH), 4, 0);
  d->first = Value::num(0, 4, 0);
  d->last = Value::num(0, 4, 0);
  // D for a true logical slot, N for any other value, and a blank when the job has no option.
  d->summary = Value(d->has_summary ? (s.is_logical() && s.logical() ? "D" : "N") : " ");
  d->printer = Value(lst::pad("", 50));
  d->dest = Value(lst::pad("", 10));
  show_page_length(*d);
  // apply_type may change the density and the printer and recomputes the page length itself.
  apply_type(*d);
  return d;
}

}  // namespace

Window X_PRINTWINDOW() {
  const Value* jv = print::rt().var("X_OPRINT");
  // Without a job array in X_OPRINT, an empty window is returned and no state is registered.
  if (!jv || !jv->deref().is_array()) return {};
  const Value job = jv->deref();
  DialogPtr d = make_dialog(job);
  // Without a type to choose the dialog could never be accepted; the user
  // is told which table lacks one instead of seeing nothing happen.
  if (d->prts.empty() || d->paps.empty()) {
    H_MESERR(d->prts.empty() ? "Tip imprimanta INEXISTENTA !" : "Tip hartie INEXISTENTA !", 0);
    return {};
  }
  add_fields(d);
  add_labels(d);
  // The cursor starts on the first field still needing a type, else on the destination. Items are
  // matched by array identity because the GET objects themselves are shared.
  const Value& first = !printer_type(*d) ? d->f_prt : !paper_type(*d) ? d->f_pap : d->f_dest;
  int start = 1;
  for (size_t i = 0; i < d->items.size(); ++i)
    if (d->items[i].array_ptr() == first.array_ptr()) start = static_cast<int>(i) + 1;
  const int top = H_WTOP(14), left = H_WLEFT(45);
  Window w = H_NEWGETWINDOW("", top, left, top + 13, left + 44,
                            Value("Listare " + lst::lower_first(job_text(job, PJ_TITLE))), Value("*"),
                            Value::array(d->items), start);
  // Registered so run_print_dialog, dialog_destination and X_PRINTMONIT find its state;
  // forget_print_dialog must release it.
  dialogs().push_back({w, d});
  return w;
}

std::string dialog_destination(const Window& w) {
  DialogPtr d = dialog_of(w);
  return d ? text(d->dest) : std::string();
}

bool run_print_dialog(const Window& w, const Value& job) {
  DialogPtr d = dialog_of(w);
  if (!d) return false;
  for (;;) {
    // Anything but a true result means the dialog was abandoned. A refused choice shows its
    // message and reopens the dialog with the values as entered.
    const Value r = H_POPUPWINDOW(w);
    if (!r.deref().is_logical() || !r.deref().logical()) break;
    PrintChoice c;
    c.printer_type = text(d->prt), c.paper_type = text(d->pap);
    c.font = num(d->font), c.lpi = num(d->lpi), c.page_len = num(d->len);
    c.first = num(d->first), c.last = num(d->last);
    // An empty summary is how PrintChoice marks a job without the option.
    c.summary = d->has_summary ? text(d->summary) : "";
    c.os_printer = text(d->printer), c.dest = text(d->dest);
    const std::string msg = X_VALPRINT(job, c, d->prts, d->paps);
    if (msg.empty()) return true;
    H_MESERR(msg, 0);
  }
  return false;
}

void forget_print_dialog(const Window& w) {
  std::erase_if(dialogs(), [&](const auto& e) { return e.first == w; });
}

void X_PRINTMONIT(const Value& job) {
  const Value* wv = print::rt().var("X_WPRINT");
  DialogPtr d = wv ? dialog_of(Window::from(wv->deref())) : nullptr;
  // Nothing is updated before the window has been shown.
  if (!d || Window::from(wv->deref()).life() == kWinNew) return;
  d->len = Value::num(job_int(job, PJ_PAGELEN), 4, 0);
  d->width = Value::num(job_int(job, PJ_WIDTH), 4, 0);
  // During printing the first page field shows the current page.
  d->first = Value::num(job_int(job, PJ_PAGE), 4, 0);
  refresh(*d);
}

}  // namespace vd
