// The customs tariff: chapters ("C"), groups of articles ("G") and article
// positions (blank level), only the last carrying a duty.
#include <memory>
#include <tuple>

#include "framework/data/recbuf.h"
#include "goods/taxes/taxes_internal.h"
#include "goods/taxes/taxes_tables.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/format.h"
#include "reference/pattern/refconfig.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/menu.h"

namespace vd::taxes {

using namespace ref;

namespace {

xb::Runtime& rt() { return xb::Runtime::current(); }

// An area of 0 or less means the alias is not open and gives null, which field_text and
// field_number read as empty or 0.
dbf::Table* vama() {
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.area_of("vama");
  return area > 0 ? wa.table(area) : nullptr;
}

// A null table, a failed read or a non-string value gives "".
std::string field_text(dbf::Table* t, const char* field) {
  xb::Value v;
  return t && t->get(field, &v).ok() && v.is_string() ? v.str() : std::string();
}

double field_number(dbf::Table* t, const char* field) {
  xb::Value v;
  return t && t->get(field, &v).ok() && v.is_number() ? v.n() : 0;
}

// Only the exact levels "C" and "G" group; the blank article level does not.
bool grouping(const std::string& level) { return level == "C" || level == "G"; }

// Chapters and groups carry no duty: it is zeroed and shown only.
xb::Value level_valid() {
  // On "C" or "G", the duty is zeroed, locked and redrawn. A blank or empty level unlocks the
  // duty. Any other letter fails validation with the message.
  return native_block([](xb::Runtime& r, std::span<xb::Value> a) {
    const std::string v = !a.empty() && a[0].is_string() ? a[0].str() : std::string();
    if (grouping(v)) {
      r.assign("VAMA_VAMA", xb::Value::num(0));
      detail::set_editable("VAMA", false);
      detail::refresh_field("VAMA");
      return xb::Value(true);
    }
    if (detail::rtrim(v).empty()) {
      detail::set_editable("VAMA", true);
      return xb::Value(true);
    }
    return xb::Value(H_VALID(false, "Nivel eronat !"));
  });
}

xb::Value level_help() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) { return xb::Value(VAMA_FNIVEL(std::nullopt, std::nullopt)); });
}

// A new position starts in the current record's chapter.
void start_in_chapter(Operation&) {
  dbf::Table* t = vama();
  if (!t || t->eof()) return;
  // The first six characters of the current VAMAPOZ, padded to 10, become the new key, so
  // "1234567890" starts as "123456    ". Nothing is copied at end of file.
  rt().assign("VAMA_VAMAPOZ", xb::Value(detail::padr(field_text(t, "VAMAPOZ").substr(0, 6), 10)));
}

bool read_form(Operation&, const Window& form) {
  const xb::Value* level = rt().var("VAMA_NIVEL");
  // A chapter or group already in the buffer opens with its duty locked before any level
  // validation has run.
  if (level && level->deref().is_string() && grouping(level->deref().str())) detail::set_editable("VAMA", false);
  xb::Value r = H_READ(form).deref();
  return r.is_logical() && r.logical();
}

void chapter_keys(const Window& w) {
  detail::chapter_keys(w, "Ctrl PgUp  - Selectare cuprins tarif vamal", "Ctrl PgDn  - Selectare capitol tarif vamal",
                       VAMA_RASFOIRE);
}

xb::Value print_item(const RefTable& t) {
  const RefTable* tp = &t;
  return native_block([tp](xb::Runtime&, std::span<xb::Value>) {
    ref_print(*tp, 1);
    return xb::Value(true);
  });
}

// The component's browse and bar, with the chapter keys on both.
bool browse(const RefTable& t, const std::string&) {
  // View, edit and delete need a current record, and add also works on an empty browse.
  xb::Value commands = xb::Value::array({
      H_NEWBCMD("Vizualizare ", detail::record_item(t, ref_view, "", true)),
      H_NEWBCMD("Modificare ", detail::record_item(t, ref_edit, "", true)),
      H_NEWBCMD("Adaugare ", detail::record_item(t, ref_add, "", false)),
      H_NEWBCMD("Stergere ", detail::record_item(t, ref_delete, "", true)),
      H_NEWBCMD("Listare selectiva ", print_item(t)), H_NEWBCMD("Esc-revenire", constant_block(xb::Value(false)))});
  detail::run_browse(t, t.columns, t.title, commands, chapter_keys);
  return true;
}

xb::Value duty_text() {
  dbf::Table* t = vama();
  // Groupings print seven blanks, the column's width. An article prints its duty at width 5 with
  // one decimal followed by " %", 7 characters in all.
  if (grouping(field_text(t, "NIVEL"))) return xb::Value(std::string(7, ' '));
  return xb::Value(xb::str_number(field_number(t, "VAMA"), 5, 1) + " %");
}

}  // namespace

RefTable vama_table() {
  RefTable t;
  t.code = "VAMA";
  t.alias = "vama";
  t.key_field = "VAMAPOZ";
  t.name_field = "";
  t.title = "Taxe vamale";
  t.entity = "TAXA VAMALA";
  t.entity_word = "Taxa vamala";
  t.exists_text = "Taxa vamala EXISTENTA !";
  t.form_rows = 9;
  t.form_cols = 74;
  // The level is checked by level_valid, and its help is the VAMA_FNIVEL pick list.
  t.form = {key_item(0, 2, "Pozitia:", "VAMAPOZ", "@!"),
            checked(form_item(1, 2, "Nivel [C,G, ]:", "NIVEL", "!"), level_valid(), level_help()),
            form_item(2, 2, "Denumire:", "DENUM"),
            form_item(3, 2, "Taxa:", "VAMA", "999.9"),
            form_item(3, 20, "%", ""),
            form_item(4, 2, "Observatii:", "OBS")};
  Column level = column("N", "NIVEL");
  // The level column's filter uses the same pick list.
  level.filter_help = native_block([](xb::Runtime&, std::span<xb::Value>) {
    return xb::Value(VAMA_FNIVEL(std::nullopt, std::nullopt));
  });
  // The headings "N" and " Pozitia  " are the ones VAMA_RASFOIRE names when it sets filters.
  t.columns = {level, column(" Pozitia  ", "VAMAPOZ", Filter::kCode, 1),
               column("                          Denumire                         ", "DENUM", Filter::kName),
               column(" Taxa", "VAMA", Filter::kNumber)};
  t.picker_columns = {column("N", "NIVEL"), column(" Pozitia  ", "VAMAPOZ", Filter::kCode, 1),
                      column("                          Denumire                         ", "DENUM", Filter::kName),
                      column("Taxa ", "VAMA", Filter::kNumber)};
  t.print_columns = {print_column("Pozitia", "VAMAPOZ", 10), print_column("Denumire", "DENUM", 60),
                     print_column("Taxa", "", 7, duty_text), print_column("Observatii", "OBS", 20)};
  t.print_total = false;
  t.delete_answer = "D";
  t.after_init = start_in_chapter;
  t.read_form = read_form;
  t.browse = browse;
  t.view_key_word = "taxa vamala";
  return t;
}

bool VAMA_RASFOIRE(int key) {
  const xb::Value* wf = rt().var("X_WFILE");
  Window w = Window::from(wf ? wf->deref() : xb::Value());
  // Only a browse of kind 'f' found in X_WFILE, reached with one of the two chapter keys, goes on;
  // anything else beeps and returns false.
  if (!w || w.kind() != 'f' || (key != con::K_CTRL_PGUP && key != con::K_CTRL_PGDN)) return H_BEEPKEY(), false;
  dbf::Table* t = vama();
  std::string level, position;
  // Ctrl PgUp filters level "C" with no position filter. Ctrl PgDn clears the level filter and
  // filters the first three characters of the current position, so "0101210000" gives "010".
  if (key == con::K_CTRL_PGUP) level = "C";
  else position = field_text(t, "VAMAPOZ").substr(0, std::min<size_t>(3, field_text(t, "VAMAPOZ").size()));
  return detail::set_browse_filters(w, {{"N", level}, {" Pozitia  ", detail::rtrim(position)}});
}

namespace {

bool type_choice(const xb::Value& keys) {
  H_KEYBOARD(keys);
  // An empty key list marks a chosen chapter or group, which beeps instead of typing. The result
  // is true either way.
  if (keys.is_array() && keys.arr().empty()) H_BEEPKEY();
  return true;
}

// Alt M and Alt A run the operation and put the list on its record.
void edit_keys(const Window& w) {
  for (auto [key, help, op] : {std::tuple{306, "Alt M      - Modificare taxa vamala", "E"},
                               std::tuple{con::K_ALT_A, "Alt A      - Adaugare taxa vamala", "A"}}) {
    std::string letter = op;
    kind::set_func_key_action(w, key, help, native_block([letter](xb::Runtime&, std::span<xb::Value>) {
                                const RefTable* t = find_reference_table("VAMA");
                                const xb::Value* wf = rt().var("X_WFILE");
                                Window list = Window::from(wf ? wf->deref() : xb::Value());
                                // Editing needs a current record, while adding also works on an
                                // empty list.
                                if (!t || (letter == "E" && (!list || browse_recno(list) == 0))) return xb::Value(true);
                                ref_op(*t, letter);
                                dbf::Table* v = vama();
                                if (!list || !v) return xb::Value(true);
                                // After an add, the list moves to the table's current record;
                                // after an edit it redraws the current row.
                                if (letter == "A" && v->recno() > 0) HF_REFRPOS(list, v->recno(), false);
                                else HF_REFRCURRENT(list, false);
                                return xb::Value(true);
                              }));
  }
}

bool pick(const RefTable& table, Coord top, Coord left, Coord bottom, bool with_enter) {
  const RefTable* t = &table;
  if (!with_enter) return ref_hlp(*t, top, left, bottom, xb::Value(false));
  // An article types its position and its duty; a chapter or a group
  // cannot be chosen for a field.  The keys are put once the list is gone.
  auto keys = std::make_shared<xb::Value>();
  xb::Value typed = native_block([keys](xb::Runtime&, std::span<xb::Value>) {
    dbf::Table* v = vama();
    if (grouping(field_text(v, "NIVEL"))) *keys = xb::Value::array();
    else
      *keys = xb::Value::array({xb::Value::num(con::K_CTRL_Y), xb::Value(detail::rtrim(field_text(v, "VAMAPOZ"))),
                                xb::Value::num(con::K_ENTER), xb::Value(xb::str_number(field_number(v, "VAMA"), 5, 1)),
                                xb::Value::num(con::K_ENTER)});
    return xb::Value(std::string());
  });
  const bool chosen = ref_hlp(*t, top, left, bottom, typed, "", false);
  return chosen && type_choice(*keys);
}

}  // namespace

bool HLP_VAMA(Coord top, Coord left, Coord bottom, bool with_enter) {
  const RefTable* kept = find_reference_table("VAMA");
  if (!kept) return false;
  // A copy is changed, so the picker_keys set here leave the registered table as it was.
  RefTable t = *kept;
  // From a field the list also edits and adds, and stays on the result.
  if (H_ACTWINDOW() && H_ACTWINDOW().kind() == 'g') t.picker_keys = edit_keys;
  return pick(t, top, left, bottom, with_enter);
}

}  // namespace vd::taxes
