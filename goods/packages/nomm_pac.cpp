// The goods catalogue's packages: the export of nomm and the import of new
// articles.  An imported article is built as a new one in the record
// buffer (every field empty), then given the fields the package record
// holds; the codes it names must exist in their tables.
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "framework/data/disk_status.h"
#include "framework/data/tables.h"
#include "framework/data/catalog.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "framework/data/recbuf.h"
#include "goods/packages/pac.h"
#include "platform/dbf/workareas.h"

namespace vd::pac {

namespace {

using xb::Value;

xb::Runtime& rt() { return xb::Runtime::current(); }
dbf::WorkAreas& areas() { return dbf::WorkAreas::of(rt()); }

// The tables around the catalogue; those the catalogue file does not list
// are not installed and are left out.
const char* const kSideTables[] = {"grm", "um", "acc", "icm", "vama", "csch"};

using nl::table_of;

std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string text_of(const Value& v) { return v.is_string() ? rtrim(v.str()) : ""; }

std::string field_str(dbf::Table& t, const char* field) {
  Value v;
  return t.get(field, &v).ok() ? text_of(v) : "";
}

size_t width_of(dbf::Table& t, const char* field) {
  const int i = t.field_index(field);
  return i < 0 ? 0 : t.fields()[i].len;
}

// Opens the catalogue and its installed side tables, recording them in save.
// An import refuses naming the table another station holds.
bool open_tables(const Value& save, bool import = false) {
  if (!catalog_entry("nomm")) return false;
  std::vector<const char*> aliases{"nomm"};
  for (const char* a : kSideTables)
    if (catalog_entry(a)) aliases.push_back(a);
  for (const char* a : aliases) {
    if (H_USEALIAS(a, save)) continue;
    if (import) refuse(locked_by_another(a));
    return false;
  }
  return true;
}

// The form refuses an empty code (a control character the frame refused
// before, as every field's).
void check_code(const std::string& code) {
  if (code.find_first_not_of(' ') == std::string::npos) refuse("Articolul, campul COD: Cod vid !");
}

// Positions alias (order 1) on the first live record whose field holds code
// (compared without trailing blanks); false when there is none.
bool find_code(const char* alias, const char* field, const std::string& code) {
  dbf::Table* t = table_of(alias);
  if (!t || code.empty() || t->field_index(field) < 0) return false;
  std::string key = code;
  key.resize(std::max(key.size(), width_of(*t, field)), ' ');
  (void)t->set_order(1);
  if (!t->seek(Value(key), false).ok()) return false;
  for (; t->found() && !t->eof() && field_str(*t, field) == code; vd::nl::disk_ok(t->skip(1)))
    if (!t->deleted()) return true;
  return false;
}

xb::Date date_of_work() {
  const Value* v = rt().var("DATACURENTA");
  if (v && v->deref().is_date() && !v->deref().date().empty()) return v->deref().date();
  std::vector<Value> none;
  Value today = rt().call(std::string_view("DATE"), none);
  return today.is_date() ? today.date() : xb::Date{};
}

// The rate of a VAT type: its record in force on the date of work (the
// latest one not after it), else its earliest one.  nullopt: no such type.
std::optional<double> vat_rate(const std::string& type) {
  if (!find_code("icm", "ICMPOZ", type)) return std::nullopt;
  dbf::Table& t = *table_of("icm");
  const xb::Date day = date_of_work();
  std::optional<double> first, in_force;
  for (; !t.eof() && field_str(t, "ICMPOZ") == type; vd::nl::disk_ok(t.skip(1))) {
    if (t.deleted()) continue;
    Value rate, from;
    (void)t.get("ICM", &rate);
    (void)t.get("DATA", &from);
    const double r = rate.is_number() ? rate.n() : 0;
    if (!first) first = r;
    if (!from.is_date() || from.date().jd <= day.jd) in_force = r;
  }
  return in_force ? in_force : first;
}

std::string record_text(const char* name) { return field_text(name); }

void put(const char* field, Value v) { rt().assign(buffer_name("nomm", field), std::move(v)); }

// The fields of an article and where their values go.
const std::vector<FieldTarget> kFields = {
    {"COD", "nomm", "COD"},       {"DENUM", "nomm", "DENUM"},   {"GRUPA", "nomm", "GRUPA"},
    {"UM", "nomm", "UM"},         {"PUVIN", "nomm", "PVIN"},    {"TVAPOZ", "nomm", "TVAPOZ"},
    {"ACZPOZ", "nomm", "ACZPOZ"}, {"VAMAPOZ", "nomm", "VAMAPOZ"}, {"VAMA", "nomm", "VAMA"}};
// The fields the article's form upper-cases ("@!").
const std::vector<FieldPicture> kPictures = {{"COD", "@!"},    {"GRUPA", "@!"},  {"UM", "@!"},
                                             {"TVAPOZ", "@!"}, {"ACZPOZ", "@!"}, {"VAMAPOZ", "@!"}};

// The checks of one record into the buffer; each refusal stops the import.
void fill_buffer() {
  check_values(document_name("Articolul", {"COD"}), kFields);
  if (!recbuf_init(rt(), "nomm").ok()) refuse("");
  const std::string code = record_text("COD");
  check_code(code);
  put("COD", Value(code));
  if (find_code("nomm", "COD", code)) refuse("Articol existent: " + code);
  put("DENUM", Value(record_text("DENUM")));
  const std::string group = record_text("GRUPA");
  if (!group.empty() && !find_code("grm", "COD", group)) refuse("Grupa inexistenta: " + group);
  put("GRUPA", Value(group));
  const std::string unit = record_text("UM");
  if (!find_code("um", "COD", unit)) refuse("Unitate de masura inexistenta: " + unit);
  put("UM", Value(unit));
  put("PVIN", Value::num(field_number("PUVIN")));
  const std::string vat = record_text("TVAPOZ");
  std::optional<double> rate = vat_rate(vat);
  if (!rate) refuse("Pozitia TVA inexistenta: " + vat);
  put("TVAPOZ", Value(vat));
  put("TVA", Value::num(*rate));
  const std::string excise = record_text("ACZPOZ");
  if (!excise.empty() && !find_code("acc", "ACCPOZ", excise)) refuse("Pozitie acciz inexistenta: " + excise);
  put("ACZPOZ", Value(excise));
  put("ACZ", Value::num(excise.empty() ? 0 : std::atof(field_str(*table_of("acc"), "ACC").c_str())));
  put("VAMAPOZ", Value(record_text("VAMAPOZ")));
  put("VAMA", Value::num(field_number("VAMA")));
}

// The new article appended (journaled first: every store runs inside the
// package's, the record's or its own transaction) and written from the
// buffer.  A refused write stops the package, whose roll-back takes the
// blank article back.  The transaction's end commits every article at
// once; one commit each would wait on the disk for every index of every
// article.
bool store_article() {
  fill_buffer();
  dbf::Table* t = table_of("nomm");
  (void)areas().select(areas().area_of("nomm"));
  uint32_t last = 0;
  if (!t || !t->lastrec(&last).ok()) refuse("");
  H_WRITETRANSACTION("nomm", last + 1, "A");
  if (!H_ADDREC()) refuse("");
  if (dbf::Status s = recbuf_write(rt(), "nomm"); !s.ok()) refuse(s.message());
  return true;
}

}  // namespace

bool NOMM_EXPORT(const std::string& code) {
  Value save = Value::array();
  const int area = areas().current();
  bool done = false;
  if (open_tables(save) && areas().select(areas().area_of("nomm")).ok()) done = PAC_EXPORT(code);
  H_CLOSEALIAS({}, save);
  (void)areas().select(area);
  return done;
}

bool NOMM_IMPORT(const std::string& code) {
  Value save = Value::array();
  ImportKind kind;
  kind.kind = "NOMM";
  kind.word = "Articolul";
  kind.name_fields = {"COD"};
  kind.pictures = kPictures;
  kind.open = [&save] { return open_tables(save, true); };
  kind.lock = [] {
    lock_table("nomm");
    return true;
  };
  kind.store = store_article;
  kind.release = [&save] {
    if (dbf::Table* t = table_of("nomm")) (void)t->unlock();
    H_CLOSEALIAS({}, save);
  };
  return run_import(code, kind);
}

}  // namespace vd::pac
