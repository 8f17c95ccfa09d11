// The small windows of the field editor: the new code of a field and the
// pick list of fields.
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "platform/console/console.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "platform/console/keys.h"
#include "platform/xbase/text.h"
#include "userfiles/model/sal.h"
#include "ui/window/messages.h"
#include "userfiles/fields/fields.h"
#include "userfiles/fields/fields_form.h"
#include "userfiles/fields/fields_internal.h"

namespace vd::cmps {

namespace {

using xb::Value;



}  // namespace

// Each screen item is a four-element array of row, column, the block that yields its text and a
// trailing NIL; say() wraps fixed text in a constant block.
Value say_action(int row, int col, Value action) { return Value::array({Value::num(row), Value::num(col), std::move(action), Value()}); }
Value say(int row, int col, const std::string& text) { return say_action(row, col, constant_block(Value(text))); }

// The code's rest is kCodeWidth minus the prefix length, kept at no less than one character even
// when the prefix fills the code; each '!' makes the picture type capitals.
std::string code_rest_picture(const std::string& prefix) {
  return std::string(kCodeWidth - std::min(prefix.size(), kCodeWidth - 1), '!');
}

// Get/set block over the variable: a string argument stores prefix plus the rest padded to the
// width, and every call returns the part after the prefix's length, padded, or blanks when the
// variable is missing, not a string or no longer than the prefix.
Value code_rest_block(const std::string& var, const std::string& prefix) {
  const size_t width = code_rest_picture(prefix).size();
  return native_block([var, prefix, width](xb::Runtime& r, std::span<Value> a) {
    if (!a.empty() && a[0].is_string()) r.assign(var, Value(prefix + xb::text::padr(a[0].str(), width)));
    const Value* v = r.var(var);
    const std::string code = v && v->deref().is_string() ? v->deref().str() : prefix;
    return Value(xb::text::padr(code.size() > prefix.size() ? code.substr(prefix.size()) : "", width));
  });
}

// Returns the trimmed new code only when the read ends with .T.; the check block refuses a code
// that lacks the prefix, is the prefix alone, or already exists in cmps.
std::optional<std::string> ask_new_code(dbf::Table& t) {
  const std::string old_code = nl::trim(column_text(t, "COMP"));
  const std::string prefix = kind_prefix();
  // The private variable starts as the prefix plus four blanks, so the input opens with an empty
  // rest.
  nl::rt().make_private("CMPS_NEWCOD", Value(prefix + "    "));
  Value check = native_block([prefix](xb::Runtime&, std::span<Value>) {
    const std::string code = nl::trim(nl::var_text("CMPS_NEWCOD"));
    if (code.rfind(prefix, 0) != 0 || code.size() <= prefix.size()) return Value(H_VALID(false, "Cimp vid!"));
    std::string padded = code;
    // Codes are looked up as six characters, padded or cut, as VF_CMPS is given them here.
    padded.resize(6, ' ');
    // keeping() leaves cmps on its record and order, so the checked row is still current after the
    // lookup.
    const bool exists = nl::keeping(open_table("cmps"), [&] { return VF_CMPS(padded, nullptr, nullptr); });
    return Value(H_VALID(!exists, "Cod componenta existent !"));
  });
  xb::Array items{say(0, 2, "Cimpul: " + old_code + " --> " + column_text(t, "DENUM")),
                  say(2, 2, "Vechiul cod referit in formulele din descrierile de cimpuri,"),
                  say(3, 2, "formule de calcul si operatii/ferestre/liste, va fi inlocuit"),
                  say(4, 2, "cu cel nou."),
                  say(5, 2, "ATENTIE ! Operatie critica, in caz de incident restaurati !"),
                  say(7, 2, "Cod vechi: " + old_code),
                  say(8, 2, "Cod nou:"),
                  say(8, 13, prefix)};
  items.push_back(GETNEW(8, 13 + static_cast<int>(prefix.size()), code_rest_block("CMPS_NEWCOD", prefix), "CMPS_NEWCOD",
                         code_rest_picture(prefix), {}, check));
  const int cols = con::console().screen().max_col() + 1;
  // A 68-column window centred on the screen: on 80 columns it spans 6 to 73, clamped to the
  // screen on narrower ones.
  Window w = H_NEWGETWINDOW("", 5, std::max(0, cols / 2 - 34), 18, std::min(cols - 1, cols / 2 + 33),
                            Value("MODIFICARE COD CIMP"), {}, Value::array(std::move(items)));
  ShownWindow shown(w);
  const Value r = H_READ(w).deref();
  // Esc or any result that is not .T. gives nullopt, and the caller keeps the old code.
  if (!r.is_logical() || !r.logical()) return std::nullopt;
  return nl::trim(nl::var_text("CMPS_NEWCOD"));
}

bool HLP_CMPS(int top, int left, int bottom, const Value& enter, const std::string& prefix_in) {
  const std::string prefix = prefix_in.empty() ? kind_prefix() : nl::upper(nl::trim(prefix_in));
  const Value typed_value = typed_by_caller().deref();
  // An input that keeps the prefix holds only the rest of a code: the list
  // opens on the prefix and that rest, and types the rest alone.
  const bool rest_only = typed_value.is_string() && !typed_value.str().empty() &&
                         typed_value.str().size() + prefix.size() <= kCodeWidth;
  // With prefix "T_" and "08" typed, rest_only holds and the list seeks "T_08"; a full code is
  // used as typed.
  const std::string typed = typed_value.is_string() ? (rest_only ? prefix : "") + nl::rtrim(typed_value.str()) : "";
  nl::AreaRestore keep_area;
  AliasGuard open({"cmps"}, "R");
  dbf::Table* t = open.ok() ? open_table("cmps") : nullptr;
  if (!t) return false;
  nl::KeepOrder keep(t);
  (void)nl::areas().select(nl::areas().area_of("cmps"));
  (void)t->set_order(1);
  // Soft seek is switched on only for this seek, so a code with no exact match lands on the next
  // one, and the setting is restored at once.
  bool& soft = nl::rt().settings().softseek;
  const bool was_soft = soft;
  soft = true;
  (void)t->seek(Value(typed.rfind(prefix, 0) == 0 ? typed : prefix), true);
  soft = was_soft;
  // A seek past the last code leaves the list on the bottom record rather than at end of file.
  if (t->eof()) (void)t->go_bottom();
  // Both filter blocks let every row pass when no string filter text is given, and compare in
  // capitals.
  auto filter = [](bool (*fn)(const Value&, const std::string&)) {
    return native_block([fn](xb::Runtime&, std::span<Value> a) {
      if (a.size() < 2 || !a[1].is_string()) return Value(true);
      return Value(fn(a[0].is_string() ? Value(nl::upper(a[0].str())) : a[0], nl::upper(a[1].str())));
    });
  };
  // The prefix bounds the list; its column is shown only when asked for.
  xb::Array cols{H_NEWFCOLUMN(Value("Fisier"), sal::BLDCB("PADR(LEFT(COMP,2),6)"), {}, Value(prefix_in.empty() ? "N" : "L"),
                              filter(H_FEQNE), Value(prefix)),
                 H_NEWFCOLUMN(Value(" Cimp "), sal::BLDCB("COMP"), {}, {}, filter(H_FEQNE), {}, Value::num(1)),
                 H_NEWFCOLUMN(Value(xb::text::padr("Denumire", 30)), sal::BLDCB("DENUM"), {}, {}, filter(H_FNAME)),
                 H_NEWFCOLUMN(Value("T"), sal::BLDCB("TIP")),
                 H_NEWFCOLUMN(Value("Ds"), sal::BLDCB("IIF(DESCH,'D ','N ')"))};
  // The bottom is pushed to at least six rows below the top, so the list always has room.
  Window w = H_NEWFILEWINDOW("", top, left, std::max(bottom, top + 6), std::nullopt, Value("Cimpuri / " + list_name()),
                             Value("HELP"), Value::array(std::move(cols)),
                             Value::array({Value("cmps"), Value::num(2), Value::num(1), Value::num(1)}));
  kind::set_exit_key(w, con::K_ENTER, "Enter      - Revenire cu selectie", Value(true));
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire fara selectie", Value(false));
  const Value r = H_POPUPWINDOW(w).deref();
  // Esc, or Enter with no record under the browse, returns false and types nothing.
  if (!r.is_logical() || !r.logical() || browse_recno(w) == 0) return false;
  (void)t->go_to(browse_recno(w));
  std::string code = nl::trim(column_text(*t, "COMP"));
  // When the input holds only the rest of a code, the prefix is cut from the pick so that it fits
  // that input.
  if (rest_only && code.rfind(prefix, 0) == 0) code.erase(0, prefix.size());
  // NIL types the code plainly; .F. over what was typed; .T. with an Enter.
  xb::Array keys;
  if (!enter.is_nil()) keys.push_back(Value::num(con::K_CTRL_Y));
  keys.push_back(Value(code));
  // Enter is queued only for .T., and not when fills_active_input reports that the code fills the
  // active input.
  if (enter.is_logical() && enter.logical() && !fills_active_input(code)) keys.push_back(Value::num(con::K_ENTER));
  H_KEYBOARD(Value::array(std::move(keys)));
  return true;
}

}  // namespace vd::cmps
