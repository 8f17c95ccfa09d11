// The record operations of constants and functions: the header forms by
// kind, view, edit, add and delete (a function goes with its intervals).
#include <algorithm>

#include "framework/data/update.h"
#include "framework/data/disk_status.h"
#include "framework/session/access.h"
#include "framework/data/catalog.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "reference/dict/dict.h"
#include "reference/dict/dict_internal.h"
#include "reference/rates/legal.h"
#include "reference/rates/legal_internal.h"
#include "reference/partners/part_internal.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/messages.h"

namespace vd::legal {

namespace {

using xb::Value;

xb::Runtime& rt() { return xb::Runtime::current(); }

// The kinds "F", "I" and "P" are functions and own interval rows in funi. The other kinds hold a
// single value in the header.
bool is_function(const std::string& kind) { return kind == "F" || kind == "I" || kind == "P"; }

// The buffered code padded to 12, the width used for cf lookups and as the prefix of funi keys.
std::string code12() { return part::pad(var_text("CF_COD"), 12); }

// The rubric a "D" constant names, when it is one of this application's.
std::optional<Rubric> own_rubric(const std::string& code) {
  std::optional<Rubric> r = dict_rubric(code);
  // A rubric found in the dictionary counts only when its apps text contains this application's
  // code. Otherwise the result is empty, as if the rubric did not exist.
  if (r && r->apps.find(dict_app_code()) == std::string::npos) return std::nullopt;
  return r;
}

// A blank code is refused. For "D" the code must be an own rubric at most 15 wide, so its term
// fits VALCOD. On add, a code already in cf is refused. For a valid "D" code, the buffered term is
// reshaped. With width 4 and codes set, " ab " trims to "ab", pads to "ab  ", becomes "AB  ", then
// is padded to 15. The value field's picture is switched to "@!" or none to match.
Value code_post(const std::string& op, const std::string& kind) {
  return native_block([op, kind](xb::Runtime&, std::span<Value> a) {
    std::string code = !a.empty() && a[0].is_string() ? a[0].str() : "";
    if (part::trim(code).empty()) return Value(H_VALID(false, "Cod vid !"));
    if (kind == "D") {
      std::optional<Rubric> r = own_rubric(code);
      if (!r) return Value(H_VALID(false, "Rubrica inexistenta !"));
      if (r->width > 15) return Value(H_VALID(false, "Latime termen asociat > 15 !"));
    }
    if (op == "A" && VF_CF(Value(part::pad(code, 12)))) return Value(H_VALID(false, "Constanta/functie EXISTENTA !"));
    if (kind == "D") {
      // The rubric is looked up again for the same code; a missing one was already refused above.
      std::optional<Rubric> r = own_rubric(code);
      std::string value = part::pad(part::trim(var_text("CF_VALCOD")), static_cast<size_t>(r->width));
      if (r->codes)
        for (char& c : value) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      rt().assign("CF_VALCOD", Value(part::pad(value, 15)));
      const Value* get = rt().var("GETN_VALCOD");
      // The picture is written only when GETN_VALCOD holds an array long enough to have the
      // G_PICTURE slot. That slot is 1-based, hence the -1.
      if (get && get->deref().is_array() && get->deref().arr().size() >= G_PICTURE)
        get->deref().arr()[G_PICTURE - 1] = Value(r->codes ? "@!" : "");
    }
    return Value(true);
  });
}

// The term's trimmed length may not exceed the rubric width.
Value term_post() {
  return native_block([](xb::Runtime&, std::span<Value> a) {
    std::string value = !a.empty() && a[0].is_string() ? a[0].str() : "";
    std::optional<Rubric> r = own_rubric(var_text("CF_COD"));
    if (!r) return Value(H_VALID(false, "Rubrica inexistenta !"));
    if (part::trim(value).size() > static_cast<size_t>(r->width))
      return Value(H_VALID(false, "Lungime termen > " + std::to_string(r->width)));
    // The dictionary key is the code padded to 12 followed by the first width characters of the
    // value. For width 3, code "JUD" and value "AB ", the key is "JUD", nine spaces, then "AB ".
    std::string key = part::pad(var_text("CF_COD"), 12) + value.substr(0, static_cast<size_t>(r->width));
    return Value(H_VALID(VF_DICT(key), "Termen inexistent !"));
  });
}

// F1 on a "D" code lists only dictionary rows whose TIP contains this application's code, the same
// rule own_rubric applies.
Value rubric_f1() {
  return native_block([](xb::Runtime&, std::span<Value>) {
    std::string app = dict_app_code();
    Value own = native_block([app](xb::Runtime&, std::span<Value>) {
      return Value(part::field_text("dict", "TIP").find(app) != std::string::npos);
    });
    return Value(HLP_DICTR(5, {}, 19, false, own));
  });
}

// F1 on a "D" term opens the dictionary help on the rubric in CF_COD. The block handed over
// returns its first argument unchanged, or "" when called without one.
Value term_f1() {
  return native_block([](xb::Runtime&, std::span<Value>) {
    Value block = native_block([](xb::Runtime&, std::span<Value> a) { return a.empty() ? Value("") : a[0]; });
    return Value(HELP_DICT(Value::array({Value::num(5), Value(), Value::num(19), block, Value(var_text("CF_COD")),
                                         Value(), Value(true)})));
  });
}

// Each key ends H_READ with a letter: "S" to save and finish, "T" to save and move to the interval
// window. read_header acts on these letters.
void exit_keys(const Window& w) {
  kind::set_exit_key(w, con::K_ENTER, "Enter      - Terminare (numai pe ultimul cimp)", Value("S"));
  kind::set_exit_key(w, con::K_CTRL_LETTER + 23, "Ctrl W     - Terminare", Value("S"));
  kind::set_exit_key(w, con::K_TAB, "Tab        - Salt la fereastra de intervale", Value("T"));
  kind::set_exit_key(w, con::K_SH_TAB, "Shift Tab  - Salt la fereastra de intervale", Value("T"));
}

}  // namespace

// The form is built from the private CF_ variables. Functions get a full-width window with the
// argument and value meanings. Constants get a centred 68x13 window whose value field depends on
// the kind: VALOARE with the catalogue picture for "C", VALCOD for the others. For "D", VALCOD
// gets the term check and F1.
Window cf_gets(const std::string& op, bool) {
  const std::string kind = var_text("CF_TIP");
  const bool editing = op == "A" || op == "E";
  const int cols = con::console().screen().cols(), rows = con::console().screen().rows();
  xb::Array items;
  std::vector<Value> fields;
  auto add = [&](int row, const std::string& label, Value f) {
    items.push_back(say(row, 1, label));
    items.push_back(f);
    fields.push_back(f);
  };
  const bool fn = is_function(kind);
  const int gap = fn ? 1 : 2;  // a constant's window has room for a blank line under the code
  Value code = field(1, 6, "CF_COD", kind == "D" ? "" : "@!", code_post(op, kind), kind == "D" ? rubric_f1() : Value());
  add(1, "Cod:", code);
  Value name = field(1 + gap, 11, "CF_DENUMIRE", "", native_block([](xb::Runtime&, std::span<Value>) {
                       return Value(H_VALNAME());
                     }));
  add(1 + gap, "Denumire:", name);
  add(2 + gap, "Temei legal:", field(2 + gap, 14, "CF_TLEG", ""));
  if (fn) {
    add(4, "Ce reprezinta argumentul ?", field(4, 28, "CF_RARG", ""));
    add(5, "Ce reprezinta valoarea ?", field(5, 26, "CF_RVAL", ""));
  } else {
    add(5, "Ce reprezinta valoarea ?", field(5, 26, "CF_RVAL", ""));
    if (kind == "C")
      add(7, "Valoare:", field(7, 10, "CF_VALOARE", CF_FUNI_PICT(catalog_entry("cf"), "VALOARE")));
    else
      add(7, "Valoare:", field(7, 10, "CF_VALCOD", kind == "D" ? "" : "@!", kind == "D" ? term_post() : Value(),
                               kind == "D" ? term_f1() : Value()));
  }
  // All fields start validated when editing and locked otherwise. Then the code is opened,
  // unvalidated, only on add, and the name is marked not validated on add.
  for (const Value& f : fields) set_status(f, editing ? kValidated : kLocked);
  set_status(code, op == "A" ? kNotValidated : kLocked);
  if (op == "A") set_status(name, kNotValidated);
  std::string title = form_operation_word(op);
  // The title is the operation word followed by the kind's name in upper case.
  for (char c : CF_NUME(kind)) title += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  Window w;
  if (fn) {
    w = H_NEWGETWINDOW("", 1, 0, 10, cols - 1, Value(title), {}, Value::array(std::move(items)));
  } else {
    // On an 80x25 screen, top is (25-13)/2 = 6 and left is (80-68)/2 = 6. std::max keeps both at 0
    // on smaller screens.
    const int top = std::max(0, (rows - 13) / 2), left = std::max(0, (cols - 68) / 2);
    w = H_NEWGETWINDOW("", top, left, top + 12, left + 67, Value(title), {}, Value::array(std::move(items)));
  }
  if (editing) exit_keys(w);
  return w;
}

namespace {

// The header form read; "S" saved and done, "T" saved and on to the
// intervals, "" abandoned.
std::string read_header(const std::string& op) {
  // The form is read and closed before saving, so the save runs with the window gone.
  Window form = cf_gets(op, true);
  H_BEGWINDOW(form);
  Value r = H_READ(form).deref();
  H_ENDWINDOW(form);
  // A logical true from H_READ counts as "S". Any other non-string counts as abandoned.
  std::string how = r.is_string() ? r.str() : r.is_logical() && r.logical() ? "S" : "";
  if (how.empty()) return "";
  // The add is given VF_CF on the 12-wide code as its check. The edit is given CF_NB_UPD. A failed
  // save turns the result into "", so callers treat it as abandoned.
  bool saved = op == "A" ? save_add("cf", [] { return VF_CF(Value(code12())); }, cf_write)
                         : save_edit("cf", "CF_NB_UPD", cf_write);
  return saved ? how : "";
}

// The function's header and its interval window, in turns.
void function_turns(const std::string& op, bool add_interval_first) {
  // The loop alternates between the interval window and the header while each is left with "T".
  // Any other exit from either ends it. With add_interval_first, the interval add form opens once
  // before the first list. For "V" the header is never re-read, so the loop ends after it.
  std::string code = code12(), kind = var_text("CF_TIP");
  bool intervals = add_interval_first;
  for (;;) {
    if (intervals) {
      if (add_interval_first) funi_operation("A", "r", code, kind);
      add_interval_first = false;
      Window list = funi_wfile(code, op);
      Value r = H_POPUPWINDOW(list).deref();
      if (!(r.is_string() && r.str() == "T")) return;
    }
    (void)select("cf");
    // The interval window leaves funi selected, so cf is selected again before cf_read reloads the
    // header buffer.
    cf_read();
    std::string r = op == "V" ? "" : read_header("E");
    if (r != "T") return;
    intervals = true;
  }
}

// The Scope gives an operation a private X_OPER and one empty private CF_<field> per cf field. All
// of these are released when the Scope is destroyed.
class Scope {
 public:
  explicit Scope(const std::string& op) : scope_(rt()) {
    rt().make_private("X_OPER", Value(op));
    if (dbf::Table* t = select("cf"))
      for (const dbf::Field& f : t->fields()) rt().make_private("CF_" + f.name, Value());
  }

 private:
  xb::Runtime::PrivateScope scope_;
};

}  // namespace

// cf_view returns false only when cf is not open; a refused access still returns true. A
// function's header stays on screen while its interval list runs in view mode, where F10 opens
// calculations. A constant's form waits for one key, with the H_MESANYKEY text as help.
bool cf_view(const Window&) {
  if (!select("cf")) return false;
  Scope s("V");
  if (!X_ACCESTEST("V")) return true;
  cf_read();
  if (is_function(var_text("CF_TIP"))) {
    Window form = cf_gets("V", true);
    H_BEGWINDOW(form);
    Window list = funi_wfile(code12(), "V");
    (void)H_POPUPWINDOW(list);
    H_ENDWINDOW(form);
    return true;
  }
  Window form = cf_gets("V", false);
  H_BEGWINDOW(form);
  const Value* any = rt().var("H_MESANYKEY");
  H_MESHLP(any && any->deref().is_string() ? any->deref().str() : "");
  (void)H_INKEY(0);
  H_ENDWINDOW(form);
  return true;
}

// cf_edit goes on to the interval turns only when the header was saved with "T" and the record is
// a function. It returns true when the header was saved, or when access was refused.
bool cf_edit() {
  if (!select("cf")) return false;
  Scope s("E");
  if (!X_ACCESTEST("E")) return true;
  cf_read();
  std::string r = read_header("E");
  if (r == "T" && is_function(var_text("CF_TIP"))) {
    xb::Runtime::current().assign("X_OPER", Value("E"));
    function_turns("E", false);
  }
  return !r.empty();
}

bool cf_add(const std::string& kind) {
  dbf::Table* t = select("cf");
  if (!t) return false;
  Scope s("A");
  if (!X_ACCESTEST("A")) return true;
  uint32_t before = t->recno();
  cf_init(kind);
  std::string r = read_header("A");
  if (r.empty()) {
    (void)t->go_to(before);
    return false;
  }
  if (is_function(kind)) {
    // After a function's header is saved by either exit key, the interval add form opens at once.
    // The turns then continue as an edit.
    rt().assign("X_OPER", Value("E"));
    function_turns("E", true);
  }
  return true;
}

// Deletion is asked with default "N", and a no returns false before anything is locked.
bool cf_delete() {
  dbf::Table* t = select("cf");
  if (!t) return false;
  Scope s("D");
  if (!X_ACCESTEST("D")) return true;
  cf_read();
  Window form = cf_gets("D", false);
  H_BEGWINDOW(form);
  bool yes = ask("Stergeti ? [D,N] : ", "N");
  H_ENDWINDOW(form);
  if (!yes) return false;
  uint32_t recno = t->recno();
  // One journaled update, begun before the locks: the function's rows and
  // its header go together or not at all.
  Update update("STERGERE");
  if (!lock_in_update("cf", recno, update)) return false;
  (void)t->go_to(recno);
  // Deletion goes on only when the record is not already deleted and its NB_UPD still equals the
  // counter read into CF_NB_UPD.
  bool same = !t->deleted() && static_cast<int>(part::field_number("cf", "NB_UPD")) == static_cast<int>(var_number("CF_NB_UPD"));
  bool done = false;
  if (same) {
    LogLock log;
    // Only a function takes the funi file lock. For other kinds f stays null and the rows part is
    // skipped.
    dbf::Table* f = is_function(var_text("CF_TIP")) ? select("funi") : nullptr;
    bool intervals_locked = !f || H_FILLOCK();
    if (log.ok() && intervals_locked) {
      (void)select("cf");
      (void)t->go_to(recno);
      done = H_LOG("<");
      if (f && done) {
        (void)select("funi");
        // The loop starts at the first funi row with this code and marks rows deleted until the
        // code changes, the file ends or a disk step fails.
        done = vd::nl::disk_ok(f->seek(Value(code12()), false));
        while (done && !f->eof() && part::field_text("funi", "COD") == code12()) {
          done = vd::nl::disk_ok(f->mark_deleted());
          if (done) done = vd::nl::disk_ok(f->skip(1));
        }
        // The commit sits left of && so it runs even after a failure; the same order holds for the
        // header commit and the closing log mark.
        done = vd::nl::disk_committed(*f) && done;
      }
      (void)select("cf");
      (void)t->go_to(recno);
      done = done && vd::nl::disk_ok(t->mark_deleted());
      done = vd::nl::disk_committed(*t) && done;
      done = H_LOG(">") && done;
    }
    if (f) {
      // The update ends before the locks go.
      done = finish_release("funi", update, done) && done;
    }
  }
  // cf is finished and released in every case. When the record had changed, nothing was written
  // and true is passed, yet the result stays false because done was never set.
  done = finish_release("cf", update, !same || done) && done;
  if (!same) refuse("Modificari de alt Utilizator. STERGERE ABANDONATA !");
  return done;
}

}  // namespace vd::legal
