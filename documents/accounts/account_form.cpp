// CONT_EDIT: the form "CONT" over one whole account of the chart (its main
// record and unit records), to view it page by page, edit it or add a new
// account (empty or copied from the current one).
//
// The form's values live in operation-scoped variables CONT_<name> and its
// fields in GETN_<name>, so no block of the form holds the form; what the
// blocks share in C++ holds no script value either.
#include <memory>

#include "documents/accounts/account.h"
#include "documents/accounts/account_edit.h"
#include "documents/accounts/account_internal.h"
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/data/recbuf.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"
#include "ui/input/mouse.h"
#include "ui/window/window.h"

namespace vd {

namespace {

using xb::Value;

// Every form value and field lives in the runtime's variables, so each helper below goes through
// the current runtime rather than through a form object.
xb::Runtime& rt() { return xb::Runtime::current(); }

// The form's value named "UM1" lives in the variable CONT_UM1, and the field over it in GETN_UM1.
std::string var_name(const std::string& name) { return "CONT_" + name; }

// The variable is dereferenced before its type test; a missing or non-string variable reads as "",
// so a later rule sees an empty unit or account.
std::string var_text(const std::string& name) {
  const Value* v = rt().var(var_name(name));
  return v && v->deref().is_string() ? acct::trim(v->deref().str()) : "";
}

// A missing or non-numeric variable reads as 0, which gathered() then keeps as the price.
double var_number(const std::string& name) {
  const Value* v = rt().var(var_name(name));
  return v && v->deref().is_number() ? v->deref().n() : 0;
}

void refuse(const std::string& text) { H_MESERR(text, 0); }

// Made private, so the variable lives only until the enclosing PrivateScope ends: CONT_EDIT's for
// an edit or add, one page's for the view.
void set_var(const std::string& name, Value v) { rt().make_private(var_name(name), std::move(v)); }

// What the blocks of one form share.
struct FormState {
  std::string op;      // "V", "E", "A"
  // For "E" and "V" this holds the account cont_read found; for "A" it stays empty, so unit_rule
  // sees no old unit to keep.
  ChartRead before;    // the account as read (edit)
};
using State = std::shared_ptr<FormState>;

// Each value is padded to its field's width so the field edits a full-width text; "open" becomes
// "D" or "N", and an empty unit shows price 0.
void load(const ChartAccount& a) {
  set_var("CONT", Value(acct::pad(a.account, kAccountWidth)));
  set_var("TITLU", Value(acct::pad(a.title, 50)));
  set_var("FUNCTIA", Value(acct::pad(a.function, 1)));
  set_var("CODFISA", Value(acct::pad(a.card, 1)));
  set_var("TIP", Value(acct::pad(a.types, 10)));
  set_var("DEST", Value(acct::pad(a.dest, kAccountWidth)));
  set_var("DESCH", Value(a.open ? "D" : "N"));
  for (int i = 0; i < 2; ++i) {
    set_var("UM" + std::to_string(i + 1), Value(acct::pad(a.units[i], kUnitWidth)));
    set_var("PU" + std::to_string(i + 1), Value::num(a.units[i].empty() ? 0 : a.prices[i], 4));
  }
}

// This reverses load(): the account, destination and units come back uppercased and trimmed, and
// the price of an empty unit is 0 whatever was typed; unit_records stays 0.
ChartAccount gathered() {
  ChartAccount a;
  a.account = acct::upper(var_text("CONT"));
  a.title = var_text("TITLU");
  a.function = var_text("FUNCTIA");
  a.card = var_text("CODFISA");
  a.types = var_text("TIP");
  a.dest = acct::upper(var_text("DEST"));
  a.open = var_text("DESCH") == "D";
  for (int i = 0; i < 2; ++i) {
    a.units[i] = acct::upper(var_text("UM" + std::to_string(i + 1)));
    a.prices[i] = a.units[i].empty() ? 0 : var_number("PU" + std::to_string(i + 1));
  }
  return a;
}

// The field reads and writes the CONT_ variable through this block, never a record of the chart.
Value field_block(const std::string& name) { return variable_block(var_name(name)); }

// A post-validation from a rule giving the refusal ("" accepted).
Value rule_block(std::function<std::string(const std::string&)> rule) {
  // The field's text is the block's first argument, and a missing or non-text argument checks as
  // "". An empty refusal accepts the value; otherwise the block returns what H_VALID returns for
  // the refusal.
  return native_block([rule](xb::Runtime&, std::span<Value> a) {
    const std::string v = !a.empty() && a[0].is_string() ? a[0].str() : std::string();
    const std::string refusal = rule(v);
    return Value(refusal.empty() || H_VALID(false, refusal));
  });
}

// A label item: row, column, a block giving the text, and an empty fourth slot.
Value say(int row, int col, const std::string& text) {
  return Value::array({Value::num(row), Value::num(col), constant_block(Value(text)), Value()});
}

// A form field, kept in GETN_<name>: shown only while viewing.
Value field(const State& s, int row, int col, const std::string& name, const std::string& picture, Value post,
            bool editable = true) {
  Value f = GETNEW(row, col, field_block(name), get_field_name(name), picture, {}, std::move(post));
  // A new account's symbol must pass its rules before the form ends.
  int status = s->op == "A" && name == "CONT" ? kNotValidated : kValidated;
  // Viewing locks every field, and a field built not editable stays locked in every mode.
  if (s->op == "V" || !editable) status = kLocked;
  // The status goes into the status slot of the field's cargo array; the slot constants count from
  // 1, hence the minus one.
  f.arr()[G_CARGO - 1].arr()[GC_STATUS - 1] = Value::num(status);
  // The field is kept by name so set_open can reach it while the form runs.
  rt().make_private(get_field_name(name), f);
  return f;
}

// Opens or closes a field of the running form and shows its value again.
void set_open(const std::string& name, bool open) {
  // Nothing happens when the field was never built, as with the price fields of a chart that
  // records no units.
  Value* f = rt().var(get_field_name(name));
  if (!f || !is_field(f->deref())) return;
  H_SETGETSTATUS(f->deref(), open ? kValidated : kLocked, false, true);
  X_REFRESH({f->deref()});
}

// --- Field rules -----------------------------------------------------------------

std::string account_rule(const State& s, const std::string& v) {
  // Only an add checks the symbol; the other operations build the field locked.
  if (s->op != "A") return "";
  std::string function;
  std::string refusal = cont_new_refusal(v, &function);
  if (refusal.empty()) {
    // On acceptance the function is taken from the sibling found under the hierarchy rules and its
    // field is locked, so it cannot differ from the sibling's.
    rt().assign(var_name("FUNCTIA"), Value(acct::pad(function, 1)));
    set_open("FUNCTIA", false);
  }
  return refusal;
}

// Units: an edit keeps or empties a unit it found (a unit with a balance
// row stays); the two differ; a price goes with its unit.
std::string unit_rule(const State& s, int n, const std::string& v) {
  // In an edit that found "KG" in Um1, typing "BUC" is refused and "KG" is asked for; a blank is
  // allowed only when the balance has no row for the account with "KG". In an add any unit passes
  // except one equal to the other field's.
  const std::string unit = acct::upper(acct::trim(v));
  const std::string other = var_text("UM" + std::to_string(n == 1 ? 2 : 1));
  const std::string old = s->op == "E" ? s->before.values.units[n - 1] : "";
  if (!old.empty() && !unit.empty() && unit != old) return "Introduceti " + old + " sau '   '";
  if (!unit.empty() && unit == acct::upper(other)) return "Cont EXISTENT";
  if (!old.empty() && unit.empty())
    if (std::string refusal = cont_balance_refusal(s->before.values.account, old); !refusal.empty()) return refusal;
  const std::string price = "PU" + std::to_string(n);
  // Emptying a unit zeroes its price and locks the price field; typing a unit opens the field
  // again.
  if (unit.empty()) rt().assign(var_name(price), Value::num(0, 4));
  set_open(price, !unit.empty());
  return "";
}

// A blank is the group function, typed as a single space by the one-character picture.
std::string function_rule(const std::string& v) {
  return v == " " || v == "A" || v == "P" || v == "B" ? "" : "Eronat ! Tastati: A,P,B !";
}

std::string open_rule(const std::string& v) { return v == "D" || v == "N" ? "" : "Eronat ! Tastati: D,N !"; }

// A blank destination is accepted. Otherwise the account is padded, the blank unit is appended,
// and the text is looked up through VF_CONT; KeepPosition puts the chart back after the lookup.
std::string dest_rule(const std::string& v) {
  if (acct::trim(v).empty()) return "";
  acct::KeepPosition keep(acct::table("cont"));
  return VF_CONT(acct::pad(acct::upper(acct::trim(v)), kAccountWidth) + X_UMINIT()) ? "" : "Cont inexistent!";
}

// --- The form ----------------------------------------------------------------------

// A label and its field after it.
void labelled(xb::Array& items, const State& s, int row, int col, const std::string& label, const std::string& name,
              const std::string& picture, Value post, bool editable = true) {
  // The field starts one column past its label: "Um1:" at column 2 puts its field at column 7.
  items.push_back(say(row, col, label));
  items.push_back(field(s, row, col + static_cast<int>(label.size()) + 1, name, picture, std::move(post), editable));
}

Window build_form(const State& s) {
  const bool units = X_INREGUM();
  xb::Array items;
  int row = 1;
  labelled(items, s, row++, 2, "Simbol cont:", "CONT", "@! " + X_CONTPICTURE(),
           rule_block([s](const std::string& v) { return account_rule(s, v); }), s->op == "A");
  if (units) {
    labelled(items, s, row, 2, "Um1:", "UM1", "@!", rule_block([s](const std::string& v) { return unit_rule(s, 1, v); }));
    // Um2 shares Um1's row at column 14, so the row moves on only after it.
    labelled(items, s, row++, 14, "Um2:", "UM2", "@!",
             rule_block([s](const std::string& v) { return unit_rule(s, 2, v); }));
  }
  labelled(items, s, row++, 2, "Titlu cont:", "TITLU", "", {});
  labelled(items, s, row++, 2, "Functia [A,P,B]:", "FUNCTIA", "!", rule_block(function_rule), s->op != "A");
  labelled(items, s, row++, 2, "Tip fisa:", "CODFISA", "!", {});
  labelled(items, s, row++, 2, "Tipuri de balanta:", "TIP", "@!", {});
  if (X_HASDEST()) labelled(items, s, row++, 2, "Cont destinatie:", "DEST", "@!", rule_block(dest_rule));
  labelled(items, s, row++, 2, "Deschis ? [D,N]:", "DESCH", "!", rule_block(open_rule));
  // A price field opens only when its unit held a value when the form was built; unit_rule opens
  // and closes it afterwards.
  if (units)
    for (int i = 1; i <= 2; ++i)
      labelled(items, s, row++, 2, "Pret unitar " + std::to_string(i) + ":", "PU" + std::to_string(i),
               "9999999999.9999", {}, !var_text("UM" + std::to_string(i)).empty());
  // A viewed account with more than two unit records shows only two, so this note says that more
  // exist.
  if (s->op == "V" && s->before.values.unit_records > 2)
    items.push_back(say(row++, 2, "Numarul unitatilor de masura asociate > 2"));
  const int rows = con::console().screen().rows(), cols = con::console().screen().cols();
  // Borders, title and its rule around the rows.
  const int h = std::min(row + 4, rows - 1), w = std::min(68, cols);
  const int top = std::max(0, (rows - h) / 2), left = std::max(0, (cols - w) / 2);
  return H_NEWGETWINDOW("", top, left, top + h - 1, left + w - 1, Value(form_operation_word(s->op) + "CONT"), {},
                        Value::array(std::move(items)));
}

// The save question is asked only when H_READ returns logical true. The answer starts as "D", and
// the window is closed whatever the outcome.
bool read_and_confirm(const Window& form) {
  H_BEGWINDOW(form);
  Value r = H_READ(form).deref();
  std::string answer = "D";
  const bool ok = r.is_logical() && r.logical() && H_MESQRY("Salvati ? [D/N] : ", "DN", answer) && answer == "D";
  H_ENDWINDOW(form);
  return ok;
}

// --- Operations --------------------------------------------------------------------

// The key that ends a page of the view; the mouse's < and > page too.
int wait_in_view(const Window& form) {
  // Without a mouse this shows the paging help and waits for any key. With one, a left click or
  // double click in zone "u" or "d" counts as PgUp or PgDn.
  if (!H_MPRESENT()) {
    H_MESHLP("PgDn,PgUp - pagina urmatoare/precedenta, ESC - revenire");
    return H_INKEY(0);
  }
  const int key = X_READVWK(form, Value(true));
  if (key == con::K_LBUTTONDOWN || key == con::K_LDBLCLK) {
    if (H_MZONE(form, "u")) return con::K_PGUP;
    if (H_MZONE(form, "d")) return con::K_PGDN;
  }
  return key;
}

// The next (dir 1) or previous main record; false (staying) when none.
bool next_account(dbf::Table* t, uint32_t from, int dir) {
  (void)t->set_order(1);
  (void)t->go_to(from);
  // Unit records are passed over because their UM is filled. Reaching either end puts the table
  // back on the starting record.
  for (vd::nl::disk_ok(t->skip(dir)); !t->eof() && !t->bof(); vd::nl::disk_ok(t->skip(dir)))
    if (acct::trim(acct::text(t, "UM")).empty()) return true;
  (void)t->go_to(from);
  return false;
}

// Each page gets its own PrivateScope, so the previous page's CONT_ and GETN_ variables are gone
// before the next page loads.
void view(dbf::Table* t) {
  for (;;) {
    xb::Runtime::PrivateScope page(rt());
    auto s = std::make_shared<FormState>(FormState{"V", {}});
    // The account read is the one on the chart's current record; the view ends when that record's
    // account has no main record.
    if (!cont_read("", s->before)) return;
    load(s->before.values);
    Window form = build_form(s);
    H_BEGWINDOW(form);
    const int key = wait_in_view(form);
    H_ENDWINDOW(form);
    if (key != con::K_PGUP && key != con::K_PGDN) return;
    // Paging starts from the main record, so the skip leaves the whole current account behind.
    if (!next_account(t, s->before.stamps.front().recno, key == con::K_PGDN ? 1 : -1)) return;
  }
}

// Accounts with more than two unit records are refused, since the form holds only two units.
void edit() {
  auto s = std::make_shared<FormState>(FormState{"E", {}});
  if (!cont_read("", s->before)) return refuse("Cont inexistent!");
  if (std::string refusal = cont_units_refusal(s->before); !refusal.empty()) return refuse(refusal);
  load(s->before.values);
  if (!read_and_confirm(build_form(s))) return;
  // Nothing reaches the chart until the save is confirmed; every check under the lock happens
  // inside cont_save_edit.
  if (std::string refusal = cont_save_edit(s->before, gathered()); !refusal.empty()) refuse(refusal);
}

// A copy starts with every value of the current account, its symbol included. The symbol field
// starts unvalidated, so that symbol must be changed to one the account rule accepts.
void add(bool copy) {
  auto s = std::make_shared<FormState>(FormState{"A", {}});
  ChartAccount start;
  if (copy) {
    ChartRead from;
    if (!cont_read("", from)) return refuse("Cont inexistent!");
    if (std::string refusal = cont_units_refusal(from); !refusal.empty()) return refuse(refusal);
    start = from.values;
  }
  load(start);
  if (!read_and_confirm(build_form(s))) return;
  if (std::string refusal = cont_save_add(gathered()); !refusal.empty()) refuse(refusal);
}

}  // namespace

// If "cont" is not yet open, it is opened and recorded in save, and H_CLOSEALIAS closes it again
// on every path out.
bool CONT_EDIT(const std::string& op, const std::string& sub) {
  xb::Runtime::PrivateScope scope(rt());
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.current();
  xb::Value save = xb::Value::array();
  if (!acct::table("cont") && !H_USEALIAS("cont", save, "S")) {
    H_CLOSEALIAS({}, save);
    return false;
  }
  dbf::Table* t = acct::table("cont");
  (void)wa.select(wa.area_of("cont"));
  // The chart's order and the selected area are put back at the end, since the reads and paging
  // switch to order 1.
  const int order = t->order();
  const std::string letter = acct::upper(op);
  // An op other than V, E or A does nothing and still returns true.
  if (letter == "V") view(t);
  else if (letter == "E") edit();
  else if (letter == "A") add(acct::upper(sub) == "O");
  (void)t->set_order(order);
  H_CLOSEALIAS({}, save);
  (void)wa.select(area);
  return true;
}

}  // namespace vd
