// A started program on a throw-away database: catalogue with company,
// applications (with the access passwords), listings, temporary folder,
// event log, state, general commands and two plain tables (art, tdoc),
// started by H_BEGIN on a virtual console.  After the start the fixture
// forgets it was started, so a fatal end only unwinds (ProgramEnd) instead
// of waiting on the screen.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/session/access.h"
#include "framework/data/catalog.h"
#include "framework/functions.h"
#include "framework/commands/gcmd.h"
#include "framework/session/hend.h"
#include "framework/data/hlog.h"
#include "framework/commands/htools_texts.h"
#include "framework/data/netlib.h"
#include "framework/data/schema.h"
#include "framework/session/vsolbeg.h"
#include "platform/console/console.h"
#include "platform/console/virtual_backend.h"
#include "platform/dbf/functions.h"
#include "platform/dbf/workareas.h"
#include "tests/framework/data/colour_table.h"

namespace vd::test {

struct CommandRow {
  // aplic defaults to empty and open to true. The explanations fill EXPL1, EXPL2 and so on, in
  // order.
  CommandRow(std::string c, std::string n, std::string s, std::string a = "", bool o = true,
             GcmdExplanations e = {})
      : code(std::move(c)), name(std::move(n)), script(std::move(s)), aplic(std::move(a)), open(o),
        expl(std::move(e)) {}
  std::string code, name;
  std::string script;
  std::string aplic;
  bool open = true;
  GcmdExplanations expl;
};

struct DatabaseSpec {
  std::string pw1, pw2;  // plain; stored encoded
  std::vector<CommandRow> commands;
  // With with_gcmd false, the general commands table and its catalogue row are left out, and
  // commands is not written anywhere.
  bool with_gcmd = true;
};

namespace db {

// ASSERT_TRUE in a void helper returns only from that helper. A failed step is reported as a fatal
// failure, and the caller decides whether to stop.
inline void check(const dbf::Status& s) { ASSERT_TRUE(s.ok()) << s.to_string(); }

// index and key stay empty for tables that have no index.
inline void catalog_row(dbf::Table& t, const std::string& alias, const std::string& name,
                        const std::string& path, const std::string& user, const std::string& index = "",
                        const std::string& key = "") {
  check(t.append_blank());
  check(t.put("ALIAS", xb::Value(alias)));
  check(t.put("NAME", xb::Value(name)));
  check(t.put("PATH", xb::Value(path)));
  check(t.put("USER", xb::Value(user)));
  check(t.put("INDF1", xb::Value(index)));
  check(t.put("INDK1", xb::Value(key)));
}

// dir must end with a separator, because table names are appended to it directly. The tmp row has
// no NAME, and its PATH names a folder.
inline void write_catalog(const std::string& dir, bool with_gcmd) {
  check(schema::create_table(schema::files(), dir));
  std::unique_ptr<dbf::Table> t;
  check(dbf::Table::open(dir + "FILES", {true, false}, &t));
  catalog_row(*t, "comp", "COMP", "", "Societate");
  catalog_row(*t, "apl", "APL", "", "APLICATII", "APL", "CODE");
  catalog_row(*t, "lst", "LST", "", "Catalog liste");
  catalog_row(*t, "tmp", "", "tmp", "Temporare");
  catalog_row(*t, "hlog", "HLOG", "", "Lista evenimente", "", "SA00");
  catalog_row(*t, "stat", "STAT", "", "Stare");
  catalog_row(*t, "art", "ART", "", "Articole");
  catalog_row(*t, "tdoc", "TDOC", "", "Tipuri documente");
  if (with_gcmd) catalog_row(*t, "gcmd", "GCMD", "", "Comenzi generale", "GCMD", "COD");
  check(t->close());
}

inline void add_command(dbf::Table& t, const CommandRow& c) {
  check(t.append_blank());
  check(t.put("COD", xb::Value(c.code)));
  check(t.put("NUME", xb::Value(c.name)));
  check(t.put("APLIC", xb::Value(c.aplic)));
  check(t.put("DESCH", xb::Value(c.open)));
  // Explanation i goes to field EXPL(i+1), so the first one lands in EXPL1.
  for (size_t i = 0; i < c.expl.size(); ++i) check(t.put("EXPL" + std::to_string(i + 1), xb::Value(c.expl[i])));
  check(t.put("CMD", xb::Value(c.script)));
}

inline void write_tables(const std::string& dir, const DatabaseSpec& spec) {
  for (const auto* layout : {&schema::comp(), &schema::apl(), &schema::lst(), &schema::hlog(), &schema::stat()})
    check(schema::create_table(*layout, dir));
  std::filesystem::create_directories(dir + "tmp");
  // ART and TDOC get a single five-character COD field.
  for (const char* plain : {"ART", "TDOC"}) check(dbf::Table::create(dir + plain, {{"COD", 'C', 5, 0}}));
  std::unique_ptr<dbf::Table> t;
  check(dbf::Table::open(dir + "APL", {true, false}, &t));
  // The index is attached before the append, so the APL index covers the new row.
  check(t->attach_index(dir + "APL"));
  check(t->append_blank());
  check(t->put("CODE", xb::Value("M")));
  check(t->put("NAME", xb::Value("Gestiune marfa")));
  check(t->put("COLOR", xb::Value("CULORI")));
  // Passwords are stored encoded, and the empty defaults of a spec also pass through
  // encode_password_field.
  check(t->put("PW1", xb::Value(encode_password_field(spec.pw1))));
  check(t->put("PW2", xb::Value(encode_password_field(spec.pw2))));
  check(t->close());
  write_colour_table(dir);
  // Without general commands, the GCMD table is never created.
  if (!spec.with_gcmd) return;
  check(schema::create_table(schema::gcmd(), dir));
  check(dbf::Table::open(dir + "GCMD", {true, false}, &t));
  check(t->attach_index(dir + "GCMD"));
  for (const CommandRow& c : spec.commands) add_command(*t, c);
  check(t->close());
}

}  // namespace db

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the template must be a writable array.
    char tmpl[] = "/tmp/vdprog-XXXXXX";
    const char* made = ::mkdtemp(tmpl);
    ASSERT_NE(made, nullptr);
    dir_ = std::string(made) + "/";
    // The console owns the 25 by 80 virtual backend, and vb_ keeps only a plain pointer to it.
    auto backend = std::make_unique<con::VirtualBackend>(25, 80);
    vb_ = backend.get();
    con::set_console(std::make_unique<con::Console>(std::move(backend)));
    register_framework_functions(rt().registry());
    dbf::register_table_functions(rt().registry());
    reset_all();
    // H_APPLCODE M matches the application row that write_tables adds.
    rt().make_public("H_APPLCODE");
    rt().assign("H_APPLCODE", xb::Value("M"));
    rt().make_public("ApelBat");
    rt().assign("ApelBat", xb::Value(false));
  }

  void TearDown() override {
    EXPECT_TRUE(areas().close_all().ok());
    reset_all();
    rt().settings() = xb::Settings{};
    vb_->set_idle_hook(nullptr);  // the hooks of a test may point into it
    vb_->set_exhausted_handler(nullptr);
    con::set_console(nullptr);
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing during teardown.
    std::filesystem::remove_all(dir_, ec);
  }

  // Builds the database and starts the program on it.
  void start(const DatabaseSpec& spec = {}) {
    db::write_catalog(dir_, spec.with_gcmd);
    db::write_tables(dir_, spec);
    begin();
  }

  // Starts the program on the database in dir_ as its main would; a start
  // that ends fails the test.
  void begin() {
    try {
      H_BEGIN(dir_);
    } catch (const ProgramEnd& e) {
      // The start state is reset even when the start ends, before the exception is rethrown, so
      // the next test does not inherit it.
      reset_start_state();
      ADD_FAILURE() << "the start ended: " << e.message;
      throw;
    }
    reset_start_state();
    rt().error_block() = xb::Value();
  }

  // SetUp and TearDown both call this, so each test starts with work area 1 selected, network
  // flags off and every framework state cleared.
  static void reset_all() {
    rt().error_block() = xb::Value();
    EXPECT_TRUE(areas().close_all().ok());
    areas().select(1);
    areas().default_exclusive = false;
    areas().neterr = false;
    reset_netlib_state();
    reset_start_state();
    reset_log_state();
    reset_gcmd_state();
    reset_access_state();
    set_password_prompt(nullptr);
    catalog_reset();
  }

  static xb::Runtime& rt() { return xb::Runtime::current(); }
  static dbf::WorkAreas& areas() { return dbf::WorkAreas::of(rt()); }

  // The whole screen's text, row by row.
  std::string screen() const {
    // Reads the 25 rows the virtual console was built with, each followed by a newline.
    std::string out;
    for (int r = 0; r < 25; ++r) out += con::console().screen().row_text(r) + "\n";
    return out;
  }

  std::string dir_;
  con::VirtualBackend* vb_ = nullptr;
};

}  // namespace vd::test
