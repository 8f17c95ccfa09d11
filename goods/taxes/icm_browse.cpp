// The VAT types' browse in its three views (current types, history,
// chained types), its chapter keys and the VAT types' pick list.
#include <memory>

#include "framework/data/disk_status.h"
#include "goods/taxes/icm_schema.h"
#include "goods/taxes/taxes_internal.h"
#include "goods/taxes/taxes_tables.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "reference/pattern/refconfig.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/menu.h"

namespace vd::taxes {

namespace icmview {
// The column sets of the three views, defined with the VAT table. HLP_ICM takes view 2's first
// column, the dotted date, for its all-records list.
std::vector<ref::Column> columns(int view);
}

using namespace ref;

namespace {

xb::Runtime& rt() { return xb::Runtime::current(); }

// Titles of views 1 to 3, indexed by view minus one. They label the Fereastra items and make up
// the browse title.
const char* const kViews[] = {"Cote curente", "Istoric cote", "Tip urmator/precedent"};

// The view of the browse running now (0 none): the chapter keys serve
// only the current types.
int& running_view() {
  // Set around each browse run and each VAT pick list, then put back. A nested list therefore
  // never leaves the outer one with the wrong view.
  static int view = 0;
  return view;
}

// Returns empty text when the table is null, at end of file, the read fails or the field is not
// text.
std::string field_text(dbf::Table* t, const char* field) {
  xb::Value v;
  return t && !t->eof() && t->get(field, &v).ok() && v.is_string() ? v.str() : std::string();
}

// One menu item per view, numbered 1 to 3. next points at run_view's local, which lives as long as
// the browse that owns these items.
xb::Value view_items(int* next) {
  xb::Array items;
  for (int v = 1; v <= 3; ++v)
    items.push_back(H_NEWPCMD(std::to_string(v) + ". " + kViews[v - 1],
                              native_block([next, v](xb::Runtime&, std::span<xb::Value>) {
                                // Another view ends this run of the browse,
                                // which opens again in that view.
                                if (v == running_view()) return xb::Value(true);
                                *next = v;
                                // *next is set before leaving, so run_view returns the chosen view
                                // rather than 0.
                                leave_file_menu();
                                return xb::Value(false);
                              })));
  return xb::Value::array(std::move(items));
}

xb::Value bar_commands(const RefTable& t, int* next) {
  // The sub codes reach start_record as op.sub. "o" copies the record under the cursor, while "r"
  // starts a new type within the cursor record's chapter.
  xb::Array add{H_NEWPCMD("Creare", detail::record_item(t, ref_add, "r", false)),
                H_NEWPCMD("Copiere", detail::record_item(t, ref_add, "o", true))};
  // The print block keeps a pointer to t, so t must outlive the menu. icm_browse's caller holds it
  // for the whole loop.
  const RefTable* tp = &t;
  xb::Value print = native_block([tp](xb::Runtime&, std::span<xb::Value>) {
    ref_print(*tp, 1);
    return xb::Value(true);
  });
  return xb::Value::array({H_NEWBCMD("Fereastra", view_items(next)),
                           H_NEWBCMD("Vizualizare", detail::record_item(t, ref_view, "", true)),
                           H_NEWBCMD("Modificare", detail::record_item(t, ref_edit, "", true)),
                           H_NEWBCMD("Adaugare", xb::Value::array(std::move(add))),
                           H_NEWBCMD("Stergere", detail::record_item(t, ref_delete, "", true)),
                           H_NEWBCMD("Listare selectiva", print),
                           H_NEWBCMD("Esc-rev.", constant_block(xb::Value(false)))});
}

// Installs the Ctrl PgUp and Ctrl PgDn texts together with ICM_RASFOIRE as their handler on the
// window w.
void chapter_keys(const Window& w) {
  detail::chapter_keys(w, "Ctrl PgUp  - Selectare cuprins TVA", "Ctrl PgDn  - Selectare capitol TVA", ICM_RASFOIRE);
}

// One run of the browse in a view; the view asked next (0: leave).
int run_view(const RefTable& t, int view) {
  // With no table, or when the alias cannot be selected, run_view returns 0, which ends the loop
  // in icm_browse.
  dbf::Table* tb = nl::table_of(t.alias);
  if (!tb || !nl::select_alias(t.alias)) return 0;
  (void)tb->set_order(1);
  int next = 0;
  // The outer running view is saved here and restored once the browse returns.
  const int before = running_view();
  running_view() = view;
  detail::run_browse(t, icmview::columns(view), "Cote TVA [" + std::string(kViews[view - 1]) + "]",
                     bar_commands(t, &next), chapter_keys);
  running_view() = before;
  return next;
}

// Example: the loop starts in view 1 and the user picks item 3. run_view returns 3 and the browse
// reopens in view 3. Leaving there with next still 0 returns 0 and ends the loop.
bool icm_browse(const RefTable& t, const std::string&) {
  for (int view = 1; view != 0;) view = run_view(t, view);
  return true;
}

}  // namespace

// Replaces the pattern's browse for this table. register_icm_functions calls this before it hands
// the table to the registry.
void use_icm_browse(RefTable& t) { t.browse = icm_browse; }

// Acts only when running_view is 1 (the first view or the current-types pick list), the window
// kind is 'f' and the key is Ctrl PgUp or Ctrl PgDn. Anything else beeps and returns false.
bool ICM_RASFOIRE(int key) {
  const xb::Value* wf = rt().var("X_WFILE");
  Window w = Window::from(wf ? wf->deref() : xb::Value());
  if (running_view() != 1 || !w || w.kind() != 'f' || (key != con::K_CTRL_PGUP && key != con::K_CTRL_PGDN))
    return H_BEEPKEY(), false;
  // Ctrl PgUp filters N to chapter records (C) and clears the TipTVA filter.
  if (key == con::K_CTRL_PGUP) return detail::set_browse_filters(w, {{"N", "C"}, {"TipTVA", ""}});
  // Ctrl PgDn clears the N filter and sets TipTVA to the first three characters of the record's
  // type, trailing blanks trimmed. Example: "A01B  " gives "A01".
  const std::string type = field_text(nl::table_of("icm"), "ICMPOZ");
  return detail::set_browse_filters(w, {{"N", ""}, {"TipTVA", detail::rtrim(type.substr(0, std::min<size_t>(3, type.size())))}});
}

// On a choice, the chosen type is typed into the active input, cut to code_len when positive;
// with_enter is passed on.
bool HLP_ICM(Coord top, Coord left, Coord bottom, bool with_enter, int code_len, bool current, const xb::Date& date) {
  const RefTable* kept = find_reference_table("ICM");
  if (!kept) return false;
  // Works on a copy, so the date column and the start hook change only this list, not the
  // registered table.
  RefTable t = *kept;
  // For the all-records list, column 0 (the current flag) becomes the modification date. Columns 1
  // to 4 are kept.
  if (!current)
    t.picker_columns = {column("Data modif", "DATA", Filter::kCode, 2, icmview::columns(2)[0].value),
                        t.picker_columns[1], t.picker_columns[2], t.picker_columns[3], t.picker_columns[4]};
  // On the type typed, as it stood on the date: its latest record dated on
  // or before it, else its first record.
  t.picker_start = [date](dbf::Table* tb, const std::string& typed) {
    // Order 1 keys are the type padded to 6 followed by the dotted date, so the type is padded the
    // same way before it is compared.
    const std::string type = detail::padr(detail::rtrim(typed), 6);
    bool& soft = rt().settings().softseek;
    const bool was = soft;
    // Soft seek lands on the next key when there is no exact one. The runtime setting is put back
    // at the end of the hook.
    soft = true;
    (void)tb->seek(xb::Value(detail::rtrim(typed)), true);
    if (!detail::rtrim(typed).empty() && !date.empty() && field_text(tb, "ICMPOZ") == type) {
      (void)tb->seek(xb::Value(type + schema::icm_date_key(date)), true);
      if (tb->eof()) (void)tb->go_bottom();
      else if (!tb->found()) vd::nl::disk_ok(tb->skip(-1));
      // Stepping back left the type when the date precedes the type's first record. The cursor
      // then returns to that first record.
      if (field_text(tb, "ICMPOZ") != type) (void)tb->seek(xb::Value(type), true);
    }
    soft = was;
    // A seek past the last key shows the last record instead of end of file.
    if (tb->eof()) (void)tb->go_bottom();
  };
  // The string is shared so that the block passed to ref_hlp can hand the code back after ref_hlp
  // returns.
  auto code = std::make_shared<std::string>();
  xb::Value typed = native_block([code, code_len](xb::Runtime&, std::span<xb::Value>) {
    *code = detail::rtrim(field_text(nl::table_of("icm"), "ICMPOZ"));
    if (code_len > 0 && static_cast<int>(code->size()) > code_len) code->resize(static_cast<size_t>(code_len));
    return xb::Value(std::string());
  });
  // The current types' list has the chapter keys of the browse's first view.
  if (current) t.picker_keys = chapter_keys;
  // Sets 1 only for the current-types list, so ICM_RASFOIRE accepts the chapter keys there. 0
  // makes it refuse them in the all-records list.
  const int before = running_view();
  running_view() = current ? 1 : 0;
  const bool chosen = ref_hlp(t, top, left, bottom, typed, "", false);
  running_view() = before;
  if (!chosen) return false;
  detail::type_text(*code, with_enter);
  return true;
}

}  // namespace vd::taxes
