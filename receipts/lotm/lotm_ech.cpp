// HLP_LOTME: the stock of an article's equivalents, gathered into a
// per-station work table in the temporary folder and browsed there.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/format.h"
#include "receipts/lotm/lotm_regs_internal.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"

namespace vd::lotm_regs {

namespace {

using xb::Value;

constexpr const char* kTitle = "Coduri echivalenta";
constexpr int kByArticle = 3;   // lotm: CODMAT
constexpr int kByEquivalence = 5;  // nomm: COD_ECH

// Scales by 10^dec, rounds half away from zero and scales back; for example, round_to(7.126, 2)
// rounds 712.6 to 713 and returns 7.13.
double round_to(double v, int dec) {
  const double f = std::pow(10.0, dec);
  return std::round(v * f) / f;
}

// Built once and shared. The GEST width 4 and the CODMAT width 15 are the widths that start_on
// pads its seek keys to, so the two must change together.
const std::vector<dbf::Field>& work_fields() {
  static const std::vector<dbf::Field> f = {{"CODMAT", 'C', 15, 0}, {"DENUM", 'C', 30, 0}, {"UM", 'C', 3, 0},
                                            {"GEST", 'C', 4, 0},    {"NRTRAN", 'C', 6, 0}, {"STOC", 'N', 12, 3},
                                            {"PLIV", 'N', 12, 2},   {"PVIN", 'N', 12, 2}};
  return f;
}

// The work table's files, by station, and their removal at the end.
struct WorkFiles {
  std::string dbf, index1, index2;
  // The folder is joined to the names with no separator, so it must already end with one. The
  // station code keeps each station's work table apart from the others.
  explicit WorkFiles(const std::string& folder) {
    const std::string st = work_file_station();
    dbf = folder + "LOTECH" + st + ".DBF";
    index1 = folder + "LOTE1" + st + ".NTX";
    index2 = folder + "LOTE2" + st + ".NTX";
  }
  void remove() const {
    // Erase failures are ignored, so this can run before the files exist and again after they have
    // been closed.
    for (const std::string* f : {&dbf, &index1, &index2}) (void)H_SAFEERASE(*f);
  }
};

// The articles of the equivalence group of `code` (itself alone when it
// has none), in catalogue order.
std::vector<std::string> equivalents(const std::string& code) {
  std::optional<Value> key = article_field(code, "COD_ECH");
  dbf::Table* nomm = table_of("nomm");
  // With no catalogue table, no readable COD_ECH or a blank one, the list is just the code padded
  // to the 15-wide CODMAT.
  if (!nomm || !key || !key->is_string() || rtrim(key->str()).empty()) return {padr(code, 15)};
  std::vector<std::string> out;
  // The catalogue's record and order are saved here and restored below, so the caller's position
  // in nomm is not disturbed.
  const uint32_t here = nomm->recno();
  const int order = nomm->order();
  (void)nomm->set_order(kByEquivalence);
  // A hard seek on the group key, then a walk while records keep that key. Deleted records are
  // passed over without ending the walk.
  for ((void)nomm->seek(*key, false); nomm->found() && !nomm->eof() && text_of(nomm, "COD_ECH") == key->str();
       vd::nl::disk_ok(nomm->skip(1)))
    if (!nomm->deleted()) out.push_back(text_of(nomm, "COD"));
  (void)nomm->set_order(order);
  (void)nomm->go_to(here);
  return out;
}

// Appends one row for the current lot. The article's name and unit fall back to blanks when they
// are not text. Because of the ok && chain, the puts stop at the first failure and false is
// returned.
bool put_row(dbf::Table& w, dbf::Table& lot, const std::string& code, double stock) {
  std::optional<Value> name = article_field(code, "DENUM"), unit = article_field(code, "UM");
  const auto text = [](const std::optional<Value>& v) { return v && v->is_string() ? v->str() : std::string(); };
  bool ok = w.append_blank().ok();
  for (const auto& [f, v] :
       std::vector<std::pair<const char*, Value>>{{"CODMAT", Value(code)},
                                                  {"DENUM", Value(text(name))},
                                                  {"UM", Value(text(unit))},
                                                  {"GEST", Value(text_of(&lot, "GEST"))},
                                                  {"NRTRAN", Value(text_of(&lot, "NRTRAN"))},
                                                  {"STOC", Value::num(stock, 3)},
                                                  {"PLIV", Value::num(round_to(lot_number("PLIV"), 2), 2)},
                                                  {"PVIN", Value::num(round_to(lot_number("PVIN"), 2), 2)}})
    ok = ok && w.put(f, v).ok();
  return ok;
}

// Every lot of the articles with a stock (to 2 decimals) and a validated
// receipt becomes a row.
void fill(dbf::Table& w, const std::vector<std::string>& codes) {
  dbf::Table* lot = table_of("lotm");
  if (!lot) return;
  const uint32_t here = lot->recno();
  const int order = lot->order();
  (void)lot->set_order(kByArticle);
  for (const std::string& code : codes) {
    for ((void)lot->seek(Value(code), false); lot->found() && !lot->eof() && text_of(lot, "CODMAT") == code;
         vd::nl::disk_ok(lot->skip(1))) {
      // The stock is the lot's entries less its issues, kept to 3 decimals.
      const double stock = round_to(lot_number("STOCI") - lot_number("IESIRI"), 3);
      // The zero test works at 2 decimals: a stock of 0.004 counts as none, while 0.006 becomes a
      // row.
      if (lot->deleted() || round_to(stock, 2) == 0 || !receipt_validated(text_of(lot, "NRTRAN"))) continue;
      // A failed write ends only this article's walk; the next article in codes is still tried.
      if (!put_row(w, *lot, code, stock)) break;
    }
  }
  (void)lot->set_order(order);
  (void)lot->go_to(here);
  // Runs after lotm's order and record are restored, whatever rows were written.
  vd::nl::disk_committed(w);
}

// The work table open exclusively as cech in an area of its own, with its
// two orders; nullptr when it cannot be made.
dbf::Table* open_work(const WorkFiles& files) {
  // Leftovers from an earlier run on this station are erased before the table is created anew.
  files.remove();
  if (!dbf::Table::create(files.dbf, work_fields()).ok()) return nullptr;
  (void)H_NEWSELECT();
  // If the index step below fails, cech may already be open. HLP_LOTME closes it by alias in every
  // case.
  if (!H_NETUSE(files.dbf, "E", kDefaultWait, kTitle, "cech")) return nullptr;
  dbf::Table* w = table_of("cech");
  // Both orders end with stock and then delivery price in mixed_sign form, so rows with the same
  // location or article come largest stock first. Order 1 starts with GEST+CODMAT and order 2 with
  // CODMAT; start_on and the column orders rely on these numbers.
  const std::string keys = mixed_sign_expr("STOC") + "+" + mixed_sign_expr("PLIV");
  if (!w || !w->create_index({files.index1, "GEST+CODMAT+" + keys}).ok() ||
      !w->create_index({files.index2, "CODMAT+" + keys}).ok())
    return nullptr;
  return w;
}

// --- Where the list is called from ---------------------------------------------------

std::string variable_text(const char* name) {
  const Value* v = rt().var(name);
  return v && v->deref().is_string() ? v->deref().str() : "";
}

// The issue line's field being edited, "CODMAT" or "GEST" ("" elsewhere:
// no issue line's buffer, or another field).
std::string issue_field() {
  Window w = H_ACTWINDOW();
  // Only a 'g' window that has the issue line's FACR_CODMAT variable counts; anywhere else the
  // list behaves as if no field were being edited.
  if (!w || w.kind() != 'g' || !rt().var("FACR_CODMAT")) return "";
  const Value f = GETACTIVE();
  if (!is_field(f)) return "";
  // G_NAME is 1-based, so 1 is taken off it before indexing the active field's array.
  const Value& name = f.arr()[G_NAME - 1].deref();
  const std::string n = name.is_string() ? nl::upper(rtrim(name.str())) : "";
  if (n.ends_with("FACR_CODMAT") || n.ends_with("GETN_CODMAT")) return "CODMAT";
  if (n.ends_with("FACR_GEST") || n.ends_with("GETN_GEST")) return "GEST";
  return "";
}

// The article of the current catalogue record, lot or issue line.
std::string current_article() {
  auto& wa = dbf::WorkAreas::of(rt());
  // The article is chosen by the alias of the current area; at end of file, or under any other
  // alias, it is "".
  const std::string alias = nl::upper(wa.alias(wa.current()));
  dbf::Table* t = wa.table();
  if (!t || t->eof()) return "";
  if (alias == "NOMM") return text_of(t, "COD");
  if (alias == "LOTM" || alias == "FACR") return text_of(t, "CODMAT");
  return "";
}

void start_on(dbf::Table& w, const std::string& field, const std::string& article) {
  // A soft seek lands on the next key when the exact one is missing. The setting is restored
  // before returning.
  bool& soft = rt().settings().softseek;
  const bool before = soft;
  soft = true;
  const std::string gest = variable_text("FACR_GEST");
  // While an issue field is being edited and FACR_GEST has a value, the list starts on that
  // location and FACR_CODMAT's article. Otherwise it starts on the article, or on the first row
  // when there is no article.
  if (!field.empty() && !rtrim(gest).empty()) {
    (void)w.set_order(1);
    (void)w.seek(Value(padr(gest, 4) + padr(variable_text("FACR_CODMAT"), 15)), true);
  } else if (!rtrim(article).empty()) {
    (void)w.set_order(2);
    (void)w.seek(Value(padr(article, 15)), true);
  } else {
    (void)w.go_top();
  }
  // A seek past the last key leaves the table at end of file, so the browse is sent to the top
  // instead.
  if (w.eof()) (void)w.go_top();
  soft = before;
  (void)w.set_order(1);
}

Value work_column(const char* heading, const char* field, size_t width, const char* picture, int order) {
  // The block reads cech's field each time it runs, so the column follows the browsed record. Text
  // is padded to the column width.
  Value value = native_block([field = std::string(field), width](xb::Runtime&, std::span<Value>) {
    Value v = field_of(table_of("cech"), field);
    return v.is_string() ? Value(padr(v.str(), width)) : v;
  }, std::string("{|| ") + field + "}");
  // A non-empty picture marks a numeric column; the others are code columns.
  return lot_column(heading, value, *picture ? Filter::kNumber : Filter::kCode, picture, order);
}

Value work_columns() {
  // GEST and CODMAT pass 1 and 2, which are the numbers of the orders open_work builds.
  return Value::array({work_column("Gest", "GEST", 4, "", 1), work_column("  Cod articol  ", "CODMAT", 15, "", 2),
                       work_column("           Denumire            ", "DENUM", 31, "", 0),
                       work_column("     Stoc   ", "STOC", 12, "99999999.999", 0),
                       work_column("Pret livrare", "PLIV", 12, "999999999.99", 0)});
}

// What Enter types: in the issue line's fields the article (or the
// location) and Enter; elsewhere the article alone.
Value typed_back(dbf::Table& w, const std::string& field) {
  const std::string text = field == "GEST" ? text_of(&w, "GEST") : text_of(&w, "CODMAT");
  // K_CTRL_Y goes ahead of the trimmed text. Enter is added only when an issue line's field is
  // being edited.
  xb::Array keys{Value::num(con::K_CTRL_Y), Value(rtrim(text))};
  if (!field.empty()) keys.push_back(Value::num(con::K_ENTER));
  return Value::array(std::move(keys));
}

bool browse_work(const PickArgs& a, dbf::Table& w, const std::string& article, const std::string& field,
                 std::string* gest, std::string* nrtran, bool type_back) {
  const Value cols = work_columns();
  const std::string title = std::string(kTitle) + "/Articole echivalente cu " + rtrim(article);
  Window win = H_NEWFILEWINDOW("", a.top, a.left, a.bottom, {}, Value(title), Value("HELP"), cols,
                               Value::array({Value("cech"), Value::num(1), Value::num(1), Value::num(1)}));
  // X_WFILE stays private to this scope, which ends when the function returns.
  xb::Runtime::PrivateScope scope(rt());
  nl::make_private("X_WFILE", win.value());
  kind::set_exit_key(win, con::K_ENTER, "Enter      - Revenire cu selectie", Value(true));
  Value r = H_POPUPWINDOW(win).deref();
  // A choice counts only when the popup returns logical true and the browse stands on a record
  // (recno not 0).
  if (!(r.is_logical() && r.logical() && browse_recno(win) != 0)) return false;
  (void)select_alias("cech");
  *gest = text_of(&w, "GEST");
  *nrtran = text_of(&w, "NRTRAN");
  if (type_back) H_KEYBOARD(typed_back(w, field));
  return true;
}

}  // namespace

std::string mixed_sign_key(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%12.3f", v);
  std::string text = buf;
  // A value too wide for 12 characters becomes 12 asterisks.
  if (text.size() > 12) text = std::string(12, '*');
  // Negatives keep their plain text. Other values have every byte complemented (256 - c), so
  // larger values sort first, and "A" puts them before all negatives. Among negatives, the shorter
  // or smaller text sorts first, so the whole key runs in descending order: 5, 2, 0, -1, -10.
  if (v < 0) return "B" + text;
  for (char& c : text) c = static_cast<char>(256 - static_cast<unsigned char>(c));
  return "A" + text;
}

std::string mixed_sign_expr(const std::string& f) {
  // Builds the same A/B layout as an index expression: DESCEND on values of zero and above, plain
  // STR on negatives, both STR(f,12,3).
  return "IIF(" + f + ">=0,\"A\"+DESCEND(STR(" + f + ",12,3)),\"B\"+STR(" + f + ",12,3))";
}

// The station code comes from the environment: only its letters and digits
// go into a file name, so it cannot lead out of the folder.
std::string work_file_station() { return station_file_code(); }

bool HLP_LOTME(const PickArgs& a, std::string* gest, std::string* nrtran, bool type_back) {
  const int tmp = catalog_entry("tmp");
  // Without a "tmp" catalogue entry there is no folder for the work table, so nothing is shown and
  // false is returned.
  if (!tmp) return false;
  const std::string field = issue_field();
  const std::string here = current_article();
  // A non-blank article argument wins over the article of the current record.
  const std::string article = !rtrim(a.article).empty() ? a.article : here;
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.current();
  Value save = Value::array();
  for (const char* alias : {"lotm", "tran", "nomm"})
    if (!table_of(alias) && nl::catalogued(alias)) (void)H_USEALIAS(alias, save, "S");
  const WorkFiles files(catalog_path(tmp));
  bool chosen = false;
  if (dbf::Table* w = open_work(files)) {
    fill(*w, equivalents(article));
    // The list starts on the current record's article when there is one, even if the argument
    // named another article of the group.
    start_on(*w, field, !rtrim(here).empty() ? here : article);
    chosen = browse_work(a, *w, article, field, gest, nrtran, type_back);
  }
  // cech is closed if it got an area at all, even when open_work failed after opening it, so the
  // files can be erased next.
  if (int cech = wa.area_of("cech")) vd::nl::disk_ok(wa.close(cech));
  files.remove();
  H_CLOSEALIAS({}, save);
  (void)wa.select(area);
  return chosen;
}

}  // namespace vd::lotm_regs
