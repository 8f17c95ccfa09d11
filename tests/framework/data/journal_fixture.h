// The small database of the journal tests, shared by the tests and by the
// journal station (the other process of the crash and two-station tests):
// a stock table with an index, a second table, the journal folder with its
// semaphore, and an event log, catalogued in the program's runtime.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/data/catalog.h"
#include "framework/data/hlog.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "framework/data/schema.h"
#include "platform/dbf/workareas.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"

namespace vd::test {

inline std::vector<dbf::Field> stoc_fields() {
  return {{"CODE", 'C', 4, 0}, {"QTY", 'N', 10, 3}, {"DAY", 'D', 8, 0}, {"OK", 'L', 1, 0}, {"NOTE", 'M', 10, 0}};
}
inline std::vector<dbf::Field> mis_fields() { return {{"NAME", 'C', 10, 0}, {"VAL", 'N', 8, 2}}; }

inline dbf::Status fill_row(dbf::Table& t, const std::vector<xb::Value>& values) {
  dbf::Status s = t.append_blank();
  for (size_t i = 0; s.ok() && i < values.size(); ++i) s = t.put(int(i), values[i]);
  return s;
}

// Writes the tables under dir (which ends in "/"), on disk or in env;
// false on any failure.
inline bool create_journal_db(const std::string& dir, dbf::Env* env = nullptr) {
  using xb::Value;
  std::error_code ec;
  if (!env) std::filesystem::create_directories(dir + "jrn", ec);
  std::unique_ptr<dbf::Table> t;
  dbf::Status s = dbf::Table::create(dir + "STOC", stoc_fields(), env);
  if (s.ok()) s = dbf::Table::open(dir + "STOC", {true, false}, &t, env);
  for (int i = 1; s.ok() && i <= 4; ++i)
    s = fill_row(*t, {Value("C" + std::to_string(i)), Value::num(i * 1.5, 3),
                      Value(xb::Date::from_ymd(2024, 1, i)), Value(i % 2 == 0)});
  // Record 2 as a record written by hand: its quantity and logical never
  // set (blanks, not "0.000" and "F"), and a memo.
  if (s.ok()) s = t->go_to(2);
  std::string bytes;
  if (s.ok()) s = t->get_bytes(&bytes);
  if (s.ok()) s = t->put_bytes(bytes.replace(5, 10, 10, ' ').replace(23, 1, 1, ' '));
  if (s.ok()) s = t->put("NOTE", Value("memo of C2"));
  dbf::IndexSpec spec;
  spec.path = dir + "STOC_COD";
  spec.key = "CODE";
  if (s.ok()) s = t->create_index(spec);
  if (s.ok()) s = t->close();
  if (s.ok()) s = dbf::Table::create(dir + "MIS", mis_fields(), env);
  if (s.ok()) s = dbf::Table::open(dir + "MIS", {true, false}, &t, env);
  for (int i = 1; s.ok() && i <= 3; ++i) s = fill_row(*t, {Value("M" + std::to_string(i)), Value::num(i * 10.25, 2)});
  spec.path = dir + "MIS_NAM";
  spec.key = "NAME";
  if (s.ok()) s = t->create_index(spec);
  if (s.ok()) s = t->close();
  if (s.ok()) s = schema::create_table(schema::journal_semaphore(), dir + "jrn/", "JURMARFA", env);
  if (s.ok()) s = schema::create_table(schema::hlog(), dir, "", env);
  return s.ok();
}

inline CatalogEntry journal_db_entry(const std::string& alias, const std::string& folder,
                                     const std::string& file, const std::string& user,
                                     const std::vector<std::string>& indexes = {}, const std::string& key = "") {
  CatalogEntry e;
  e.alias = alias;
  e.path = folder;
  e.name = folder + file;
  e.user = user;
  for (const auto& i : indexes) e.index_files.push_back(folder + i);
  e.index_files.resize(kIndexSlots);
  e.key = key;
  return e;
}

// Forgets every table, catalogue entry and module state of the runtime.
inline void reset_program() {
  reset_journal_state();
  // Also after a killed or failing run, whose tables write nothing more.
  (void)dbf::WorkAreas::of(xb::Runtime::current()).close_all();
  reset_log_state();
  reset_netlib_state();
  catalog_reset();
}

// Catalogues the database of dir: entries file, jrn, hlog, stoc, mis.
inline void catalogue_journal_db(const std::string& dir) {
  xb::Runtime& rt = xb::Runtime::current();
  reset_program();
  ::setenv("STATION", "A1", 1);
  if (!rt.var("H_APPLCODE")) rt.make_public("H_APPLCODE");
  rt.assign("H_APPLCODE", xb::Value("M"));
  if (!rt.var("X_OPER")) rt.make_public("X_OPER");
  rt.assign("X_OPER", xb::Value("<"));
  catalog_append(journal_db_entry("file", dir, "FILES", "CATALOG FISIERE"));
  catalog_append(journal_db_entry("jrn", dir + "jrn/", "JURMARFA", "Jurnal tranzactii"));
  const schema::TableLayout& log = schema::hlog();
  std::vector<std::string> log_indexes;
  for (const auto& i : log.indexes) log_indexes.push_back(i.file);
  catalog_append(journal_db_entry("hlog", dir, log.file, log.user, log_indexes, log.key));
  catalog_append(journal_db_entry("stoc", dir, "STOC", "Stocuri", {"STOC_COD"}, "CODE"));
  catalog_append(journal_db_entry("mis", dir, "MIS", "Miscari", {"MIS_NAM"}, "NAME"));
}

// --- Byte images of the tables ------------------------------------------------

struct TableBytes {
  std::string fields;                // the header's field descriptors
  std::vector<std::string> records;  // every record with its deleted flag
  std::string tail;                  // what follows the counted records
};

inline TableBytes table_bytes_of(const std::string& b) {
  TableBytes out;
  if (b.size() < 32) return out;
  auto u16 = [&](size_t at) { return size_t(uint8_t(b[at])) | size_t(uint8_t(b[at + 1])) << 8; };
  size_t count = u16(4) | u16(6) << 16, header = u16(8), len = u16(10);
  out.fields = b.substr(32, header > 32 ? header - 32 : 0);
  for (size_t i = 0; len > 0 && i < count && header + (i + 1) * len <= b.size(); ++i)
    out.records.push_back(b.substr(header + i * len, len));
  if (header + count * len <= b.size()) out.tail = b.substr(header + count * len);
  return out;
}

inline TableBytes table_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return table_bytes_of(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

inline TableBytes table_bytes(dbf::Env& env, const std::string& path) {
  std::unique_ptr<dbf::File> f;
  uint64_t size = 0;
  size_t got = 0;
  std::string b;
  if (env.open(path, dbf::OpenMode{}, &f).ok() && f->size(&size).ok()) {
    b.resize(size);
    if (!f->read_at(0, b.data(), size, &got).ok()) got = 0;
    b.resize(got);
  }
  return table_bytes_of(b);
}

// The live records without their deleted flag: what another reader lists.
inline std::vector<std::string> live_records(const TableBytes& t) {
  std::vector<std::string> out;
  for (const auto& r : t.records)
    if (!r.empty() && r[0] == ' ') out.push_back(r.substr(1));
  return out;
}

// "" when now holds exactly the records of before, byte for byte, followed
// only by deleted ones (records added by an update that was rolled back)
// and then the end marker and nothing more; otherwise what differs.
inline std::string compare_rolled_back(const TableBytes& before, const TableBytes& now) {
  if (now.fields != before.fields) return "field descriptors differ";
  if (now.tail != "\x1a") return std::to_string(now.tail.size()) + " bytes after the counted records, not the end marker";
  if (now.records.size() < before.records.size()) return "records lost";
  for (size_t i = 0; i < before.records.size(); ++i)
    if (now.records[i] != before.records[i])
      return "record " + std::to_string(i + 1) + ": [" + now.records[i] + "] instead of [" + before.records[i] + "]";
  for (size_t i = before.records.size(); i < now.records.size(); ++i)
    if (now.records[i][0] != '*') return "added record " + std::to_string(i + 1) + " is not deleted";
  return "";
}

// What dbf::check() finds in both tables with their indexes (on disk, or
// in env); empty when every index agrees with its table.
inline std::vector<std::string> index_problems(const std::string& dir, dbf::Env* env = nullptr) {
  std::vector<std::string> out;
  for (const auto& [table, index] : {std::pair<std::string, std::string>{"STOC", "STOC_COD"}, {"MIS", "MIS_NAM"}}) {
    std::unique_ptr<dbf::Table> t;
    dbf::Status s = dbf::Table::open(dir + table, {}, &t, env);
    if (s.ok()) s = t->attach_index(dir + index);
    if (!s.ok()) out.push_back(table + ": " + s.to_string());
    else
      for (const auto& p : dbf::check(*t)) out.push_back(table + ": " + p);
  }
  return out;
}

// --- The other process ------------------------------------------------------------
#ifdef JOURNAL_STATION

// Runs the journal station with args; its first output line is returned
// by wait_line(), a line sent by say() lets it go on.
class StationProcess {
 public:
  explicit StationProcess(const std::vector<std::string>& args, const std::vector<std::string>& env = {})
      : process_(JOURNAL_STATION, args, env) {}

  std::string wait_line() { return process_.read_line().value_or("(ended)"); }
  void say(const std::string& line) { process_.say(line); }
  // The wait status once it has ended.
  int finish() { return process_.finish(); }

 private:
  vdtest::ChildProcess process_;
};

#endif  // JOURNAL_STATION

}  // namespace vd::test
