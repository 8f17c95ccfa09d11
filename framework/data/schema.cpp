/*
 * Holds the fixed layouts of the framework's own tables and can create any of them as a table file
 * with its index files. Each layout is built once, on the first call to its accessor, and then
 * shared as a const reference. framework_tables lists them so find can look one up by alias.
 * write_catalog creates the FILES catalogue and fills it with one record per table, using
 * create_table and the CatalogRecord that catalog_record derives from a layout. A TableLayout is
 * initialised as alias, file, user, fields, index files with their keys, then key.
 */
#include "framework/data/schema.h"
#include "framework/data/journal_gate.h"
#include "platform/xbase/text.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace vd::schema {

namespace {

// The D, L and M helpers fix the widths the dbf format gives those types: 8 for a date, 1 for a
// logical and 10 for a memo's block reference.
dbf::Field C(const char* name, uint16_t len) { return {name, 'C', len, 0}; }
dbf::Field N(const char* name, uint16_t len, uint8_t dec = 0) { return {name, 'N', len, dec}; }
dbf::Field D(const char* name) { return {name, 'D', 8, 0}; }
dbf::Field L(const char* name) { return {name, 'L', 1, 0}; }
dbf::Field M(const char* name) { return {name, 'M', 10, 0}; }

// Every editable table carries its update counter (0..999).
dbf::Field nb_upd() { return N("NB_UPD", 3); }

using xb::text::lower_ascii;

// The catalogue of tables has eight index-file columns, INDF1 to INDF8. This matches the
// eight-index limit of create_table and the eight INDF fields put_record fills.
TableLayout make_files() {
  TableLayout t{"file", "FILES", "CATALOG FISIERE", {}, {}, "ALIAS"};
  t.fields = {C("ALIAS", 10), C("NAME", 12), C("PATH", 60), C("USER", 30), C("USER_SG", 30), C("OPEN", 10)};
  for (int i = 1; i <= 8; ++i) t.fields.push_back({"INDF" + std::to_string(i), 'C', 12, 0});
  t.fields.push_back(C("INDK1", 120));
  return t;
}

TableLayout make_comp() {
  TableLayout t{"comp", "COMP", "Societate", {}, {}, ""};
  t.fields = {C("SH_NAME", 30),    C("NAME", 60),   C("COD_FISCAL", 15), C("NR_REG", 20),
              C("LOCALITATE", 30), C("JUDET", 20),  C("SECTOR", 10),     C("STRADA", 40),
              C("NR", 10),         C("BLOC", 10),   C("SCARA", 5),       C("AP", 5),
              C("COD_POSTAL", 8),  C("TARA", 20),   C("TELEFON", 20),    C("EMAIL", 40),
              C("BANCA", 40),      C("CONT", 34),   C("TIT1", 25),       C("NAME1", 30),
              C("TIT2", 25),       C("NAME2", 30),  C("TIT3", 25),       C("NAME3", 30),
              nb_upd()};
  return t;
}

TableLayout make_apl() {
  // The index list holds one file, APL, keyed on CODE, and the layout key is CODE as well.
  TableLayout t{"apl", "APL", "APLICATII", {}, {{"APL", "CODE"}}, "CODE"};
  t.fields = {C("CODE", 1),  C("NAME", 30), C("COLOR", 8),  C("EXE_FILE", 12),
              C("V", 10),    C("PW1", 10),  C("PW2", 10),   nb_upd()};
  return t;
}

TableLayout make_stat() {
  TableLayout t{"stat", "STAT", "Stare", {}, {}, ""};
  t.fields = {D("DATA"), D("ARHDATA"), C("STARE", 10), C("CONFIG", 20), M("DESCR"), nb_upd()};
  return t;
}

// Copies STAT and inserts JURDATA at position 2, giving DATA, ARHDATA, JURDATA, STARE and then the
// rest, under its own alias, file and description.
TableLayout make_tsta() {
  TableLayout t = make_stat();
  t.alias = "tsta", t.file = "TSTA", t.user = "Stare rapoarte";
  t.fields.insert(t.fields.begin() + 2, D("JURDATA"));
  return t;
}

// SA00 is the sequence number as zero-padded digits of the field's width:
// eight digits last a busy site for centuries.
TableLayout make_hlog() {
  // The layout key is SA00, and there is no index file.
  TableLayout t{"hlog", "HLOG", "Lista evenimente", {}, {}, "SA00"};
  t.fields = {C("SA00", 8),   C("SA01", 1),   C("SA021", 10), D("SA022"),      D("SA03"),
              C("SA04", 8),   C("SB01", 2),   C("SB02", 20),  C("SB03", 20),   C("SC01", 10),
              C("SC011", 30), C("SC02", 60),  C("SC03", 10),  N("SC04", 3),    C("SD01", 1),
              C("SD02", 1),   C("SD03", 80)};
  return t;
}

TableLayout make_gcmd() {
  TableLayout t{"gcmd", "GCMD", "Comenzi generale", {}, {{"GCMD", "COD"}}, "COD"};
  t.fields = {C("COD", 6),    C("NUME", 40),  C("APLIC", 10), L("DESCH"), C("EXPL1", 60),
              C("EXPL2", 60), C("EXPL3", 60), C("EXPL4", 60), M("CMD"),   nb_upd()};
  return t;
}

TableLayout make_colors() {
  TableLayout t{"col", "CULORI", "Palete de culori", {}, {}, ""};
  t.fields = {C("PALETTE", 10)};
  for (const char* f : {"NORMAL", "SELECTED", "UNSELECT", "BRIGHT", "LOCKED", "BLIND", "TITLE",
                        "BORDER", "ACTBORDER", "HELP", "WARNING", "ERROR"})
    t.fields.push_back(C(f, 12));
  t.fields.push_back(L("ACTIVE"));
  t.fields.push_back(C("GROUP", 10));
  return t;
}

TableLayout make_lst() {
  TableLayout t{"lst", "LST", "Catalog liste", {}, {}, "LISTCODE"};
  t.fields = {C("APPL_CODE", 1), C("LISTCODE", 8), C("LISTNAME", 25), D("LDATE"),
              C("LTIME", 5),     N("PG_WIDTH", 3), N("PG_LEN", 4),    N("PG_NB", 5),
              C("LPRT", 10),     C("LPAP", 10),    N("LSEQ", 4),      nb_upd()};
  // Four index files, more than any other layout here; LST4 orders by the date and time key in
  // descending order.
  t.indexes = {{"LST1", "APPL_CODE+DTOS(LDATE)+LTIME"},
               {"LST2", "DTOS(LDATE)+LTIME"},
               {"LST3", "LISTCODE"},
               {"LST4", "DESCEND(DTOS(LDATE)+LTIME)"}};
  return t;
}

TableLayout make_prts() {
  TableLayout t{"prts", "PRTS", "Tipuri imprimante", {}, {{"PRTS", "CODE"}}, "CODE"};
  // NB_UPD sits third here rather than last, so field positions differ from the other editable
  // layouts.
  t.fields = {C("CODE", 10), C("NAME", 30), nb_upd(), C("USED", 2), C("SINI", 240), M("CVTBL")};
  for (const char* f : {"SF1", "SF2", "SF3", "SF4"}) t.fields.push_back(C(f, 30));
  for (const char* f : {"NF1", "NF2", "NF3", "NF4"}) t.fields.push_back(C(f, 20));
  for (const char* f : {"S6LPI", "S8LPI", "S10CPI", "S12CPI", "S17CPI", "S20CPI", "SBLD1",
                        "SBLD0", "SITL1", "SITL0", "SUND1", "SUND0"})
    t.fields.push_back(C(f, 30));
  return t;
}

TableLayout make_paps() {
  TableLayout t{"paps", "PAPS", "Tipuri hirtie", {}, {{"PAPS", "CODE"}}, "CODE"};
  t.fields = {C("CODE", 10), C("NAME", 30), nb_upd(), C("USED", 2),
              N("WIDTH", 3), N("LEN", 4),   L("FACEBACK")};
  return t;
}

TableLayout make_dict() {
  TableLayout t{"dict", "DICT", "Dictionar", {}, {{"DICT", "RUB+TERM"}}, "RUB+TERM"};
  t.fields = {C("RUB", 12), C("TERM", 30), N("LUNG", 2),  L("UPPER"), C("TIP", 10),
              C("DEN", 40), C("DEN2", 40), C("ORD", 3),   L("REZ"),   nb_upd()};
  return t;
}

// Its contents never matter: only its exclusive opening does.
TableLayout make_semaphore() {
  // A single two-character field; the layout exists so the file can be created and opened.
  TableLayout t{"jrn", "JURMARFA", "Jurnal tranzactii", {}, {}, ""};
  t.fields = {C("STATIE", 2)};
  return t;
}

}  // namespace

// Returns the position of an exact, case-sensitive match on the field name, or -1 when there is
// none.
int TableLayout::field_index(std::string_view name) const {
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name == name) return static_cast<int>(i);
  return -1;
}

// True when any field has type 'M', meaning the table needs a memo file.
bool TableLayout::has_memo() const {
  return std::any_of(fields.begin(), fields.end(), [](const dbf::Field& f) { return f.type == 'M'; });
}

// Each layout is a function-local static, built on first use. C++ makes that first initialisation
// happen only once even when threads race for it.
const TableLayout& files() { static const TableLayout t = make_files(); return t; }
const TableLayout& comp() { static const TableLayout t = make_comp(); return t; }
const TableLayout& apl() { static const TableLayout t = make_apl(); return t; }
const TableLayout& stat() { static const TableLayout t = make_stat(); return t; }
const TableLayout& tsta() { static const TableLayout t = make_tsta(); return t; }
const TableLayout& hlog() { static const TableLayout t = make_hlog(); return t; }
const TableLayout& gcmd() { static const TableLayout t = make_gcmd(); return t; }
const TableLayout& colors() { static const TableLayout t = make_colors(); return t; }
const TableLayout& lst() { static const TableLayout t = make_lst(); return t; }
const TableLayout& prts() { static const TableLayout t = make_prts(); return t; }
const TableLayout& paps() { static const TableLayout t = make_paps(); return t; }
const TableLayout& dict() { static const TableLayout t = make_dict(); return t; }
const TableLayout& journal_semaphore() { static const TableLayout t = make_semaphore(); return t; }

// tsta is not in this list, so find never returns its layout.
const std::vector<const TableLayout*>& framework_tables() {
  static const std::vector<const TableLayout*> all = {
      &files(), &comp(), &apl(), &stat(), &hlog(), &gcmd(), &colors(),
      &lst(),   &prts(), &paps(), &dict(), &journal_semaphore()};
  return all;
}

// The alias is lower-cased before comparing, and the layout aliases here are lower case. So "FILE"
// finds the catalogue layout, and "COL", not "CULORI", finds the palettes.
const TableLayout* find(std::string_view alias) {
  std::string a = lower_ascii(alias);
  for (const TableLayout* t : framework_tables())
    if (t->alias == a) return t;
  return nullptr;
}

namespace {

// "data" and "LST" give "data/LST", "data/" gives "data/LST" with no second slash, and an empty
// dir gives "LST".
std::string join_path(const std::string& dir, const std::string& file) {
  if (dir.empty() || dir.back() == '/') return dir + file;
  return dir + "/" + file;
}

// The loop stops at the first index that fails. The table is still closed when it was opened, and
// a close failure is reported only when nothing failed before it. When the open fails, table stays
// null and no close is attempted.
dbf::Status build_indexes(const TableLayout& layout, const std::string& table_path, dbf::Env* env,
                          const std::string& dir) {
  std::unique_ptr<dbf::Table> table;
  dbf::Status s = dbf::Table::open(table_path, {true, false}, &table, env);
  for (size_t i = 0; s.ok() && i < layout.indexes.size(); ++i) {
    dbf::IndexSpec spec;
    spec.path = join_path(dir, layout.indexes[i].file);
    spec.key = layout.indexes[i].key;
    s = table->create_index(spec);
  }
  if (table) {
    dbf::Status c = table->close();
    if (s.ok()) s = c;
  }
  return s;
}

}  // namespace

// More than eight indexes are refused before any file is written. An empty file name means the
// layout's own file name. The index files go in dir beside the table: for lst and dir "data", that
// is data/LST and then data/LST1 to data/LST4.
dbf::Status create_table(const TableLayout& layout, const std::string& dir, const std::string& file,
                         dbf::Env* env) {
  if (layout.indexes.size() > 8) return dbf::Status::Invalid("more than eight indexes: " + layout.alias);
  std::string path = join_path(dir, file.empty() ? layout.file : file);
  dbf::Status s = dbf::Table::create(path, layout.fields, env);
  if (!s.ok() || layout.indexes.empty()) return s;
  return build_indexes(layout, path, env, dir);
}

// The record takes the layout's alias, file name, description and key, with the given path. Its
// USER_SG and OPEN values are empty, and it lists the layout's index files in order.
CatalogRecord catalog_record(const TableLayout& layout, const std::string& path) {
  CatalogRecord e{layout.alias, layout.file, path, layout.user, "", {}, layout.key, ""};
  for (const IndexLayout& i : layout.indexes) e.index_files.push_back(i.file);
  return e;
}

namespace {

dbf::Status put_text(dbf::Table& t, const std::string& field, const std::string& text) {
  return t.put(field, xb::Value(text));
}

// Appends a blank record and fills it field by field, stopping at the first failure; that record
// stays appended with whatever fields were filled. An empty user_sg is not written, and index
// files past the eighth are dropped.
dbf::Status put_record(dbf::Table& t, const CatalogRecord& r) {
  dbf::Status s = t.append_blank();
  if (s.ok()) s = put_text(t, "ALIAS", r.alias);
  if (s.ok()) s = put_text(t, "NAME", r.name);
  if (s.ok()) s = put_text(t, "PATH", r.path);
  if (s.ok()) s = put_text(t, "USER", r.user);
  if (s.ok() && !r.user_sg.empty()) s = put_text(t, "USER_SG", r.user_sg);
  if (s.ok()) s = put_text(t, "OPEN", r.open);
  for (size_t i = 0; s.ok() && i < r.index_files.size() && i < 8; ++i)
    s = put_text(t, "INDF" + std::to_string(i + 1), r.index_files[i]);
  if (s.ok()) s = put_text(t, "INDK1", r.key);
  return s;
}

}  // namespace

// The gate::Unjournaled guard lasts the whole call, covering the creation, every append and the
// close. Each step runs only when the previous one succeeded. The close status is kept only when
// nothing failed before it.
dbf::Status write_catalog(const std::string& dir, const std::vector<CatalogRecord>& records,
                          dbf::Env* env) {
  gate::Unjournaled laying_out("a new catalogue: no station has it open yet");
  // An empty file name makes create_table use the layout's FILES file name. FILES has no indexes,
  // so only the table itself is created.
  dbf::Status s = create_table(files(), dir, "", env);
  std::unique_ptr<dbf::Table> t;
  if (s.ok()) s = dbf::Table::open(join_path(dir, files().file), {true, false}, &t, env);
  for (size_t i = 0; s.ok() && i < records.size(); ++i) s = put_record(*t, records[i]);
  if (t) {
    dbf::Status c = t->close();
    if (s.ok()) s = c;
  }
  return s;
}

}  // namespace vd::schema
