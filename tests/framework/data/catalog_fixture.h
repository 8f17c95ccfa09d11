// A data directory with a file catalogue and the tables the start needs,
// a virtual console, and the program's runtime reset between cases.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/data/catalog.h"
#include "framework/data/journal_gate.h"
#include "framework/functions.h"
#include "framework/session/hend.h"
#include "framework/session/herror.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/data/schema.h"
#include "framework/session/vsolbeg.h"
#include "platform/console/console.h"
#include "platform/console/virtual_backend.h"
#include "platform/dbf/functions.h"
#include "platform/dbf/workareas.h"
#include "tests/framework/data/colour_table.h"
#include "tests/framework/test_support.h"
#include "ui/window/messages.h"

namespace vd::test {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vdcat.XXXXXX").string();
    dir_ = ::mkdtemp(tmpl.data()) ? tmpl + "/" : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& dir() const { return dir_; }  // with a trailing "/"
  std::string path(const std::string& name) const { return dir_ + name; }

 private:
  std::string dir_;
};

using schema::CatalogRecord;

inline CatalogRecord rec(std::string alias, std::string name, std::string path, std::string user = "",
                         std::vector<std::string> indexes = {}, std::string key = "", std::string open = "") {
  return CatalogRecord{std::move(alias), std::move(name), std::move(path), std::move(user),
                       std::move(open), std::move(indexes), std::move(key)};
}

// The article table of the cases: COD C(5), DEN C(20), NB_UPD N(3), with
// indexes ART1 (COD) and ART2 (DEN).
inline void create_articles(const std::string& dir, const std::vector<std::string>& codes) {
  vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
  std::vector<dbf::Field> fields{{"COD", 'C', 5, 0}, {"DEN", 'C', 20, 0}, {"NB_UPD", 'N', 3, 0}};
  ASSERT_TRUE(dbf::Table::create(dir + "ART", fields).ok());
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::open(dir + "ART", {true, false}, &t).ok());
  for (const std::string& c : codes) {
    ASSERT_TRUE(t->append_blank().ok());
    ASSERT_TRUE(t->put("COD", xb::Value(c)).ok());
    ASSERT_TRUE(t->put("DEN", xb::Value("Articol " + c)).ok());
  }
  ASSERT_TRUE(t->create_index({dir + "ART1", "COD"}).ok());
  ASSERT_TRUE(t->create_index({dir + "ART2", "DEN"}).ok());
  ASSERT_TRUE(t->close().ok());
}

// The records of a database the start accepts: company, applications,
// listings, temporary folder, event log and the article table.
inline std::vector<CatalogRecord> standard_records() {
  return {rec("comp", "COMP", "", "Societate"),
          rec("apl", "APL", "", "APLICATII", {"APL"}, "CODE"),
          rec("lst", "LST", "", "Catalog liste"),
          rec("tmp", "", "tmp", "Temporare"),
          rec("hlog", "HLOG", "", "Lista evenimente", {}, "SA00"),
          rec("art", "ART", "", "Articole", {"ART1", "ART2"}, "COD")};
}

// The standard records and the roll-back journal's folder, for the cases
// whose saves open journaled updates.
inline std::vector<CatalogRecord> journaled_records(const std::string& dir) {
  std::filesystem::create_directories(dir + "jrn");
  std::vector<CatalogRecord> r = standard_records();
  r.push_back(rec("jrn", "JURMARFA", "jrn", "Jurnal tranzactii"));
  return r;
}

// Writes FILES.DBF with the records and every table they name that the
// cases use, plus the tmp folder and the application record "M".
inline void build_database(const std::string& dir, const std::vector<CatalogRecord>& records,
                           const std::string& appl_code = "M") {
                             vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
  ASSERT_TRUE(schema::write_catalog(dir, records).ok());
  for (const auto* layout : {&schema::comp(), &schema::apl(), &schema::lst(), &schema::hlog()})
    ASSERT_TRUE(schema::create_table(*layout, dir).ok());
  std::filesystem::create_directories(dir + "tmp");
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::open(dir + "APL", {true, false}, &t).ok());
  ASSERT_TRUE(t->attach_index(dir + "APL").ok());
  ASSERT_TRUE(t->append_blank().ok());
  ASSERT_TRUE(t->put("CODE", xb::Value(appl_code)).ok());
  ASSERT_TRUE(t->put("NAME", xb::Value("Gestiune marfa")).ok());
  ASSERT_TRUE(t->put("COLOR", xb::Value("CULORI")).ok());
  ASSERT_TRUE(t->close().ok());
  write_colour_table(dir);
  create_articles(dir, {"A1", "A2", "A3", "A4"});
}

// The runtime, catalogue, work areas and console as a fresh program has
// them; a virtual console of 25 x 80.
class FrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<con::VirtualBackend>(25, 80);
    vb_ = backend.get();
    con::set_console(std::make_unique<con::Console>(std::move(backend)));
    xb::Runtime& r = rt();
    register_framework_functions(r.registry());
    dbf::register_table_functions(r.registry());
    r.error_block() = xb::Value();
    set_error_log_path(reports_.path("error.log"));  // a start installs the handler
    EXPECT_TRUE(dbf::WorkAreas::of(r).close_all().ok());
    dbf::WorkAreas::of(r).select(1);
    dbf::WorkAreas::of(r).default_exclusive = false;
    reset_netlib_state();
    reset_start_state();
    reset_log_state();
    set_program_end([] { end_console_line("vDREMA V 8.E0.4 sfirsit : 12:00:00"); });
    for (const char* v : {"H_FIL0", "STATION", "H_OS", "OS", "H_STOS"}) ::unsetenv(v);
    r.make_public("H_APPLCODE");
    r.assign("H_APPLCODE", xb::Value("M"));
    r.make_public("ApelBat");
    r.assign("ApelBat", xb::Value(false));
    catalog_reset();
  }

  void TearDown() override {
    EXPECT_TRUE(dbf::WorkAreas::of(rt()).close_all().ok());
    rt().settings() = xb::Settings{};
    set_program_end(nullptr);
    reset_start_state();  // later cases of this program run without a start
    rt().error_block() = xb::Value();  // nor the handler the start installed
    set_error_log_path("");
    for (const char* v : {"H_FIL0", "STATION", "H_OS", "OS", "H_STOS"}) ::unsetenv(v);
    con::set_console(nullptr);
  }

  static xb::Runtime& rt() { return xb::Runtime::current(); }
  static dbf::WorkAreas& areas() { return dbf::WorkAreas::of(rt()); }
  static void batch(bool on) { rt().assign("ApelBat", xb::Value(on)); }

  // H_BEGIN on dir; the message of the end it ran into, or "(no end)".
  std::string begin(const std::string& dir, int* level = nullptr) {
    return end_message([&] { H_BEGIN(dir); }, level);
  }

  // The value of FIL_<alias> as the test sees it: 0 when undefined or NIL.
  static int fil(const std::string& alias) {
    const xb::Value* v = rt().var("FIL_" + alias);
    return v && v->deref().is_number() ? static_cast<int>(v->deref().n()) : 0;
  }

  std::string screen_row(int row) const {
    con::console().refresh();
    std::string text = vb_->shown_row(row);
    return text.erase(text.find_last_not_of(' ') + 1);
  }
  std::string last_row() const { return screen_row(24); }
  bool screen_has(const std::string& text) const {
    for (int r = 0; r < 25; ++r)
      if (screen_row(r).find(text) != std::string::npos) return true;
    return false;
  }

  con::VirtualBackend* vb_ = nullptr;
  TempDir reports_;  // where a fatal error's report goes
};

}  // namespace vd::test
