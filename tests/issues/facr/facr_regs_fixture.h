// The issue-lines register's and the return pick lists' tests: the demo
// database built in a throw-away folder with issue documents and lines of
// its own (validated and not, of the invoice and return journals and of
// another, of two clients, over several months, one line whose document
// is missing), the program started on it in this process and seen through
// a virtual console that takes scripted keys.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "documents/functions.h"
#include "framework/data/journal.h"
#include "framework/data/journal_gate.h"
#include "goods/catalog/functions.h"
#include "goods/catalog/nomm_schema.h"
#include "issues/fac/fac_schema.h"
#include "issues/facr/facr_regs.h"
#include "issues/functions.h"
#include "platform/console/keys.h"
#include "receipts/functions.h"
#include "receipts/lotm/lotm_schema.h"
#include "receipts/tran/tran_schema.h"
#include "reference/rates/legal.h"
#include "tests/reference/refpattern_fixture.h"
#include "tests/support/screen_session.h"
#include "tools/vdinit/demo_db.h"

namespace vd::facrtest {

using reftest::areas;
using reftest::rt;
using xb::Value;

// Builds the dates of the seeded documents and of the demo database from year, month and day.
inline xb::Date day(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }

// One header row of the fac table; the text fields keep their column widths padded with spaces
// (for example "MVF  ", "V  "), and a blank STARE marks an unvalidated document.
struct Document {
  const char *nrjur, *tip, *nrfac, *stare, *client;
  xb::Date date;
};
// One row of the facr table; CANT is negative for the return's line, and the line numbered 000077
// has no matching Document.
struct Line {
  const char *tip, *nrfac, *codmat, *gest, *nrtran;
  double cant, pucont, puliv;
  const char* obs1;
};

// The working month is April 2030.  Client 1001's documents, newest
// first: 000001 (two lines of A001), an MVI notice, an unvalidated
// invoice, 000002, the return 000004, 000008 (January) and 000006
// (December 2029).  000007 is client 1002's.
inline const std::vector<Document>& documents() {
  // Built once on the first call, so every caller gets the same vector and the reference stays
  // valid.
  static const std::vector<Document> d = {
      {"MVF  ", "FACT ", "000001", "V  ", "1001", day(2030, 4, 10)},
      {"MVF  ", "FACT ", "000002", "V  ", "1001", day(2030, 3, 5)},
      {"MVF  ", "FACT ", "000003", "   ", "1001", day(2030, 3, 20)},
      {"MVR  ", "RET  ", "000004", "V  ", "1001", day(2030, 2, 15)},
      {"MVI  ", "AVIZ ", "000005", "V  ", "1001", day(2030, 3, 25)},
      {"MVF  ", "FACT ", "000006", "V  ", "1001", day(2029, 12, 20)},
      {"MVF  ", "FACT ", "000007", "V  ", "1002", day(2030, 3, 1)},
      {"MVF  ", "FACT ", "000008", "V  ", "1001", day(2030, 1, 5)},
  };
  return d;
}

inline const std::vector<Line>& issue_lines() {
  // Lines of 000003 (unvalidated) and 000077 (no document) are the ones the register tests expect
  // to be hidden.
  static const std::vector<Line> l = {
      {"FACT ", "000001", "A001", "D1", "R00001", 2, 1.5, 2.004, "obs unu"},
      {"FACT ", "000001", "B001", "D1", "R00003", 1, 8, 10, ""},
      {"FACT ", "000001", "A001", "D1", "R00003", 1, 1.6, 2.1, ""},
      {"FACT ", "000002", "A001", "M1", "R00001", 4, 1.5, 2.2, ""},
      {"FACT ", "000003", "A001", "D1", "R00001", 7, 1.5, 2.3, ""},
      {"RET  ", "000004", "A001", "D1", "R00001", -1, 1.5, 2, ""},
      {"AVIZ ", "000005", "A001", "D1", "R00001", 9, 1.5, 2, ""},
      {"FACT ", "000006", "A001", "D1", "R00001", 6, 1.5, 2, ""},
      {"FACT ", "000007", "A001", "D1", "R00001", 5, 1.5, 2, ""},
      {"FACT ", "000008", "A001", "D1", "R00001", 3, 1.5, 2, ""},
      {"FACT ", "000077", "B001", "D1", "R00003", 1, 8, 9, ""},
  };
  return l;
}

// SetUp builds the files first, then starts the program on them, opens the tables and declares the
// edit buffers; TearDown stops the program before deleting the folder it was using.
class FacrRegsTest : public ::testing::Test, protected vdtest::ScreenSession {
 protected:
  void SetUp() override {
    build_database();
    start();
    ASSERT_TRUE(open({"fac", "facr", "nomm", "lotm", "tran", "gest", "firm"}));
    declare_buffers();
  }
  void TearDown() override {
    stop();
    remove_folder();
  }

  // The demo database dated April 1 2030 is built in a fresh folder, then the tables the tests
  // seed are created in dir_ and filled from documents() and issue_lines().
  void build_database() {
    ASSERT_TRUE(make_folder("/tmp/facrregs-XXXXXX"));
    ASSERT_TRUE(build_demo(day(2030, 4, 1)).ok());
    for (const schema::TableLayout* l :
         {&schema::fac(), &schema::facr(), &schema::nomm(), &schema::lotm(), &schema::tran(), &schema::cf()})
      ASSERT_TRUE(schema::create_table(*l, dir_).ok()) << l->alias;
    std::vector<vdinit::Record> rows;
    // NRCMD comes from the document number's last two digits: "000001".substr(4) is "01", giving
    // "CMD-01".
    for (const Document& d : documents())
      rows.push_back({{"NRJUR", Value(d.nrjur)}, {"TIP", Value(d.tip)}, {"NRFAC", Value(d.nrfac)},
                      {"STARE", Value(d.stare)}, {"TIPBENEF", Value("F")}, {"CODBENEF", Value(d.client)},
                      {"DATAFAC", Value(d.date)}, {"NRCMD", Value("CMD-" + std::string(d.nrfac).substr(4))},
                      {"DELEG", Value("DL1")}});
    ASSERT_TRUE(vdinit::add_records(dir_, schema::fac(), rows).ok());
    rows.clear();
    // Group G1 goes to A001 and G2 to every other article; PUVIN is PULIV times 1.19, so 2 becomes
    // 2.38.
    for (const Line& l : issue_lines())
      rows.push_back({{"TIP", Value(l.tip)}, {"NRFAC", Value(l.nrfac)}, {"CODMAT", Value(l.codmat)},
                      {"GRUPA", Value(std::string(l.codmat) == "A001" ? "G1" : "G2")}, {"GEST", Value(l.gest)},
                      {"NRTRAN", Value(l.nrtran)}, {"CANT", Value::num(l.cant, 3)}, {"PUCONT", Value::num(l.pucont, 4)},
                      {"PULIV", Value::num(l.puliv, 5)}, {"PUVIN", Value::num(l.puliv * 1.19, 4)},
                      {"CENT", Value("C1")}, {"CENTLOT", Value("LOTC")}, {"OBS1", Value(l.obs1)}});
    ASSERT_TRUE(vdinit::add_records(dir_, schema::facr(), rows).ok());
    ASSERT_TRUE(vdinit::add_records(dir_, schema::nomm(), {{{"COD", Value("A001")}, {"DENUM", Value("Surub M6")}, {"UM", Value("BUC")}},
                                                           {{"COD", Value("B001")}, {"DENUM", Value("Bec 60W")}, {"UM", Value("BUC")}}})
                    .ok());
    // The only stock lot, R00001 of A001 in D1, carries account 371.1, which the accounts screen
    // is expected to show.
    ASSERT_TRUE(vdinit::add_records(dir_, schema::lotm(),
                                    {{{"NRTRAN", Value("R00001")}, {"CODMAT", Value("A001")}, {"GEST", Value("D1")},
                                      {"CONT", Value("371.1")}}})
                    .ok());
    // The code "RETUR-NRLOT " keeps its trailing space; set_constants tells the two constants
    // apart by that exact text.
    ASSERT_TRUE(vdinit::add_records(dir_, schema::cf(),
                                    {{{"COD", Value("RETUR-NRLOT ")}, {"TIP", Value("C")}},
                                     {{"COD", Value("RETUR-NRLUNI")}, {"TIP", Value("C")}}})
                    .ok());
  }

  // The issue functions are registered before anything is evaluated, DATAMARFA is made public and
  // set to April 1 2030, and the register's shared state is reset so no earlier test's state
  // carries over.
  void start() {
    start_on_console();
    register_documents_functions(rt().registry());
    register_catalog_functions(rt().registry());
    register_receipts_functions(rt().registry());
    register_issues_functions(rt().registry());
    rt().make_public("DATAMARFA");
    rt().assign("DATAMARFA", Value(day(2030, 4, 1)));
    facr_regs::reset_facrr_state();
  }

  void stop() {
    // started_ is read before the base stop runs, so the reset happens only for a session that had
    // been started.
    const bool was_started = started_;
    ScreenSession::stop();
    if (was_started) facr_regs::reset_facrr_state();
  }

  // The buffers of a return being added: RET 000099 of client 1001, for
  // invoice 000001, and a line of article A001.
  void declare_buffers() {
    // Each name is made public and then assigned; FACR_OBS is a three-element array of empty
    // strings and FACR_NB_UPD starts at 7.
    const std::vector<std::pair<const char*, Value>> vars = {
        {"FAC_TIP", Value("RET  ")},      {"FAC_NRFAC", Value("000099")},   {"FAC_TIPBENEF", Value("F")},
        {"FAC_CODBENEF", Value("1001   ")}, {"FAC_NRSEC", Value("000001")},  {"FACR_TIP", Value("")},
        {"FACR_NRFAC", Value("")},        {"FACR_CODMAT", Value("A001")},   {"FACR_GEST", Value("")},
        {"FACR_NRTRAN", Value("")},       {"FACR_GRUPA", Value("")},        {"FACR_CANT", Value::num(0, 3)},
        {"FACR_PULIV", Value::num(0)},    {"FACR_PUCONT", Value::num(0)},   {"FACR_NB_UPD", Value::num(7)},
        {"FACR_OBS", Value::array({Value(""), Value(""), Value("")})},
    };
    for (const auto& [name, v] : vars) {
      rt().make_public(name);
      rt().assign(name, v);
    }
  }

  // Reads through a reference to the variable's value; a missing variable or one that is not a
  // string gives "".
  std::string var_text(const char* name) {
    const Value* v = rt().var(name);
    return v && v->deref().is_string() ? v->deref().str() : "";
  }
  // -9999 stands for a missing or non-numeric variable, so a test can tell it apart from a real
  // zero.
  double var_number(const char* name) {
    const Value* v = rt().var(name);
    return v && v->deref().is_number() ? v->deref().n() : -9999;
  }

  // Writes nrlot into the RETUR-NRLOT record and nrluni into every other cf record, each locked,
  // committed and unlocked in turn; the gate object turns journaling off until the function
  // returns.
  void set_constants(int nrlot, int nrluni) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    dbf::Table* cf = nullptr;
    ASSERT_TRUE(H_USEALIAS("cf", Value(), "S"));
    cf = table("cf");
    ASSERT_TRUE(cf->go_top().ok());
    // Walks from the top to end of file, so every record of cf gets a value.
    for (; !cf->eof(); (void)cf->skip(1)) {
      Value code;
      (void)cf->get("COD", &code);
      ASSERT_TRUE(cf->lock_record().ok());
      ASSERT_TRUE(cf->put("VALOARE", Value::num(code.str() == "RETUR-NRLOT " ? nrlot : nrluni, 4)).ok());
      ASSERT_TRUE(cf->commit().ok());
      (void)cf->unlock();
    }
  }

  // Area 0 means the alias is not open, and then nullptr is returned.
  dbf::Table* table(const char* alias) {
    const int area = areas().area_of(alias);
    return area ? areas().table(area) : nullptr;
  }

  // Each wait of the program keeps the screen and gives the next keys (Esc
  // once they run out, a bounded number of times).
  void then(std::vector<std::string> more) { then_afresh(std::move(more), 40); }

  // The screen shown under a title.
  std::string screen_titled(const std::string& title) const {
    // Gives the first kept screen whose text contains the title, or "" when none does.
    for (const std::string& s : screens_)
      if (s.find(title) != std::string::npos) return s;
    return "";
  }

  // The line of a screen holding a text ("" when none).
  static std::string line_with(const std::string& screen, const std::string& text) {
    // Splits the screen on newlines and gives the first line containing the text.
    std::istringstream in(screen);
    for (std::string line; std::getline(in, line);)
      if (line.find(text) != std::string::npos) return line;
    return "";
  }

  std::string work_path(const char* ext, const char* digit = "") const {
    // Joins the tmp catalog's path, the register's work file name, the digit and the extension;
    // with digit "1" and ext ".dbf" the name ends in "1.dbf".
    return catalog_path(catalog_entry("tmp")) + facr_regs::facrr_file_name() + digit + ext;
  }
};

}  // namespace vd::facrtest
