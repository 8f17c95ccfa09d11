// The tables of constants and interval rows: layouts, lookups, pictures.
#include <map>
#include <memory>

#include "framework/data/catalog.h"
#include "framework/session/hend.h"
#include "platform/dbf/workareas.h"
#include "reference/rates/legal.h"
#include "reference/partners/part_internal.h"

namespace vd {

namespace schema {

namespace {

// Field descriptors hold name, type, length and decimals; C fields have no decimals.
dbf::Field C(const char* name, uint16_t len) { return {name, 'C', len, 0}; }
dbf::Field N(const char* name, uint16_t len, uint8_t dec = 0) { return {name, 'N', len, dec}; }

TableLayout make_cf() {
  TableLayout t{"cf", "CF", "Constante si functii", {}, {{"CF", "COD"}}, "COD"};
  t.fields = {C("COD", 12),  C("DENUMIRE", 50),    C("TIP", 1),     C("TLEG", 30), C("RARG", 30),
              C("RVAL", 30), N("VALOARE", 15, 4), C("VALCOD", 15), N("NB_UPD", 3)};
  return t;
}

TableLayout make_funi() {
  // The key places ARGI as a 15-wide, 2-decimal text after the code. For non-negative bounds, text
  // order then matches numeric order: "     20.00" sorts before "    100.00" because a blank sorts
  // before a digit.
  TableLayout t{"funi", "FUNI", "Functii pe intervale", {}, {{"FUNI", "COD+STR(ARGI,15,2)"}},
                "COD+STR(ARGI,15,2)"};
  t.fields = {C("COD", 12),         N("ARGI", 15, 2), N("ARGS", 15, 2),
              N("CFIX", 15, 2),     N("CPRO", 8, 4),  N("NB_UPD", 3)};
  return t;
}

}  // namespace

const TableLayout& cf() { static const TableLayout t = make_cf(); return t; }
const TableLayout& funi() { static const TableLayout t = make_funi(); return t; }

}  // namespace schema

std::string CF_NUME(std::string_view kind) {
  // std::less<> lets find take the string_view without building a string.
  static const std::map<std::string, std::string, std::less<>> names = {
      {"C", "Constanta"},
      {"D", "Cod pe baza de dictionar"},
      {"O", "Cod"},
      {"F", "Functie cu cota fixa pe intervale zecimale"},
      {"I", "Functie cu cota fixa pe intervale intregi"},
      {"P", "Functie cu cota progresiva"},
  };
  auto it = names.find(kind);
  return it == names.end() ? "" : it->second;
}

namespace {

// The common lookup of a key in order 1 of an open table; see VF_GEST.
bool vf_seek(std::string_view alias, const xb::Value& key_value, int* nb_upd) {
  xb::Runtime& rt = xb::Runtime::current();
  dbf::WorkAreas& w = dbf::WorkAreas::of(rt);
  int area = w.area_of(alias);
  dbf::Table* t = area ? w.table(area) : nullptr;
  // The counter is reset first so every false return leaves it at 0.
  if (nb_upd) *nb_upd = 0;
  if (!t || !key_value.is_string()) return false;
  const std::string& key = key_value.str();
  std::string current;
  // When the current record already carries exactly the key, no seek is made and the position
  // stays.
  if (!t->eof() && !t->deleted() && t->order_key(1, &current).ok() && current == key) {
    if (nb_upd) *nb_upd = static_cast<int>(part::field_number(alias, "NB_UPD"));
    return true;
  }
  uint32_t before = t->recno();
  int order = t->order();
  // The seek follows the runtime's softseek setting. On a soft miss the pointer stays on the next
  // record, whose counter is read unless at end of file.
  bool soft = rt.settings().softseek;
  (void)t->set_order(1);
  (void)t->seek(key_value, soft);
  bool found = t->found();
  // A found record that is deleted, or whose key does not start with the sought key, means the
  // index no longer matches the data, and the program ends.
  if (found && (t->deleted() || !t->order_key(1, &current).ok() || current.compare(0, key.size(), key) != 0))
    H_END(kEndConfig, "Indecsii fisierului " + catalog_file_name(catalog_entry(alias)) + " distrusi !");
  if (found || soft) {
    if (nb_upd && !t->eof()) *nb_upd = static_cast<int>(part::field_number(alias, "NB_UPD"));
  } else {
    (void)t->go_to(before);
  }
  (void)t->set_order(order);
  return found;
}

std::map<int, std::vector<dbf::Field>>& structures() {
  static std::map<int, std::vector<dbf::Field>> cache;
  return cache;
}

// Fields come from the table in work area entry when one is there; otherwise the catalogued file
// is opened read-only and closed. A failed open caches an empty list, so the field is not found
// until cf_funi_pict_reset.
const std::vector<dbf::Field>& structure(int entry) {
  auto& cache = structures();
  auto it = cache.find(entry);
  if (it != cache.end()) return it->second;
  std::vector<dbf::Field> fields;
  dbf::WorkAreas& w = dbf::WorkAreas::of(xb::Runtime::current());
  if (dbf::Table* t = w.table(entry)) {
    fields = t->fields();
  } else {
    std::unique_ptr<dbf::Table> table;
    if (dbf::Table::open(catalog_table_file(entry), {false, true}, &table).ok()) {
      fields = table->fields();
      (void)table->close();  // read only: nothing written
    }
  }
  return cache.emplace(entry, std::move(fields)).first->second;
}

}  // namespace

bool VF_CF(const xb::Value& code, int* nb_upd) { return vf_seek("cf", code, nb_upd); }
bool VF_FUNI(const xb::Value& key, int* nb_upd) { return vf_seek("funi", key, nb_upd); }

std::string CF_FUNI_PICT(int entry, std::string_view field, std::string_view kind) {
  for (const dbf::Field& f : structure(entry)) {
    if (f.name != field) continue;
    int whole = f.dec > 0 ? f.len - f.dec - 1 : f.len;
    // max keeps at least one nine: N 2,1 leaves 0 integer digits and gives 9.9.
    if (kind == "I" || f.dec == 0) return std::string(std::max(whole, 1), '9');
    return std::string(std::max(whole, 1), '9') + "." + std::string(f.dec, '9');
  }
  H_END(kEndConfig, "structura in " + catalog_file_name(entry) + ", cimpul " + std::string(field) + " lipseste !");
}

void cf_funi_pict_reset() { structures().clear(); }

}  // namespace vd
