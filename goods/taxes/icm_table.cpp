// The VAT rate types: dated records of a type (its history), each naming
// the type used before it and the one recommended after it.  The record
// buffer shows the current flag as "DA"/"NU" (ICM_CRTC); the form never
// changes it.
#include "documents/family/doc_columns.h"
#include "framework/data/recbuf.h"
#include "framework/data/netlib_util.h"
#include "goods/taxes/icm_schema.h"
#include "goods/taxes/taxes_internal.h"
#include "goods/taxes/taxes_tables.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/format.h"
#include "reference/pattern/refconfig.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"

namespace vd::taxes {

using namespace ref;

namespace {

// The runtime of the script running now, which owns the form buffer variables.
xb::Runtime& rt() { return xb::Runtime::current(); }

// Null when icm is not open; every caller checks for null.
dbf::Table* icm() { return nl::table_of("icm"); }

std::string field_text(dbf::Table* t, const char* field) {
  xb::Value v;
  return t && !t->eof() && t->get(field, &v).ok() && v.is_string() ? v.str() : std::string();
}

// Reads a form buffer variable such as ICM_ICMPOZ. A missing or non-text value reads as empty.
std::string buffer_text(const char* name) {
  const xb::Value* v = rt().var(name);
  return v && v->deref().is_string() ? v->deref().str() : std::string();
}

xb::Date buffer_date() {
  return nl::var_date("ICM_DATA");
}

// Builds the buffer's order 1 key: the type padded to 6 followed by the dotted date. Example: "A01
// 2021.03.01".
xb::Value key_of_buffer(const RefTable&) {
  return xb::Value(detail::padr(buffer_text("ICM_ICMPOZ"), 6) + schema::icm_date_key(buffer_date()));
}

// Whether a record of the key (or key prefix) exists; the table's record
// stays where the form needs it.
bool exists(const std::string& key) {
  // The pattern's lookup moves icm, so the record is put back afterwards. With no table or no
  // registered ICM the answer is false.
  dbf::Table* t = icm();
  const RefTable* table = find_reference_table("ICM");
  if (!t || !table) return false;
  const uint32_t at = t->recno();
  const bool found = ref_vf(*table, xb::Value(key));
  (void)t->go_to(at);
  return found;
}

// After a read, ICM_CRTC shows CRT as DA or NU. A missing table or a non-logical field reads as
// NU.
void crtc_from_record(Operation&) {
  xb::Value crt;
  dbf::Table* t = icm();
  const bool current = t && t->get("CRT", &crt).ok() && crt.is_logical() && crt.logical();
  rt().make_private("ICM_CRTC", xb::Value(current ? "DA" : "NU"));
}

// Create: a type of the current record's chapter; copy: the current
// record.  Neither is current.
void start_record(Operation& op) {
  dbf::Table* t = icm();
  // Copy reads the record into the buffer and zeroes the update counter. Otherwise the type is the
  // cursor record's first three characters padded to 6: "A01B  " gives "A01   ", and end of file
  // gives six blanks.
  if (op.sub == "o" && t && !t->eof()) {
    (void)recbuf_read(rt(), "icm");
    rt().assign("ICM_NB_UPD", xb::Value::num(0));
  } else {
    rt().assign("ICM_ICMPOZ", xb::Value(detail::padr(field_text(t, "ICMPOZ").substr(0, std::min<size_t>(3, field_text(t, "ICMPOZ").size())), 6)));
  }
  rt().make_private("ICM_CRTC", xb::Value("NU"));
}

// Before each write, CRT becomes true only when ICM_CRTC is exactly DA. The form can't edit CRTC,
// so it holds what after_read or after_init set.
void crt_from_buffer(Operation&) { rt().assign("ICM_CRT", xb::Value(buffer_text("ICM_CRTC") == "DA")); }

// The pair type and date must be new; moving from the date straight to
// the type (or back) leaves the test to the other field.
xb::Value date_valid() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    // An invalid date fails first. Otherwise, with a type entered, the key of type plus date must
    // not already exist.
    if (!H_VALDATE()) return xb::Value(false);
    const int k = con::console().lastkey();
    if (k == con::K_ENTER || k == con::K_DOWN || k == con::K_TAB) return xb::Value(true);
    if (detail::rtrim(buffer_text("ICM_ICMPOZ")).empty()) return xb::Value(true);
    return xb::Value(H_VALID(!exists(key_of_buffer({}).str()), "TVA EXISTENT !"));
  });
}

// Only level C is a chapter. A blank level is an ordinary type, and level_valid rejects anything
// else.
bool chapter(const std::string& level) { return level == "C"; }

// A chapter has no rate and no chained types, so these three fields switch between read-only and
// editable together.
void lock_rate(bool locked) {
  for (const char* f : {"ICM", "POZPRC", "POZURM"}) detail::set_editable(f, !locked);
}

xb::Value level_valid() {
  // Level C zeroes the rate, blanks both chained types, then locks and redraws the three fields. A
  // blank level unlocks them, and any other value fails with a message.
  return native_block([](xb::Runtime& r, std::span<xb::Value> a) {
    const std::string v = !a.empty() && a[0].is_string() ? a[0].str() : std::string();
    if (chapter(v)) {
      r.assign("ICM_ICM", xb::Value::num(0));
      r.assign("ICM_POZPRC", xb::Value(std::string(6, ' ')));
      r.assign("ICM_POZURM", xb::Value(std::string(6, ' ')));
      lock_rate(true);
      for (const char* f : {"ICM", "POZPRC", "POZURM"}) detail::refresh_field(f);
      return xb::Value(true);
    }
    if (detail::rtrim(v).empty()) {
      lock_rate(false);
      return xb::Value(true);
    }
    return xb::Value(H_VALID(false, "Nivel eronat !"));
  });
}

xb::Value chained_valid() {
  return native_block([](xb::Runtime&, std::span<xb::Value> a) {
    const std::string v = !a.empty() && a[0].is_string() ? a[0].str() : std::string();
    // A blank chained type is accepted. Otherwise a record of that type, padded to 6 as a key
    // prefix, must exist.
    if (detail::rtrim(v).empty()) return xb::Value(true);
    return xb::Value(H_VALID(exists(detail::padr(v, 6)), "TipTVA inexistent !"));
  });
}

// F1 on a chained type: every record, the form's record kept.
xb::Value chained_help() {
  // The pick list moves icm, so the record is put back and the form stays on the record being
  // edited. The list shows every record, with no length limit and no date.
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    dbf::Table* t = icm();
    const uint32_t at = t ? t->recno() : 0;
    const bool chosen = HLP_ICM(std::nullopt, std::nullopt, std::nullopt, false, 0, false, {});
    if (t) (void)t->go_to(at);
    return xb::Value(chosen);
  });
}

// Wraps a two-coordinate helper such as ICM_FNIVEL as a block, with both coordinates absent.
xb::Value block_of(bool (*fn)(Coord, Coord)) {
  return native_block([fn](xb::Runtime&, std::span<xb::Value>) { return xb::Value(fn(std::nullopt, std::nullopt)); });
}

bool read_form(Operation&, const Window& form) {
  // The lock is applied before reading, because level_valid runs only when the level field is
  // left. The read counts as accepted only on logical true.
  if (chapter(buffer_text("ICM_NIVEL"))) lock_rate(true);
  xb::Value r = H_READ(form).deref();
  return r.is_logical() && r.logical();
}

std::vector<FormItem> form_items() {
  // Date and type together form the record's key and are both key items. The date comes first,
  // with the read-only CRTC beside it.
  FormItem type = key_item(1, 2, "TipTVA     :", "ICMPOZ", "@!");
  FormItem date = key_item(0, 2, "De la ...  :", "DATA", "@D", date_valid());
  return {date,
          form_item(0, 30, "Curent:", "CRTC", "", Editable::kNever),
          type,
          checked(form_item(2, 2, "Nivel [C, ]:", "NIVEL", "!"), level_valid(), block_of(ICM_FNIVEL)),
          form_item(3, 2, "Denumire   :", "DENUM"),
          form_item(4, 2, "Cota       :", "ICM", "###"),
          form_item(4, 19, "%", ""),
          checked(form_item(6, 2, "Tip.preced.:", "POZPRC", "@!"), chained_valid(), chained_help()),
          form_item(6, 22, "(este TipTVA utilizat pentru perioada precedenta)", ""),
          checked(form_item(7, 2, "Tip.urmator:", "POZURM", "@!"), chained_valid(), chained_help()),
          form_item(7, 22, "(se modifica in perioada urmatoare si", ""),
          form_item(8, 22, " se completeaza cu TipTVA urmator recomandat)", "")};
}

xb::Value crt_text() {
  xb::Value crt;
  dbf::Table* t = icm();
  return xb::Value(t && t->get("CRT", &crt).ok() && crt.is_logical() && crt.logical() ? "DA" : "NU");
}

// Shows the date in the key's dotted form. A missing table or a non-date reads as ten blanks.
xb::Value date_text() {
  xb::Value d;
  dbf::Table* t = icm();
  return xb::Value(schema::icm_date_key(t && t->get("DATA", &d).ok() && d.is_date() ? d.date() : xb::Date{}));
}

// Returns five blanks for a chapter record or an unreadable rate. Otherwise it returns the rate in
// three digits followed by " %", e.g. " 19 %".
xb::Value rate_text() {
  xb::Value n, level;
  dbf::Table* t = icm();
  if (!t || !t->get("ICM", &n).ok() || (t->get("NIVEL", &level).ok() && level.is_string() && chapter(level.str())))
    return xb::Value(std::string(5, ' '));
  return xb::Value(xb::str_number(n.is_number() ? n.n() : 0, 3, 0) + " %");
}

}  // namespace

// --- Columns of the views -------------------------------------------------------------

namespace icmview {

Column date_column() {
  Column c = column(" De la... ", "DATA", Filter::kCode, 2, date_text);
  c.filter_help = docbrowse::calendar_help("aaaa.ll.zz");
  return c;
}
Column level_column() {
  Column c = column("N", "NIVEL");
  c.filter_help = block_of(ICM_FNIVEL);
  return c;
}
Column crt_column(bool hidden) {
  Column c = column("Cr", "CRT", Filter::kCode, 0, crt_text);
  c.filter_help = block_of(ICM_CRT);
  // Used for view 1 and the pick list. The column gets option N and filter text DA, the text
  // crt_text gives current records.
  if (hidden) {
    c.options = "N";
    c.filter_text = "DA";
  }
  return c;
}
Column type_column() { return column("TipTVA", "ICMPOZ", Filter::kCode, 1); }
Column name_column(int width) { return column(detail::padr("Denumire", static_cast<size_t>(width)), "DENUM", Filter::kName); }
Column rate_column() { return column(" % ", "ICM", Filter::kNumber); }

// The name takes what the screen leaves, at most 60.  The table is also
// described when the program registers its functions, before the terminal
// is taken over: that description assumes 80 columns and must not open the
// terminal itself (the browse builds its columns again when it opens).
int name_width(const std::vector<int>& others) {
  // Each other column takes its width plus one. Example: view 1's {1,6,3} gives used 15, and on 80
  // columns 80-15-1=64 is clamped to 60. View 3's widths give used 43 and a width of 36.
  int used = 2;
  for (int w : others) used += w + 1;
  con::Console* c = con::current_console();
  const int cols = c ? c->screen().cols() : 80;
  return std::clamp(cols - used - 1, 8, 60);
}

// View 2 leads with the date. View 3 adds the flag and both chained types. Any other number gives
// view 1's columns, with the flag last.
std::vector<Column> columns(int view) {
  if (view == 2)
    return {date_column(), level_column(), type_column(), name_column(name_width({10, 1, 6, 3})), rate_column()};
  if (view == 3)
    return {date_column(), level_column(), type_column(), crt_column(false),
            name_column(name_width({10, 1, 6, 2, 3, 6, 6})), rate_column(), column("TipPrc", "POZPRC"),
            column("TipUrm", "POZURM")};
  return {level_column(), type_column(), name_column(name_width({1, 6, 3})), rate_column(), crt_column(true)};
}

}  // namespace icmview

RefTable icm_table() {
  RefTable t;
  t.code = "ICM";
  t.alias = "icm";
  t.key_field = "ICMPOZ";
  t.title = "Cote TVA";
  t.entity = "Cote TVA";
  t.entity_word = "Tip TVA";
  t.exists_text = "TVA EXISTENT !";
  t.empty_key_text = "Pozitie vida !";
  t.form_rows = 13;
  t.form_cols = 77;
  t.form = form_items();
  t.columns = icmview::columns(1);
  // The first column is the current flag; HLP_ICM replaces it with the date for the all-records
  // list.
  t.picker_columns = {icmview::crt_column(true), icmview::level_column(), icmview::type_column(),
                      icmview::name_column(40), icmview::rate_column()};
  // Columns with an empty field name take their text from the given function.
  t.print_columns = {print_column("De la ...", "", 10, date_text), print_column("N", "NIVEL"),
                     print_column("TipTVA", "ICMPOZ"), print_column("Denumire", "DENUM", 60),
                     print_column("Cota", "", 5, rate_text), print_column("TipTVA prec.", "POZPRC", 6),
                     print_column("TipTVA urm.", "POZURM", 6), print_column("Curent", "", 2, crt_text)};
  t.print_total = false;
  t.delete_answer = "D";
  // These hooks tie the pattern to the buffer. buffer_key builds type plus date, after_read and
  // after_init set CRTC, before_write turns it back into CRT, and read_form locks a chapter's
  // rate.
  t.buffer_key = key_of_buffer;
  t.after_read = crtc_from_record;
  t.after_init = start_record;
  t.before_write = crt_from_buffer;
  t.read_form = read_form;
  t.view_key_word = "cote TVA";
  return t;
}

// VF_ICM: the component's lookup, with the record's level.
bool VF_ICM(const std::string& key, xb::Value* name, xb::Value* nb_upd, xb::Value* level) {
  const RefTable* t = find_reference_table("ICM");
  if (!t) return false;
  const bool found = ref_vf(*t, xb::Value(key), name, nb_upd);
  // The level is read from icm's record under the cursor after a hit. Otherwise it is a single
  // blank.
  if (level) *level = xb::Value(found ? field_text(icm(), "NIVEL") : std::string(" "));
  return found;
}

}  // namespace vd::taxes
