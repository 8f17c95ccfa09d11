// A throw-away data directory with framework tables in it, catalogued in
// the program's runtime, for the event-log, parameter and context tests.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/data/catalog.h"
#include "framework/data/journal_gate.h"
#include "framework/functions.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/data/schema.h"
#include "framework/commands/xsales.h"
#include "platform/console/console.h"
#include "platform/console/virtual_backend.h"
#include "platform/dbf/workareas.h"

namespace vd::test {

class ScratchDir {
 public:
  ScratchDir() {
    char tmpl[] = "/tmp/vdfb-XXXXXX";
    const char* made = mkdtemp(tmpl);
    path_ = made ? std::string(made) + "/" : "";
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline xb::Runtime& program() { return xb::Runtime::current(); }
inline dbf::WorkAreas& work_areas() { return dbf::WorkAreas::of(program()); }

// Puts the program's module state back as a fresh run has it.
inline void fresh_run() {
  static bool registered = false;
  if (!registered) {
    register_framework_functions(program().registry());
    registered = true;
  }
  program().error_block() = xb::Value();  // a fresh run has no handler yet
  (void)work_areas().close_all();
  (void)work_areas().select(1);
  work_areas().default_exclusive = false;
  catalog_reset();
  reset_log_state();
  reset_netlib_state();
  reset_sales_context();
}

inline void set_public(const char* name, xb::Value v) {
  program().make_public(name);
  program().assign(name, std::move(v));
}

// Catalogues the catalogue itself of dir (entry 1, as the start makes it).
inline void catalog_self(const std::string& dir) {
  catalog_append({"file", dir, dir + "FILES", "CATALOG FISIERE", std::vector<std::string>(kIndexSlots), "ALIAS",
                  "W", {}});
}

// Catalogues the roll-back journal's folder (dir itself): the saves and
// the listings catalogue open their journaled updates there.
inline void catalog_journal(const std::string& dir) {
  catalog_append({"jrn", dir, dir + "JURMARFA", "Jurnal tranzactii", std::vector<std::string>(kIndexSlots), "", "W", {}});
}

// Creates the table in dir and catalogues it; returns its entry number.
inline int add_catalogued_table(const std::string& dir, const schema::TableLayout& t) {
  dbf::Status s = schema::create_table(t, dir);
  EXPECT_TRUE(s.ok()) << t.alias << ": " << s.to_string();
  std::vector<std::string> idx;
  for (const auto& i : t.indexes) idx.push_back(dir + i.file);
  idx.resize(kIndexSlots);
  return catalog_append({t.alias, dir, dir + t.file, t.user, idx, t.key, "W", {}});
}

using FieldRow = std::vector<std::pair<const char*, xb::Value>>;

// Appends the rows to the alias's table, opened by the framework and
// closed again.
inline void append_rows(const char* alias, const std::vector<FieldRow>& rows) {
  vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
  ASSERT_TRUE(H_USEALIAS(alias, xb::Value(), "", 0));
  dbf::Table* t = work_areas().table(catalog_entry(alias));
  ASSERT_NE(t, nullptr);
  for (const FieldRow& row : rows) {
    ASSERT_TRUE(t->append_blank().ok());
    for (const auto& [field, value] : row) ASSERT_TRUE(t->put(field, value).ok()) << field;
    ASSERT_TRUE(t->commit().ok());
  }
  H_CLOSEALIAS(alias);
}

// For its lifetime the program's retries wait on a virtual console's clock:
// where nothing can end another station's hold, real seconds would only
// slow the test down.
struct VirtualClock {
  VirtualClock() { con::set_console(std::make_unique<con::Console>(std::make_unique<con::VirtualBackend>())); }
  ~VirtualClock() { con::set_console(nullptr); }
  VirtualClock(const VirtualClock&) = delete;
  VirtualClock& operator=(const VirtualClock&) = delete;
};

// A data directory whose tables are created from layouts and catalogued
// (entry 1 the catalogue itself, as the start makes it).
class DataDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fresh_run();
    ASSERT_FALSE(dir_.path().empty());
    catalog_self(dir_.path());
    catalog_journal(dir_.path());
  }
  void TearDown() override { fresh_run(); }

  // Creates the table and catalogues it; returns its entry number.
  int add_table(const schema::TableLayout& t) { return add_catalogued_table(dir_.path(), t); }

  // The table of an alias, opened by the framework.
  dbf::Table* open(const char* alias) {
    EXPECT_TRUE(H_USEALIAS(alias, xb::Value(), "", 0));
    return work_areas().table(catalog_entry(alias));
  }

  void add_rows(const char* alias, const std::vector<FieldRow>& rows) { append_rows(alias, rows); }

  // Every record of a table opened on its own (another handle).
  std::vector<std::vector<xb::Value>> rows(const std::string& file) {
    std::unique_ptr<dbf::Table> t;
    std::vector<std::vector<xb::Value>> out;
    EXPECT_TRUE(dbf::Table::open(dir_.path() + file, {false, true}, &t).ok());
    if (!t) return out;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      std::vector<xb::Value> row;
      for (size_t f = 0; f < t->fields().size(); ++f) {
        xb::Value v;
        (void)t->get(static_cast<int>(f), &v);
        row.push_back(v);
      }
      out.push_back(row);
    }
    (void)t->close();
    return out;
  }

  ScratchDir dir_;
};

}  // namespace vd::test
