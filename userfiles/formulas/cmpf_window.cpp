// The two formula windows under the field form: the calculation formulas
// of the field (CMPF_WFILE) and its formulas for one export (CMPE_WFILE),
// browses of cmpf kept to the field's rows, whose keys run OP_CMPF.
#include "documents/family/doc_lines.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "userfiles/formulas/cmpf.h"
#include "userfiles/formulas/cmpf_pack.h"

namespace vd::cmpf {

namespace {

using xb::Value;
using xb::text::padr;

// Width of the condition column. The calculation window gives the formula column what is left of
// the screen after these 18 columns, and the export window both uses it as the condition width and
// subtracts it from the room left for positions.
constexpr int kCondColumn = 18;

// Keeps each column at a fixed width whatever the row holds: the field is cut and then padded with
// blanks, so "ABC" at width 5 gives "ABC  ".
std::string row_text(const char* field, size_t width) {
  const std::string s = text_of(table(), field);
  return padr(s.substr(0, std::min(s.size(), width)), width);
}

// The block reads the field anew each time it runs, so the column always shows the row the browse
// is drawing.
Value text_block(const char* field, size_t width) {
  return native_block([field, width](xb::Runtime&, std::span<Value>) { return Value(row_text(field, width)); });
}

// Any odd blank goes to the right: "ab" centred in 5 gets 1 blank on the left and 2 on the right.
// Text as wide as the column or wider is cut to the width.
std::string centred(const std::string& text, size_t width) {
  if (text.size() >= width) return text.substr(0, width);
  const size_t left = (width - text.size()) / 2;
  return std::string(left, ' ') + text + std::string(width - text.size() - left, ' ');
}

// The hidden first column: the rows of the field (and export) shown.
Value key_column() {
  // The block yields each row's group, and group_key() is the value passed beside it; the filter
  // is built from the same table and grouping that run_operation uses.
  return H_NEWFCOLUMN(Value(""), native_block([](xb::Runtime&, std::span<Value>) { return Value(row_group(table())); }),
                      {}, Value("N"), doclines::same_document_filter(table), Value(group_key()), Value::num(1));
}

// Copy ("A", "o") needs a row under the cursor, so it beeps when browse_recno is 0. Every other
// operation goes to OP_CMPF through the document-lines runner, with this table and these grouping
// functions.
void run_operation(const Window& w, const std::string& letter, const std::string& sub) {
  if (letter == "A" && sub == "o" && browse_recno(w) == 0) {
    H_BEEPKEY();
    return;
  }
  doclines::run_operation(w, letter, table, row_group, group_key, [&] { (void)OP_CMPF(letter, sub); });
}

// The block holds both the native call and the matching OP_CMPF script text, so the key shows as a
// script call.
Value operation_key(const char* letter, const char* sub = "") {
  const std::string l = letter, s = sub;
  return native_block([l, s](xb::Runtime&, std::span<Value>) {
    run_operation(H_ACTWINDOW(), l, s);
    return Value(true);
  }, "{|| OP_CMPF(\"" + l + "\", \"" + s + "\")}");
}

// Missing or non-text menu arguments become "", so run_operation gets an empty letter rather than
// failing on them.
Value menu_key(const std::string& letters) {
  return doclines::menu_key(letters, "{|c, s| OP_CMPF(c, s)}", [](const Window& w, std::span<Value> a) {
    auto text = [&a](size_t i) { return a.size() > i && a[i].deref().is_string() ? a[i].deref().str() : std::string(); };
    run_operation(w, text(0), text(1));
  }, [](const Window&) { return Value(); });
}

// Enter, Tab and Shift Tab leave the window with true and Esc with false. Without changes_allowed,
// only viewing is offered and the F10 menu holds "V" alone.
void set_keys(const Window& w) {
  kind::set_exit_key(w, con::K_ENTER, "Enter      - Revenire", Value(true));
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire", Value(false));
  kind::set_exit_key(w, con::K_TAB, "Tab        - Salt la fereastra de sus", Value(true));
  kind::set_exit_key(w, con::K_SH_TAB, "Shift Tab  - Salt la fereastra de sus", Value(true));
  kind::set_func_key_action(w, con::alt_key('V'), "Alt V      - Vizualizare formula", operation_key("V"));
  if (!changes_allowed()) {
    kind::set_func_key_action(w, con::K_F10, "F10        - Meniu de operatii", menu_key("V"));
    return;
  }
  kind::set_func_key_action(w, con::alt_key('M'), "Alt M      - Modificare formula", operation_key("E"));
  kind::set_func_key_action(w, con::alt_key('A'), "Alt A      - Adaugare formula", operation_key("A", "r"));
  kind::set_func_key_action(w, con::alt_key('C'), "Alt C      - Copiere formula", operation_key("A", "o"));
  kind::set_func_key_action(w, con::alt_key('S'), "Alt S      - Stergere formula", operation_key("D"));
  kind::set_func_key_action(w, con::K_F10, "F10        - Meniu de operatii", menu_key("VEroD"));
}

// The table is put on the first row of the field's group before the window opens, and the work
// area that was selected is chosen again afterwards, so the caller's current area is kept.
Window browse(int top, Value columns) {
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.current();
  if (dbf::Table* t = table()) {
    (void)t->set_order(1);
    (void)t->seek(Value(group_key()), true);
  }
  const con::Screen& s = con::console().screen();
  Window w = H_NEWFILEWINDOW("", top, 0, s.rows() - 2, s.cols() - 1, Value(), Value(), columns,
                             Value::array({Value("cmpf"), Value::num(2), Value::num(1), Value::num(1)}));
  set_keys(w);
  (void)wa.select(area);
  return w;
}

int screen_cols() { return con::console().screen().cols(); }

// The first list's formula at a position of the current row.
Value position_block(size_t position, size_t width) {
  // Parses FCALC each time a row is drawn and shows the position's entry of the first list,
  // trimmed, cut and padded to the width.
  return native_block([position, width](xb::Runtime&, std::span<Value>) {
    const std::vector<std::string> list = sal::CMPE_GETOPER(text_of(table(), "FCALC"), 1);
    return Value(padr(nl::trim(list[position]).substr(0, width), width));
  });
}

}  // namespace

Window CMPF_WFILE(bool attach_only) {
  set_attach_only(attach_only);
  // The formula column takes the screen minus the condition column, but never less than 10: 80
  // columns give 62.
  const size_t width = static_cast<size_t>(std::max(screen_cols() - kCondColumn, 10));
  xb::Array c;
  c.push_back(key_column());
  c.push_back(H_NEWFCOLUMN(Value("   Conditia    "), text_block("TIPF", 15)));
  c.push_back(H_NEWFCOLUMN(Value(centred("Formula calcul", width)), text_block("FCALC", width)));
  return browse(17, Value::array(std::move(c)));
}

Window CMPE_WFILE() {
  set_attach_only(false);
  // Only positions that have a title get a column, in position order, until the room runs out.
  const std::vector<std::string> titles = export_titles(export_code(), false);
  // The frame and the condition column with its separator take 21.
  const int room = screen_cols() - 2 - kCondColumn - 1;
  std::vector<size_t> titled;
  for (size_t i = 0; i < titles.size(); ++i)
    if (!nl::trim(titles[i]).empty()) titled.push_back(i);
  // Each position needs 21 columns, so fit is how many titled positions the room holds. On 80
  // columns, room is 80 - 2 - 18 - 1 = 59, and 59 / 21 gives 2.
  const size_t fit = std::min(titled.size(), static_cast<size_t>(std::max(room / 21, 0)));
  xb::Array c;
  c.push_back(key_column());
  c.push_back(H_NEWFCOLUMN(Value("     Conditia     "), text_block("TIPF", kCondColumn)));
  if (fit > 0) {
    // The room is shared among the fitted columns, less one separator each: 59 / 2 - 1 = 28.
    const size_t width = static_cast<size_t>(room) / fit - 1;
    for (size_t k = 0; k < fit; ++k) {
      const size_t position = titled[k];
      c.push_back(H_NEWFCOLUMN(Value(centred(nl::trim(titles[position]), width)), position_block(position, width)));
    }
  }
  return browse(8, Value::array(std::move(c)));
}

}  // namespace vd::cmpf
