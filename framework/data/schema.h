// The layouts of the framework's own tables, kept as data in one place.
//
// Each layout gives the catalogue alias, the default file name, the
// user-facing name, the fields (name, type, width, decimals), the index
// files with their key expressions and the catalogue key (INDK1).  Widths
// that nothing outside fixes are chosen here and nowhere else; code that
// needs a width reads it from the open table, never from a constant.
//
// create_table() writes a table from a layout: the DBF, its FPT when a
// field is a memo, and every index file.  Index keys that are more than a
// bare field name (DTOS(LDATE)+LTIME) are compiled by the engine's
// installed expression compiler, so callers install one first
// (dbf::WorkAreas::of(runtime) does).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/table.h"

namespace vd::schema {

struct IndexLayout {
  std::string file;  // file name without folder or extension
  std::string key;   // key expression
};

struct TableLayout {
  std::string alias;  // catalogue alias, lower case
  std::string file;   // default file name, without extension
  std::string user;   // the catalogue's user-facing name
  std::vector<dbf::Field> fields;
  std::vector<IndexLayout> indexes;  // in order; at most eight
  std::string key;                   // the catalogue key (INDK1)

  int field_index(std::string_view name) const;  // -1 when absent
  bool has_memo() const;
};

// The file catalogue FILES.DBF (also the local catalogue).
const TableLayout& files();
// Company (record 1 the program owner, record 2 the data company).
const TableLayout& comp();
// Applications sharing the data directory.
const TableLayout& apl();
// The state record: working month, archive date, parameters (DESCR memo).
const TableLayout& stat();
// The reports program's state: the same record and the date up to which
// its VAT journals were extracted.  That program catalogues it as its
// "stat"; the goods programs read it as "tsta".
const TableLayout& tsta();
// The event log.
const TableLayout& hlog();
// General commands.
const TableLayout& gcmd();
// The colour table named by the applications record's COLOR field.
const TableLayout& colors();
// The catalogue of stored listings.
const TableLayout& lst();
// Printer types and paper types.
const TableLayout& prts();
const TableLayout& paps();
// The term dictionary.
const TableLayout& dict();
// The semaphore table of a roll-back journal (JURMARFA.DBF and its kin).
const TableLayout& journal_semaphore();

// Every layout above, in catalogue order.
const std::vector<const TableLayout*>& framework_tables();
// The layout of an alias (any case); nullptr when it is not ours.
const TableLayout* find(std::string_view alias);

// Creates dir/<file>.DBF (file defaults to the layout's), its FPT and its
// index files in dir.  Existing files are overwritten.
dbf::Status create_table(const TableLayout& layout, const std::string& dir,
                         const std::string& file = "", dbf::Env* env = nullptr);

// The catalogue record a layout gives: ALIAS, NAME, PATH, USER, OPEN,
// INDF1..INDF8, INDK1, ready to be put into FILES.DBF.
struct CatalogRecord {
  std::string alias, name, path, user, open;
  std::vector<std::string> index_files;  // up to eight
  std::string key;
  std::string user_sg = {};  // the singular of user (user files name their records with it)
};
CatalogRecord catalog_record(const TableLayout& layout, const std::string& path = "");

// Creates dir/FILES.DBF holding the records, in order.
dbf::Status write_catalog(const std::string& dir, const std::vector<CatalogRecord>& records,
                          dbf::Env* env = nullptr);

}  // namespace vd::schema
