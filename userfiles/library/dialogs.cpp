// The screens of the library: the one-value dialog of formulas and the
// formula help menu, whose pick lists type their choice into the formula
// being written.
#include "documents/accounts/account.h"
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "output/view/editor.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "framework/data/tables.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "ui/window/menu.h"
#include "ui/window/window.h"
#include "userfiles/library/library.h"
#include "userfiles/library/library_script.h"
#include "userfiles/model/sal.h"

namespace vd::lib {

namespace {

using xb::Args;

bool text_or_nil(const Value& v) { return v.is_nil() || v.is_string(); }

// Nil or blank text is accepted. Other text is accepted only when rt().check returns false for it.
bool compiles(const Value& v) {
  return v.is_nil() || (v.is_string() && (nl::trim(v.str()).empty() || !nl::rt().check(v.str())));
}

// Runs the text each time the block runs ("" gives .T.).
Value text_block(const std::string& text) {
  // A blank text returns .T. without being evaluated, and ".T." is also the script text the block
  // shows for it.
  return native_block([text](xb::Runtime& rt, std::span<Value>) {
    return nl::trim(text).empty() ? Value(true) : rt.eval(text);
  }, "{|| " + (nl::trim(text).empty() ? std::string(".T.") : text) + "}");
}

// The label is cut to 20 characters. The value shows in at most 50 columns and scrolls inside them
// when it is longer.
constexpr int kLabelRoom = 20;
constexpr int kValueRoom = 50;

// The arguments are the value by reference, the window title, the field label, a help formula and
// a validation formula. Wrong types stop with fail before any window opens. The result is true
// only when the window closes with a logical true.
Value sal_gparam(Args& a) {
  if (!text_or_nil(a[2])) fail("parametru titlu, functia: sal_GParam()");
  if (!text_or_nil(a[3])) fail("parametru titlu cimp, functia: sal_GParam()");
  if (!compiles(a[4])) fail("parametru formula ajutor, functia: sal_GParam()");
  if (!compiles(a[5])) fail("parametru formula validare, functia: sal_GParam()");
  xb::Runtime& rt = nl::rt();
  // SPARAM lives only in this private scope, so the get's variable does not outlast the dialog.
  const xb::Runtime::PrivateScope scope(rt);
  // With no starting text, 50 blanks set both the value and the field's length.
  const Value start = a[1].is_string() ? a[1] : Value(std::string(kValueRoom, ' '));
  rt.make_private("SPARAM", start);
  const std::string title = a[2].is_string() ? nl::rtrim(a[2].str()) : "";
  const std::string label = a[3].is_string() ? a[3].str().substr(0, kLabelRoom) : "";
  const int length = static_cast<int>(start.str().size());
  // For example, title "Cod" (3), label "Nume" (4) and a 50-character value give max(3 + 4, 4 + 6
  // + 50) = 60 columns.
  const int width = std::max(static_cast<int>(title.size()) + 4,
                             static_cast<int>(label.size()) + 6 + std::min(length, kValueRoom));
  const int height = title.empty() ? 5 : 7;
  const int top = H_WTOP(height), left = H_WLEFT(width);
  // A get/set block over SPARAM: a non-nil argument assigns the value, and the block always
  // returns the current value.
  const Value block = native_block([](xb::Runtime& r, std::span<Value> v) {
    if (!v.empty() && !v[0].is_nil()) r.assign("SPARAM", v[0]);
    return r.var("SPARAM")->deref();
  });
  const Value help = a[4].is_string() && !nl::trim(a[4].str()).empty() ? text_block(a[4].str()) : Value();
  const std::string picture = length > kValueRoom ? "@S" + std::to_string(kValueRoom) : "";
  // The label stands at column 1 with its colon taking one more column, so the value starts after
  // one blank.
  const int col = static_cast<int>(label.size()) + 3;
  Value items = Value::array({Value::array({Value::num(1), Value::num(1), constant_block(Value(label + ":")), Value()}),
                              GETNEW(1, col, block, "sParam", picture, {}, text_block(a.str(5, "")), "", help)});
  const Window w = H_NEWGETWINDOW("O", top, left, top + height - 1, left + width - 1,
                                  title.empty() ? Value() : Value(title), Value(std::string("GET")), items);
  const Value r = H_POPUPWINDOW(w).deref();
  const Value got = rt.var("SPARAM")->deref();
  // The text is handed back with its trailing blanks cut, so the padding of the start value does
  // not come back.
  a.set_ref(1, got.is_string() ? Value(nl::rtrim(got.str())) : got);
  return Value(r.is_logical() && r.logical());
}

// --- The formula help menu ---------------------------------------------------------

struct Choice {
  std::string text;
  // Runs the menu entry's action once the entry is chosen.
  std::function<void()> run;
};

// A pull-down of texts under a title; the chosen one (1-based), 0 after Esc.
int pull_down(Coord top, Coord left, const std::string& title, const std::vector<std::string>& texts,
              const std::string& enter_help) {
  xb::Array cmds;
  for (const std::string& t : texts) cmds.push_back(H_NEWPCMD(t));
  Window p = H_NEWPULLDOWN("", top, left, std::nullopt, Value(title), Value("HELP"), Value::array(std::move(cmds)));
  kind::set_exit_key(p, con::K_ENTER, enter_help, Value(true));
  const Value r = H_POPUPWINDOW(p).deref();
  // Any exit other than a logical true, Esc included, gives 0.
  return r.is_logical() && r.logical() ? pulldown_choice(p) : 0;
}

// The current kind's rows of cmps as (code, name): its descriptions while
// its own table is not open (the field editor works on them alone).
std::vector<std::pair<std::string, std::string>> described_fields() {
  std::vector<std::pair<std::string, std::string>> out;
  const std::optional<sal::Kind> k = sal::current_kind();
  if (!k || k->prefix.empty()) return out;
  const Value save = Value::array();
  // Whether or not cmps opens, H_CLOSEALIAS restores the saved alias state.
  if (H_USEALIAS("cmps", save, "RS")) {
    dbf::Table* t = nl::areas().table(nl::areas().area_of("cmps"));
    nl::keeping(t, [&] {
      (void)t->set_order(1);
      // The scan stops at the first code without the kind's prefix, at a failing seek or skip, or
      // at the end of the table. Deleted rows are passed over.
      for (dbf::Status st = t->seek(Value(k->prefix), true); st.ok() && !t->eof(); st = t->skip(1)) {
        Value code, name;
        (void)t->get("COMP", &code), (void)t->get("DENUM", &name);
        if (!code.is_string() || code.str().rfind(k->prefix, 0) != 0) break;
        if (!t->deleted()) out.emplace_back(code.str(), name.is_string() ? nl::rtrim(name.str()) : "");
      }
      return 0;
    });
  }
  H_CLOSEALIAS({}, save);
  return out;
}

// The code of the chosen field, followed by a blank, typed where the
// cursor is.
void pick_field(Coord top, Coord left, bool every_kind) {
  std::vector<std::string> codes, texts;
  // A kind whose table is not open gives its rows of cmps instead.
  auto add = [&] {
    const size_t before = codes.size();
    for (const sal::Field& f : sal::fields()) {
      codes.push_back(f.trimmed_code());
      texts.push_back(f.code + " " + nl::rtrim(f.name.empty() ? f.label : f.name));
    }
    // The rows of cmps are used only when the kind's loaded fields added nothing.
    if (codes.size() > before) return;
    for (const auto& [code, name] : described_fields()) {
      codes.push_back(nl::trim(code));
      texts.push_back(code + " " + name);
    }
  };
  if (every_kind) {
    // KeepXFile stays alive while the loop calls X_SETFIS for each kind that has a prefix and a
    // positive result.
    const sal::KeepXFile keep;
    for (const sal::Kind& k : sal::all_kinds())
      if (!k.prefix.empty() && sal::X_SETFIS(k.position) > 0) add();
  } else {
    add();
  }
  // When there is nothing to pick, the user hears a beep and nothing is typed.
  if (texts.empty()) {
    (void)H_BEEPKEY();
    return;
  }
  const int i = pull_down(top, left, "Cimpuri", texts, "Enter       - Selectare cimp");
  // The choice is 1-based, so choice 1 types the first code followed by a blank.
  if (i > 0) H_KEYBOARD(Value::array({Value(codes[static_cast<size_t>(i) - 1] + " ")}));
}

void call_if_registered(const char* name, std::vector<Value> args) {
  // A helper function that is not registered gives a beep instead of a call.
  if (nl::registered(name)) (void)nl::call_named(name, std::move(args));
  else (void)H_BEEPKEY();
}

std::string terms_title() {
  const std::optional<sal::Kind> k = sal::kind_at(sal::SAL_FINDEX("N8"));
  if (k && !nl::trim(k->list_name).empty()) return nl::trim(k->list_name);
  // When the N8 kind has no list name, the catalog's user name for "n8" is used.
  return nl::trim(catalog_user_name(catalog_entry("n8")));
}

std::vector<Choice> menu_of(const std::string& options, Coord top, Coord left) {
  // The coordinates are captured by value because the actions run after menu_of has returned.
  const Value t = top ? Value::num(*top) : Value(), l = left ? Value::num(*left) : Value();
  const bool every_kind = options.find('t') != std::string::npos;
  std::vector<Choice> out;
  // Entries follow the order of the option letters. Unknown letters add nothing, and a repeated
  // letter adds its entry again. "t" adds no entry and only widens the field pick to every kind.
  for (char o : options) {
    switch (o) {
      case 'n':
        if (sal::SAL_FINDEX("N8") > 0)
          out.push_back({terms_title(), [=] { call_if_registered("HLP_N8", {t, l, Value(), Value(false)}); }});
        break;
      case 'c': out.push_back({"Cimpuri", [=] { pick_field(top, left, every_kind); }}); break;
      case 'f':
        out.push_back({"Constante/functii - utilizator", [=] { call_if_registered("HLP_CF", {t, l, Value(), Value(true)}); }});
        break;
      case 'p':
        if (catalog_entry("cont") > 0 && VPLAXVER())
          out.push_back({"Plan de cont", [=] { call_if_registered("HLP_CONT", {t, l, Value(), Value()}); }});
        break;
      case 'a':
        out.push_back({"                  - predefinite", [] {
                         const std::string file = catalog_path(catalog_entry("cmps")) + "FORMULE.HLP";
                         (void)H_VIEWFILE(file, "Constante/functii predefinite (FORMULE.HLP)", 120, 0, "");
                       }});
        break;
      default: break;
    }
  }
  return out;
}

// What a pick list typed goes in where the cursor stands and pushes the
// rest of the formula on, whatever the insert mode: a term picked in the
// middle of a formula must not write over what follows it.
void type_inserting() {
  con::Console& c = con::console();
  // Nothing changes when insert mode is already on or nothing was typed.
  if (insert_mode() || c.typeahead_size() == 0) return;
  std::vector<int> typed;
  while (c.typeahead_size() > 0) typed.push_back(c.inkey(con::Wait::none()));
  // The typed keys are put back between two Ins presses, turning insert on for them and off again:
  // "A1 " becomes Ins, 'A', '1', ' ', Ins.
  c.stuff(con::K_INS);
  for (int k : typed) c.stuff(k);
  c.stuff(con::K_INS);
}

Coord coord(const Value& v) { return v.is_number() ? Coord(xb::to_int(v.n())) : Coord(); }

// The arguments are the top, the left and the option letters. The result is always true, even
// after Esc or with an empty menu.
Value hlp_formule(Args& a) {
  const Coord top = coord(a[1]), left = coord(a[2]);
  const std::vector<Choice> choices = menu_of(a.str(3, ""), top, left);
  if (choices.empty()) return Value(true);
  std::vector<std::string> texts;
  for (const Choice& c : choices) texts.push_back(c.text);
  const int i = pull_down(top, left, "Ajutor formule", texts, "Enter       - Executare operatie");
  if (i > 0) choices[static_cast<size_t>(i) - 1].run();
  // Runs even when nothing was chosen; with no keys waiting it returns at once.
  type_inserting();
  return Value(true);
}

const xb::FunctionEntry kFunctions[] = {{"SAL_GPARAM", sal_gparam}, {"HLP_FORMULE", hlp_formule}};

}  // namespace

XB_REGISTRATION void register_dialogs(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd::lib
