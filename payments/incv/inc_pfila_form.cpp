// The form "Listare selectiva - Fila utilizator": the template's model and
// the first and last sheets, each sheet with its date beside it; F1 on a
// sheet lists the journal's sheets.
#include <algorithm>
#include <memory>
#include <vector>

#include "documents/tdoc/tdoc.h"
#include "payments/inc/inc.h"
#include "payments/inc/inc_internal.h"
#include "payments/incv/inc_pfila_internal.h"
#include "platform/console/console.h"
#include "platform/xbase/text.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/window/window.h"

namespace vd::incpfila {

namespace {

using xb::Value;

// Window size, and the column where the "FILA " label and both sheet fields start.
constexpr int kHeight = 8, kWidth = 64;
constexpr int kSheetColumn = 17;

// Shared through shared_ptr by every block of the form. The fields read and write model, first and
// last directly.
struct State {
  Choice choice;
  Value model, first, last;  // the fields' values
  // Kept so that a valid first sheet can revalidate the last sheet.
  Value first_field, last_field;
  std::vector<Value> shown;  // the name and the dates, redisplayed as the fields change
  std::string type_name;
  int top = 0, left = 0;
};

// A get/set block. A non-nil argument assigns, and the current value is returned either way. The
// member pointer lets one helper serve all three fields.
Value bind(std::shared_ptr<State> s, Value State::*cell) {
  return native_block([s, cell](xb::Runtime&, std::span<Value> a) {
    if (!a.empty() && !a[0].is_nil()) (*s).*cell = a[0];
    return (*s).*cell;
  });
}

// A fixed label in the form's item shape {row, column, block, nil}.
Value say(int row, int col, const std::string& text) {
  return Value::array({Value::num(row), Value::num(col), constant_block(Value(text)), Value()});
}

// The text is recomputed by fn each time the item is drawn, so X_REFRESH shows current values.
Value display(int row, int col, std::function<std::string()> fn) {
  return Value::array({Value::num(row), Value::num(col),
                       native_block([fn](xb::Runtime&, std::span<Value>) { return Value(fn()); }), Value()});
}

std::string text_of(const Value& v) { return v.is_string() ? v.str() : std::string(); }

// The model is padded to one character after "FILA ", which makes the key the same as the template
// type key the print uses.
std::string type_key(const State& s) { return s.choice.journal + "FILA " + inc::pad(text_of(s.model), 1); }

// A blank model is refused before any lookup. Otherwise type_name is set or cleared from the
// lookup, and the displays are refreshed even when the check fails.
Value model_check(std::shared_ptr<State> s) {
  return native_block([s](xb::Runtime&, std::span<Value>) {
    if (xb::text::trim(text_of(s->model)).empty()) return Value(H_VALID(false, "Cod model absent !"));
    std::string name;
    const bool found = SR_TDOC(type_key(*s), &name);
    s->type_name = found ? name : "";
    const bool ok = H_VALID(found, "Tip document INEXISTENT !");
    X_REFRESH(s->shown);
    return Value(ok);
  });
}

// The refusal of a sheet ("" none).
std::string sheet_refusal(const State& s, bool last) {
  const std::string sheet = text_of(last ? s.last : s.first);
  if (!sheet_exists(inc::table(), s.choice.journal, sheet)) return "Fila inexistenta!";
  // Both sheets are padded to width 6 before the string comparison, so the order is compared on
  // equal lengths.
  if (last && inc::pad(text_of(s.first), 6) > inc::pad(sheet, 6)) return "Fila de la nu este <= Fila pana la!";
  return "";
}

// After a valid first sheet the last field is revalidated, so a first sheet beyond the last is
// caught at once.
Value sheet_check(std::shared_ptr<State> s, bool last) {
  return native_block([s, last](xb::Runtime&, std::span<Value>) {
    const std::string refusal = sheet_refusal(*s, last);
    const bool ok = H_VALID(refusal.empty(), refusal);
    X_REFRESH(s->shown);
    if (ok && !last) X_REVALID({s->last_field});
    return Value(ok);
  });
}

// F1: the journal's sheets below the form, their window kept above the
// message line.
Value sheet_help(std::shared_ptr<State> s) {
  return native_block([s](xb::Runtime&, std::span<Value>) {
    // The list's bottom is capped one row above the screen's last row, so at most rows top+2 to
    // top+16 are used.
    const int bottom = std::min(s->top + 16, con::console().screen().max_row() - 1);
    return Value(HLP_INC(s->top + 2, s->left + 10, bottom, s->choice.journal));
  });
}

std::string date_of(const Value& sheet, const std::string& journal) {
  return xb::text::padr("/ " + sheet_date_text(inc::table(), journal, text_of(sheet)), 14);
}

// The sheet fields are stored in State before the array is built, because sheet_check of the first
// sheet needs last_field.
Value items(std::shared_ptr<State> s) {
  s->first_field = GETNEW(2, kSheetColumn, bind(s, &State::first), "GETN_FILA1", "@!", {}, sheet_check(s, false),
                          "", sheet_help(s));
  s->last_field = GETNEW(3, kSheetColumn, bind(s, &State::last), "GETN_FILA2", "@!", {}, sheet_check(s, true), "",
                         sheet_help(s));
  // Padded to 34, so a shorter or cleared type name erases the old one.
  s->shown = {display(1, 26, [s] { return xb::text::padr(s->type_name.empty() ? "" : "--> " + s->type_name, 34); }),
              display(2, 25, [s] { return date_of(s->first, s->choice.journal); }),
              display(3, 25, [s] { return date_of(s->last, s->choice.journal); })};
  return Value::array({say(1, 2, "Tip document :"), say(1, kSheetColumn, "FILA "),
                       GETNEW(1, 23, bind(s, &State::model), "GETN_MODEL", "@!", {}, model_check(s)), s->shown[0],
                       say(2, 2, "Fila: de la  :"), s->first_field, s->shown[1], say(3, 2, "      pana la:"),
                       s->last_field, s->shown[2]});
}

}  // namespace

// Seeds the fields with the proposals padded to their widths and opens a window placed from its
// size. On accept it copies the padded values back into c.
bool ask_sheets(Choice& c) {
  auto s = std::make_shared<State>();
  s->choice = c;
  s->model = Value(inc::pad(c.model, 1));
  s->first = Value(inc::pad(c.first, inc::kSheetWidth));
  s->last = Value(inc::pad(c.last, inc::kSheetWidth));
  (void)SR_TDOC(type_key(*s), &s->type_name);
  s->top = H_WTOP(kHeight);
  s->left = H_WLEFT(kWidth);
  Window w = H_NEWGETWINDOW("", s->top, s->left, s->top + kHeight - 1, s->left + kWidth - 1,
                            Value("Listare selectiva - Fila utilizator"), {}, items(s));
  H_BEGWINDOW(w);
  const Value r = H_READ(w).deref();
  H_ENDWINDOW(w);
  // The blocks hold the state; the fields hold the blocks.
  s->first_field = Value();
  s->last_field = Value();
  s->shown.clear();
  // Esc, or any non-logical result, leaves c unchanged.
  if (!r.is_logical() || !r.logical()) return false;
  c.model = inc::pad(text_of(s->model), 1);
  c.first = inc::pad(text_of(s->first), inc::kSheetWidth);
  c.last = inc::pad(text_of(s->last), inc::kSheetWidth);
  return true;
}

}  // namespace vd::incpfila
