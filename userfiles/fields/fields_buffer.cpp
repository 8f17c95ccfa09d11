// The field editor's buffer: one private a cmps column, with the reference
// columns RUBR and FISN held as a kind (CMPS_LRN) and a name (CMPS_RN), and
// the logical columns as "D"/"N" letters.
#include <array>

#include "framework/data/disk_status.h"
#include "framework/data/netlib_util.h"
#include "framework/session/access.h"
#include "userfiles/fields/fields.h"
#include "userfiles/model/sal.h"

namespace vd::cmps {

namespace {

using xb::Value;

// The text columns copied one for one between the buffer and the row. LRN is listed so that
// make_buffer creates it, but write_buffer skips it because it has no column of its own: it picks
// between RUBR and FISN.
constexpr std::array<const char*, 16> kTexts = {"COMP", "DENUM", "TIP", "COND", "FVAL", "FINI", "FF", "TF",
                                                "FG",   "TG",    "LL",  "TL1",  "TL2",  "TL3",  "TL4", "LRN"};
// Nineteen codes, each naming an export condition column "E" + code + "COND": '1' gives "E1COND"
// and 'J' gives "EJCOND".
constexpr const char* kExportCodes = "123456789ABCDEFGHIJ";

// The private that holds a column in the buffer, e.g. "COMP" gives "CMPS_COMP".
std::string name_of(std::string_view column) { return "CMPS_" + std::string(column); }

std::vector<std::string> export_columns() {
  std::vector<std::string> out;
  for (const char* c = kExportCodes; *c; ++c) out.push_back(std::string("E") + *c + "COND");
  return out;
}

// The buffer holds logical columns as "D" for true and "N" for false. write_buffer turns only "D"
// back into true.
std::string letter(bool b) { return b ? "D" : "N"; }

// False when the column is absent, cannot be read or is not logical.
bool logical(dbf::Table& t, const char* name) {
  Value v;
  return t.field_index(name) >= 0 && t.get(name, &v).ok() && v.is_logical() && v.logical();
}

// 0 when the column is absent, cannot be read or is not numeric.
int number(dbf::Table& t, const char* name) {
  Value v;
  return t.field_index(name) >= 0 && t.get(name, &v).ok() && v.is_number() ? xb::to_int(v.n()) : 0;
}

// The column's value as stored (padded), blanks of width when absent.
std::string raw(dbf::Table& t, std::string_view name, int width) {
  Value v;
  // Blanks of the given width keep the buffer fixed-width even for a missing column: raw(t,
  // "DENUM", 30) on a table without DENUM gives 30 blanks.
  if (t.field_index(name) < 0 || !t.get(name, &v).ok() || !v.is_string()) return std::string(static_cast<size_t>(width), ' ');
  return v.str();
}

// A column the table lacks is skipped as Ok, so a table with fewer export columns still takes the
// rest.
dbf::Status put_text(dbf::Table& t, std::string_view name, const std::string& v) {
  return t.field_index(name) >= 0 ? t.put(name, Value(v)) : dbf::Status::Ok();
}

}  // namespace

void select_cmps() { (void)nl::areas().select(nl::areas().area_of("cmps")); }

// The test runs with cmps selected. AreaRestore puts the caller's area back afterwards.
bool may_change(const char* op) {
  nl::AreaRestore keep;
  select_cmps();
  return X_ACCESTEST(op);
}

// area_of gives 0 or less for an alias that is not open.
dbf::Table* open_table(std::string_view alias) {
  const int area = nl::areas().area_of(alias);
  return area > 0 ? nl::areas().table(area) : nullptr;
}

std::string kind_prefix() {
  const std::optional<sal::Kind> k = sal::current_kind();
  return k ? k->prefix : "";
}

std::string column_text(dbf::Table& t, std::string_view name) {
  Value v;
  if (t.field_index(name) < 0 || !t.get(name, &v).ok() || !v.is_string()) return "";
  return nl::rtrim(v.str());
}

// Empty when the private is missing or is not text, so a buffer that was never made reads as
// blanks and zeros.
std::string buf_text(std::string_view column) {
  const Value* v = nl::var(name_of(column));
  return v && v->is_string() ? v->str() : std::string();
}

int buf_number(std::string_view column) {
  const Value* v = nl::var(name_of(column));
  return v && v->is_number() ? xb::to_int(v->n()) : 0;
}

void set_buf(std::string_view column, Value v) { nl::rt().assign(name_of(column), std::move(v)); }

// Texts start empty, export conditions as six blanks, numbers as 0 and the logical letters as "N".
void make_buffer() {
  auto make = [](std::string_view column, Value v) {
    nl::rt().make_private(name_of(column));
    set_buf(column, std::move(v));
  };
  for (const char* c : kTexts) make(c, Value(""));
  for (const std::string& c : export_columns()) make(c, Value(std::string(6, ' ')));
  for (const char* c : {"LGE", "LGZ", "NB_UPD"}) make(c, Value::num(0));
  for (const char* c : {"DESCH", "REZ", "REZL"}) make(c, Value("N"));
  make("RN", Value(""));
}

// The presence of CMPS_COMP is taken to mean the whole buffer exists. An enclosing operation's
// privates are then reused rather than hidden by new ones.
void ensure_buffer() {
  if (!nl::rt().var(name_of("COMP"))) make_buffer();
}

// Texts are padded to their column widths for the form. COMP is the prefix plus four blanks, so
// "AB" gives "AB    ". DESCH "D" makes the new field open, and LGE 12 with LGZ 0 matches
// apply_type's defaults for type N.
void blank_buffer(const std::string& prefix) {
  const std::vector<std::pair<const char*, int>> widths = {
      {"DENUM", 30}, {"COND", 6}, {"FVAL", 100}, {"FINI", 100}, {"FF", 20}, {"TF", 50}, {"FG", 20},
      {"TG", 20},    {"LL", 15},  {"TL1", 50},   {"TL2", 50},   {"TL3", 50}, {"TL4", 50}};
  for (const auto& [c, w] : widths) set_buf(c, Value(std::string(static_cast<size_t>(w), ' ')));
  for (const std::string& c : export_columns()) set_buf(c, Value(std::string(6, ' ')));
  set_buf("COMP", Value(prefix + "    "));
  set_buf("TIP", Value("N"));
  set_buf("LGE", Value::num(12));
  set_buf("LGZ", Value::num(0));
  set_buf("LRN", Value(" "));
  set_buf("RN", Value(std::string(12, ' ')));
  set_buf("DESCH", Value("D"));
  set_buf("REZ", Value("N"));
  set_buf("REZL", Value("N"));
  set_buf("NB_UPD", Value::num(0));
}

// REZ and REZL are always read as "N", whatever the row holds.
void read_buffer(dbf::Table& t) {
  const std::vector<std::pair<const char*, int>> texts = {
      {"COMP", 6},  {"DENUM", 30}, {"TIP", 1},  {"COND", 6},  {"FVAL", 100}, {"FINI", 100}, {"FF", 20},
      {"TF", 50},   {"FG", 20},    {"TG", 20},  {"LL", 15},   {"TL1", 50},   {"TL2", 50},   {"TL3", 50},
      {"TL4", 50}};
  for (const auto& [c, w] : texts) set_buf(c, Value(raw(t, c, w)));
  for (const std::string& c : export_columns()) set_buf(c, Value(raw(t, c, 6)));
  set_buf("LGE", Value::num(number(t, "LGE")));
  set_buf("LGZ", Value::num(number(t, "LGZ")));
  set_buf("NB_UPD", Value::num(number(t, "NB_UPD")));
  // RUBR wins: a row with both columns filled reads as kind "D". A row with neither reads as kind
  // " " with twelve blanks.
  const std::string rubric = raw(t, "RUBR", 12), alias = raw(t, "FISN", 4);
  const bool has_rubric = !nl::trim(rubric).empty(), has_alias = !nl::trim(alias).empty();
  set_buf("LRN", Value(has_rubric ? "D" : has_alias ? "N" : " "));
  set_buf("RN", Value(has_rubric ? rubric : has_alias ? alias : std::string(12, ' ')));
  set_buf("DESCH", Value(letter(logical(t, "DESCH"))));
  set_buf("REZ", Value("N"));
  set_buf("REZL", Value("N"));
}

// Every column is still written after a failure, because each put's status is computed before the
// lambda sees it. s keeps only the first failure.
bool write_buffer(dbf::Table& t) {
  dbf::Status s = dbf::Status::Ok();
  auto put = [&](const dbf::Status& one) {
    if (s.ok()) s = one;
  };
  for (const char* c : kTexts)
    if (std::string_view(c) != "LRN") put(put_text(t, c, buf_text(c)));
  for (const std::string& c : export_columns()) put(put_text(t, c, buf_text(c)));
  // These columns are written without the presence check of put_text, so a missing one gives a
  // failing status.
  for (const char* c : {"LGE", "LGZ", "NB_UPD"}) put(t.put(c, Value::num(buf_number(c))));
  const std::string kind = buf_text("LRN"), name = buf_text("RN");
  // RUBR gets the name only for kind "D". FISN gets its first four characters only for kind "N",
  // so "ART" padded to twelve gives "ART ". Kind " " blanks both columns.
  put(put_text(t, "RUBR", kind == "D" ? name : ""));
  put(put_text(t, "FISN", kind == "N" ? name.substr(0, std::min<size_t>(4, name.size())) : ""));
  // "D" is stored as true; any other text is stored as false.
  for (const char* c : {"DESCH", "REZ", "REZL"}) put(t.put(c, Value(buf_text(c) == "D")));
  return nl::disk_ok(s);
}

}  // namespace vd::cmps
