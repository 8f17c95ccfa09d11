// The interval rows of a function: their window under the function's
// header, their form, view, edit, add (continuing a progressive scale
// without a jump), delete, and the calculation window.
#include <cmath>
#include <cstdio>

#include "framework/data/logged_delete.h"
#include "framework/data/disk_status.h"
#include "framework/session/access.h"
#include "framework/data/catalog.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/data/recbuf.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "reference/rates/legal.h"
#include "reference/rates/legal_internal.h"
#include "reference/partners/part_internal.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/browse/list.h"
#include "ui/window/messages.h"

namespace vd::legal {

namespace {

using xb::Value;

constexpr int kAltV = 303, kAltM = 306, kAltC = 302, kAltS = 287;

xb::Runtime& rt() { return xb::Runtime::current(); }

// The number is right-aligned in a fixed-point field. For (1234.5, 2) the text is "1234.50" after
// eight spaces, the same form key_of_buffer uses.
std::string number_text(double v, int dec, size_t width = 15) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.*f", static_cast<int>(width), dec, v);
  return buf;
}

// The bounds of an "I" function are whole numbers, as its form edits them.
Value number_column(const char* heading, const char* field, const std::string& kind = "") {
  const std::string pict = CF_FUNI_PICT(catalog_entry("funi"), field, kind);
  const size_t point = pict.find('.');
  // The decimals are the characters after the picture's '.', so "999999.99" gives 2. A picture
  // without a point gives 0.
  const int dec = point == std::string::npos ? 0 : static_cast<int>(pict.size() - point - 1);
  return H_NEWFCOLUMN(Value(heading), native_block([field, dec](xb::Runtime&, std::span<Value>) {
                        return Value(number_text(part::field_number("funi", field), dec));
                      }));
}

// The code is looked up with VF_CF, its TIP is read, and the cf record is put back. The result is
// "" when cf is not open or the code is not found.
std::string kind_of(const std::string& code) {
  if (!part::is_open("cf")) return "";
  dbf::Table* cf = select("cf");
  uint32_t at = cf->recno();
  std::string kind = VF_CF(Value(part::pad(code, 12))) ? part::field_text("cf", "TIP") : "";
  (void)cf->go_to(at);
  return kind;
}

// The rows of the function: their last one (false when none).
bool last_row(const std::string& code, double* lower, double* upper, double* fixed, double* percent) {
  dbf::Table* t = select("funi");
  uint32_t at = t->recno();
  bool any = false;
  // The walk starts where the seek lands and continues while COD matches, skipping deleted rows.
  // Each live row overwrites the outputs, so they end with the last live row in the current order.
  // The outputs are untouched when there are none, and the funi record is restored.
  for ((void)t->seek(Value(code), false); !t->eof() && part::field_text("funi", "COD") == code;
       vd::nl::disk_ok(t->skip(1))) {
    if (t->deleted()) continue;
    any = true;
    *lower = part::field_number("funi", "ARGI");
    *upper = part::field_number("funi", "ARGS");
    *fixed = part::field_number("funi", "CFIX");
    *percent = part::field_number("funi", "CPRO");
  }
  (void)t->go_to(at);
  return any;
}

// The caller's X_OPER is copied into a new private of the same name, then one empty private
// FUNI_<field> is made per funi field. funi_operation calls this inside its own scope, so they are
// released with it.
void funi_buffer() {
  rt().make_private("X_OPER", var("X_OPER"));
  if (dbf::Table* t = select("funi"))
    for (const dbf::Field& f : t->fields()) rt().make_private("FUNI_" + f.name, Value());
}

// A missing or non-number argument passes; only a number below 0 is refused.
Value not_negative() {
  return native_block([](xb::Runtime&, std::span<Value> a) {
    return Value(H_VALID(a.empty() || !a[0].is_number() || a[0].n() >= 0, "Numarul trebuie sa fie pozitiv !"));
  });
}

// F1 on the fixed amount of a progressive row: the value the rows before
// give at the new lower bound.
Value fixed_f1(const std::string& code) {
  return native_block([code](xb::Runtime&, std::span<Value>) {
    std::string err;
    // COFCT is evaluated for this code at the new lower bound with 2 decimals. An error or a
    // non-number just beeps. Choosing "Da" (choice 1) stores the result as the fixed amount.
    Value v = COFCT(Value(code), Value::num(var_number("FUNI_ARGI")), 2, &err);
    if (!err.empty() || !v.is_number()) return Value(H_BEEPKEY());
    int choice = H_OPTIONBOX("", {"Cota fixa calculata pe baza", "  intervalului precedent:  ",
                                  number_text(v.n(), 2), "        Acceptati ?       "}, {"Da", "Nu"});
    if (choice == 1) rt().assign("FUNI_CFIX", v);
    return Value(true);
  });
}

// The percent field and its "%" appear only for "P", and F1 on the fixed amount only for "P". Only
// the bounds are checked for being non-negative. Fields are editable only for "A" and "E". The
// window is 66x12, centred like the header form.
Window funi_gets(const std::string& op, const std::string& code, const std::string& kind) {
  const int entry = catalog_entry("funi");
  xb::Array items;
  std::vector<Value> fields;
  items.push_back(say(1, 1, "Daca argumentul (X) este in intervalul:"));
  items.push_back(say(2, 1, "    limita inferioara (LI):"));
  fields.push_back(field(2, 29, "FUNI_ARGI", CF_FUNI_PICT(entry, "ARGI", kind), not_negative()));
  items.push_back(say(3, 1, "    limita superioara (LS):"));
  fields.push_back(field(3, 29, "FUNI_ARGS", CF_FUNI_PICT(entry, "ARGS", kind), not_negative()));
  items.push_back(say(4, 1, "Atunci"));
  items.push_back(say(5, 1, "    cota fixa         (CF):"));
  fields.push_back(field(5, 29, "FUNI_CFIX", CF_FUNI_PICT(entry, "CFIX"), {}, kind == "P" ? fixed_f1(code) : Value()));
  if (kind == "P") {
    items.push_back(say(6, 1, "    cota procentuala  (CP):"));
    fields.push_back(field(6, 29, "FUNI_CPRO", CF_FUNI_PICT(entry, "CPRO")));
    items.push_back(say(6, 46, "%"));
  }
  items.push_back(say(8, 1, "Valoarea functiei se calculeaza astfel:"));
  items.push_back(say(9, 1, kind == "F"   ? "    Daca LI <= X < LS, atunci COFCT(cod,X) = CF"
                            : kind == "I" ? "    Daca LI <= X <= LS, atunci COFCT(cod,X) = CF"
                                          : "    Daca LI < X <= LS, atunci COFCT(cod,X) = CF+(X-LI)*CP/100"));
  for (const Value& f : fields) {
    set_status(f, op == "A" || op == "E" ? kValidated : kLocked);
    items.push_back(f);
  }
  const int rows = con::console().screen().rows(), cols = con::console().screen().cols();
  const int top = std::max(0, (rows - 12) / 2), left = std::max(0, (cols - 66) / 2);
  return H_NEWGETWINDOW("", top, left, top + 11, left + 65, Value(form_operation_word(op) + "FUNCTIE PE INTERVAL"), {},
                        Value::array(std::move(items)));
}

// The key is the 12-wide code followed by the lower bound as 15-wide text with 2 decimals. For
// 1000 the bound part is "1000.00" after eight spaces.
std::string key_of_buffer(const std::string& code) {
  return code + number_text(var_number("FUNI_ARGI"), 2);
}

// A logical true or any exit-key letter counts as accepted; anything else, such as Esc's false,
// counts as cancelled.
bool read_form(const Window& form) {
  H_BEGWINDOW(form);
  Value r = H_READ(form).deref();
  H_ENDWINDOW(form);
  return (r.is_logical() && r.logical()) || r.is_string();
}

// Each save appends a row; the form comes back, continuing from the row
// just added, until Esc.
bool add_rows(const std::string& code, const std::string& kind, const std::string& sub) {
  bool any = false;
  // "o" copies the current row into the buffer. Otherwise the buffer starts empty for this code
  // and, when rows exist, continues the last one. Its upper bound becomes the new lower bound. Its
  // fixed amount grows by round((upper-lower)*percent)/100. A last row of 0 to 1000 with fixed 0
  // and 10% gives lower 1000 and fixed 100.
  if (sub == "o") {
    funi_read();
  } else {
    (void)recbuf_init(rt(), "funi");
    rt().assign("FUNI_COD", Value(code));
    double lo = 0, hi = 0, fixed = 0, pct = 0;
    if (last_row(code, &lo, &hi, &fixed, &pct)) {
      rt().assign("FUNI_ARGI", Value::num(hi, 2));
      rt().assign("FUNI_CFIX", Value::num(fixed + std::round((hi - lo) * pct) / 100, 2));
    }
  }
  for (;;) {
    // Each new row starts with an update counter of 0.
    rt().assign("FUNI_NB_UPD", Value::num(0));
    if (!read_form(funi_gets("A", code, kind))) return any;
    // A failed save brings the form back with the buffer as typed; only Esc leaves the loop.
    if (!save_add("funi", [&] { return VF_FUNI(Value(key_of_buffer(code))); }, funi_write)) continue;
    any = true;
    // The buffer moves on by the same rule. After a saved row of 1000 to 5000 with fixed 100 and
    // 10%, the next starts at 5000 with upper 0 and fixed 100 + 400 = 500.
    double lo = var_number("FUNI_ARGI"), hi = var_number("FUNI_ARGS"), pct = var_number("FUNI_CPRO");
    rt().assign("FUNI_ARGI", Value::num(hi, 2));
    rt().assign("FUNI_ARGS", Value::num(0, 2));
    rt().assign("FUNI_CFIX", Value::num(var_number("FUNI_CFIX") + std::round((hi - lo) * pct) / 100, 2));
  }
}

// The current funi row is locked within an update. Under the log lock, it is deleted only when not
// already deleted and its NB_UPD still equals FUNI_NB_UPD. The update is finished and the row
// released while the log lock is still held. A failed log lock returns false without the refusal
// message.
bool delete_row() {
  dbf::Table* t = select("funi");
  uint32_t recno = t->recno();
  Update update("STERGERE");
  if (!lock_in_update("funi", recno, update)) return false;
  bool same = false, deleted = false;
  {
    LogLock log;
    (void)select("funi");
    (void)t->go_to(recno);
    same = log.ok() && !t->deleted() &&
           static_cast<int>(part::field_number("funi", "NB_UPD")) == static_cast<int>(var_number("FUNI_NB_UPD"));
    if (same) deleted = logged_mark_deleted(t, [&] { (void)select("funi"), (void)t->go_to(recno); });
    deleted = finish_release("funi", update, !same || deleted) && deleted;
    if (!log.ok()) return false;
  }
  if (!same) refuse("Modificari de alt Utilizator. STERGERE ABANDONATA !");
  return same && deleted;
}

}  // namespace

// The code is padded to 12, and an empty kind is looked up in cf. Every operation but add needs a
// current row, so an empty list or funi at eof returns false. An add on an empty list always
// starts fresh ("r"), so copying needs a row to copy. When an add saves nothing, funi goes back to
// its earlier record. The list is then repositioned on the current funi record.
bool funi_operation(const std::string& op, const std::string& sub, const std::string& code_in,
                    const std::string& kind_in, const Window& list) {
  dbf::Table* t = select("funi");
  if (!t) return false;
  std::string code = part::pad(code_in, 12);
  std::string kind = kind_in.empty() ? kind_of(code) : kind_in;
  xb::Runtime::PrivateScope scope(rt());
  funi_buffer();
  rt().assign("X_OPER", Value(op));
  bool empty = list && browse_recno(list) == 0;
  if (op != "A" && (empty || t->eof())) return false;
  if (op == "A") {
    uint32_t before = t->recno();
    bool any = add_rows(code, kind, empty ? "r" : sub);
    if (!any) (void)t->go_to(before);
    if (list) HF_REFRPOS(list, select("funi")->recno(), false);
    return any;
  }
  funi_read();
  if (op == "V") {
    for (;;) {
      Window form = funi_gets("V", code, kind);
      H_BEGWINDOW(form);
      int key = H_INKEY(0);
      H_ENDWINDOW(form);
      // In view, PgUp and PgDn step the list and show the next or previous row. Any other key, no
      // list, or a step that moves 0 rows ends the view.
      if (!list || (key != con::K_PGUP && key != con::K_PGDN)) return true;
      if (HF_SKIP(key == con::K_PGDN ? 1 : -1, list, false) == 0) return true;
      funi_read();
    }
  }
  bool done = false;
  if (op == "E") {
    // An edit saves only when the form is accepted and the prompt, default "D", is answered yes.
    done = read_form(funi_gets("E", code, kind)) && ask("Salvati ? [D/N] : ", "D") &&
           save_edit("funi", "FUNI_NB_UPD", funi_write);
  } else if (op == "D") {
    Window form = funi_gets("D", code, kind);
    H_BEGWINDOW(form);
    bool yes = ask("Stergeti ? [D/N] : ", "N");
    H_ENDWINDOW(form);
    done = yes && delete_row();
  }
  // After an edit or delete, the list's current row is redrawn whatever the outcome.
  if (list) HF_REFRCURRENT(list, false);
  return done;
}

// The argument uses the ARGI picture. On accept, COFCT computes the value, where a non-number
// shows as 0.00, and only the value field is redrawn. A yes to "Continuati" rebuilds the form for
// another argument; Esc or no ends it. Both privates are released on return.
void funi_calc(const std::string& code) {
  xb::Runtime::PrivateScope scope(rt());
  rt().make_private("FUNI_ARGCALC", Value::num(0, 2));
  rt().make_private("FUNI_VALCALC", Value(""));
  for (;;) {
    Value arg = field(1, 11, "FUNI_ARGCALC", CF_FUNI_PICT(catalog_entry("funi"), "ARGI"));
    Value shown = say_fn(3, 11, [] { return var_text("FUNI_VALCALC"); });
    Window form = H_NEWGETWINDOW("", 8, 20, 16, 59, Value("CALCULE"), {},
                                 Value::array({say(1, 1, "Argument:"), arg, say(3, 1, "Valoare:"), shown}));
    H_BEGWINDOW(form);
    Value r = H_READ(form).deref();
    bool more = false;
    if (r.is_logical() && r.logical()) {
      std::string err;
      Value v = COFCT(Value(code), var("FUNI_ARGCALC"), std::nullopt, &err);
      rt().assign("FUNI_VALCALC", Value(number_text(v.is_number() ? v.n() : 0, 2)));
      X_REFRESH({shown});
      // The message is longer than the window: it goes on the message
      // line, which is given back once it has been read.
      if (!err.empty()) H_MESERR(err, 0);
      more = ask("Continuati ? [D,N] : ", "D");
    }
    H_ENDWINDOW(form);
    if (!more) return;
  }
}

// funi is put in order 1 and sought at the first row with the padded code. The code column's
// filter block admits only rows whose COD equals that code, so the list shows one function's rows.
// Enter gives true, Esc false, and Tab or Shift Tab "T", which function_turns uses to go back to
// the header.
Window funi_wfile(const std::string& code_in, const std::string& op) {
  std::string code = part::pad(code_in, 12);
  std::string kind = kind_of(code);
  dbf::Table* t = select("funi");
  (void)t->set_order(1);
  (void)t->seek(Value(code), true);
  // The comparison is exact, so the argument must carry the code's 12-wide padding to match.
  Value only = native_block([code](xb::Runtime&, std::span<Value> a) {
    return Value(!a.empty() && a[0].is_string() && a[0].str() == code);
  });
  xb::Array cols;
  cols.push_back(H_NEWFCOLUMN(Value("Cod"), native_block([](xb::Runtime&, std::span<Value>) {
                                return Value(part::field_text("funi", "COD"));
                              }), {}, Value("N"), only, Value(code), Value::num(1)));
  cols.push_back(number_column("Lim. inferioara", "ARGI", kind));
  cols.push_back(number_column("Lim. superioara", "ARGS", kind));
  cols.push_back(number_column("   Cota fixa   ", "CFIX"));
  if (kind == "P") cols.push_back(number_column("     Cota %    ", "CPRO"));
  const int rows = con::console().screen().rows(), width = con::console().screen().cols();
  Window w = H_NEWFILEWINDOW("", 11, 0, rows - 2, width - 1, {}, {}, Value::array(std::move(cols)),
                             Value::array({Value("funi"), Value::num(2), Value::num(1), Value::num(1)}));
  kind::set_exit_key(w, con::K_ENTER, "Enter      - Revenire", Value(true));
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire", Value(false));
  kind::set_exit_key(w, con::K_TAB, "Tab        - Salt la fereastra de sus", Value("T"));
  kind::set_exit_key(w, con::K_SH_TAB, "Shift Tab  - Salt la fereastra de sus", Value("T"));
  // In view only F10 is bound, and it opens the calculation window for this code.
  if (op == "V") {
    kind::set_func_key_action(w, con::K_F10, "F10        - Calcule", native_block([code](xb::Runtime&, std::span<Value>) {
                                funi_calc(code);
                                return Value(true);
                              }));
    return w;
  }
  struct Key {
    int code;
    const char* help;
    const char* op;
    const char* sub;
  };
  // Plain 'A' and 'a' add like Alt A but have no help line of their own. Each key calls
  // funi_operation on the active window, so the list is refreshed after it.
  static const Key keys[] = {
      {kAltV, "Alt V      - Vizualizare functie pe interval", "V", ""},
      {kAltM, "Alt M      - Modificare functie pe interval", "E", ""},
      {con::K_ALT_A, "Alt A      - Adaugare functie pe interval", "A", "r"},
      {'A', "", "A", "r"},
      {'a', "", "A", "r"},
      {kAltC, "Alt C      - Copiere functie pe interval", "A", "o"},
      {kAltS, "Alt S      - Stergere functie pe interval", "D", ""},
  };
  for (const Key& k : keys) {
    std::string o = k.op, s = k.sub;
    kind::set_func_key_action(w, k.code, k.help, native_block([o, s, code, kind](xb::Runtime&, std::span<Value>) {
                                funi_operation(o, s, code, kind, H_ACTWINDOW());
                                return Value(true);
                              }));
  }
  kind::set_func_key_action(w, con::K_F10, "F10        - Meniu de operatii",
                            native_block([code, kind](xb::Runtime&, std::span<Value>) {
                              Window w = H_ACTWINDOW();
                              static const char* ops[] = {"V", "E", "A", "Ao", "D"};
                              int c = pick_list({}, {}, {}, "", Value(),
                                                {{"Operatii   ", {"Vizualizare", "Modificare", "Adaugare", "Copiere",
                                                                  "Stergere"}}});
                              if (c > 0) {
                                std::string op = ops[c - 1];
                                // "Copiere" maps to op "A" with sub "o". The single letters get
                                // sub "r", which funi_operation reads only when adding.
                                funi_operation(op.substr(0, 1), op.size() > 1 ? op.substr(1) : "r", code, kind, w);
                              }
                              return Value(true);
                            }));
  return w;
}

}  // namespace vd::legal
