// The posting run's tests on the virtual console: a scratch data directory
// with the buffer, the chart of accounts, the journals, the general
// commands (RUND and the run's hooks) and the state record (working month
// March 2026), catalogued in the program.
//
// The document steps belong to higher layers (their tests run the whole
// posting on the demo database); here the run's own parts work on a work
// table the test fills as the steps would.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "documents/accounts/account.h"
#include "documents/cexp/cexp_run.h"
#include "documents/cexp/cexp_schema.h"
#include "documents/functions.h"
#include "documents/journals/tjur.h"
#include "framework/commands/gcmd.h"
#include "framework/data/catalog.h"
#include "framework/data/journal_gate.h"
#include "framework/data/netlib.h"
#include "framework/data/submemo.h"
#include "framework/session/access.h"
#include "framework/session/batch.h"
#include "framework/session/xparam.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"
#include "tests/framework/data/datadir_fixture.h"
#include "tests/ui/kinds_fixture.h"

namespace vd::test {

using Row = std::vector<std::pair<const char*, xb::Value>>;

inline xb::Date d26(int m, int d) { return xb::Date::from_ymd(2026, m, d); }

// A line of the work table as a document step writes it.
struct WorkLine {
  const char *journal, *type, *number;
  xb::Date date;
  const char *db, *umdb, *cr, *umcr;
  double value;
  const char* title = "";
};

class CexpRunTest : public KindsTest {
 protected:
  using Value = xb::Value;

  void SetUp() override {
    fresh_run();
    register_documents_functions(rt.registry());
    no_mouse();
    reset_access_state();
    reset_account_state();
    reset_gcmd_state();
    rt.settings().deleted = true;
    scope_ = std::make_unique<xb::Runtime::PrivateScope>(rt);
    rt.make_private("H_APPLCODE", Value("M"));
    rt.make_private("DATAMARFA", Value(d26(3, 1)));
    rt.make_private("DATAARHIVA", Value(xb::Date{}));
    rt.make_private("HOOKS", Value(""));
    rt.make_private("SEEN_RUND", Value(""));
    rt.make_private("FIRST_AT_END", Value(""));
    const std::string dir = dir_.path();
    catalog_self(dir);
    std::filesystem::create_directories(dir + "tmp");
    catalog_append({"tmp", dir + "tmp/", dir + "tmp/", "Temporare", std::vector<std::string>(kIndexSlots), "",
                    "W", {}});
    for (const schema::TableLayout* t : {&schema::apl(), &schema::stat(), &schema::gcmd(), &schema::tjur(),
                                         &schema::cexp()})
      (void)add_catalogued_table(dir, *t);
    // The buffer is replaced under the roll-back journal.
    std::filesystem::create_directories(dir + "JURNAL");
    (void)add_catalogued_table(dir + "JURNAL/", schema::journal_semaphore());
    chart(true);
    add("apl", {{{"CODE", Value("M")}}});
    add("stat", {{{"DATA", Value(d26(3, 1))}}});
    add("tjur", {journal("MR"), journal("MRF"), journal("MV"), journal("MVF"), journal("MI"), journal("MIC")});
    add("gcmd", {command("RUND", "SEEN_RUND := X_1"), command("CEXP0", "HOOKS := HOOKS + 'CEXP0|'"),
                 command("CEXP2", "HOOKS := HOOKS + 'CEXP2|'"),
                 command("CEXP3", "HOOKS := HOOKS + 'CEXP3|', FIRST_AT_END := cexp->NRDOC")});
  }

  void TearDown() override {
    H_SETBAT(false);
    (void)work_areas().close_all();
    reset_access_state();
    reset_account_state();
    reset_gcmd_state();
    rt.settings().deleted = false;
    scope_.reset();
    fresh_run();
  }

  // The chart of accounts, with or without units.
  void chart(bool with_units) {
    schema::TableLayout l = schema::cont();
    if (!with_units) {
      std::erase_if(l.fields, [](const dbf::Field& f) { return f.name == "UM"; });
      // The catalogue's index files stay, keyed on what is left.
      l.indexes = {{"CONT", "CONT"}, {"CONTUM", "CONT"}};
      l.key = "CONT";
    }
    if (catalog_entry("cont")) {
      ASSERT_TRUE(schema::create_table(l, dir_.path()).ok());
      return;
    }
    (void)add_catalogued_table(dir_.path(), l);
  }

  static Row journal(const char* code) {
    return {{"NRJUR", Value(tjur_key(code))}, {"DENUM", Value(code)}, {"APLIC", Value("MC")}};
  }
  static Row command(const char* code, const char* script) {
    return {{"COD", Value(code)}, {"NUME", Value(code)}, {"DESCH", Value(true)}, {"CMD", Value(script)}};
  }
  static Row entry(const char* doc, const char* db, const char* cr, double val, int nb_upd) {
    return {{"NRJUR", Value("MVF  ")}, {"NRDOC", Value(doc)},        {"CONTDB", Value(db)},
            {"CONTCR", Value(cr)},     {"VAL", Value::num(val, 2)}, {"NB_UPD", Value::num(nb_upd)}};
  }

  dbf::Table* open(const char* alias) {
    EXPECT_TRUE(H_USEALIAS(alias, Value(), "", 0));
    return work_areas().table(catalog_entry(alias));
  }

  void add(const char* alias, const std::vector<Row>& rows) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    dbf::Table* t = open(alias);
    ASSERT_NE(t, nullptr);
    for (const Row& r : rows) {
      ASSERT_TRUE(t->append_blank().ok());
      for (const auto& [f, v] : r) ASSERT_TRUE(t->put(f, v).ok()) << alias << "." << f;
    }
    ASSERT_TRUE(t->commit().ok());
    H_CLOSEALIAS(alias);
  }

  // The run's totalling (its month an/luna) over the lines, the buffer
  // open exclusively as the run holds it; the work files erased after.
  cexprun::Totals total(const std::vector<WorkLine>& lines, const char* an = "26", const char* luna = "03",
                        bool with_units = true) {
    cexprun::Totals t;
    t.failed = true;
    EXPECT_TRUE(H_USEALIAS("cexp", Value(), "E", 0));
    if (!cexp::work_open().ok()) return t;
    dbf::Table* w = work_areas().table(work_areas().area_of(cexp::kWorkAlias));
    for (const WorkLine& l : lines) {
      const Row row{{"NRJUR", Value(l.journal)}, {"CODDCM", Value(l.type)}, {"NRDOC", Value(l.number)},
                    {"DATADOC", Value(l.date)},  {"REF", Value("Ref")},      {"CONTDB", Value(l.db)},
                    {"UMDB", Value(l.umdb)},     {"CONTCR", Value(l.cr)},    {"UMCR", Value(l.umcr)},
                    {"VAL", Value::num(l.value, 3)}, {"TITDB", Value(l.title)}};
      EXPECT_TRUE(w->append_blank().ok());
      for (const auto& [f, v] : row) EXPECT_TRUE(w->put(f, v).ok()) << f;
    }
    t = cexprun::total(an, luna, with_units);
    cexp::work_close();
    H_CLOSEALIAS("cexp");
    return t;
  }

  // --- Looking at the results ---------------------------------------------------------
  std::string var(const char* name) {
    const Value* v = rt.var(name);
    return v && v->deref().is_string() ? v->deref().str() : "(none)";
  }

  // The buffer in the order the run wrote it: AN|LUNA|NRJUR|CODDCM|NRDOC|DATADOC|CONTDB|UMDB|CONTCR|UMCR|VAL|NB_UPD,
  // texts trimmed, VAL as STR(VAL, 15, 3).
  std::vector<std::string> buffer() {
    std::vector<std::string> out;
    dbf::Table* t = open("cexp");
    if (!t) return out;
    (void)t->set_order(0);
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      std::string line;
      for (const char* f : {"AN", "LUNA", "NRJUR", "CODDCM", "NRDOC", "DATADOC", "CONTDB", "UMDB", "CONTCR", "UMCR",
                            "VAL", "NB_UPD"}) {
        Value v;
        (void)t->get(f, &v);
        if (!line.empty() || f != std::string("AN")) line += "|";
        if (v.is_date()) line += v.date().empty() ? "" : v.date().dtos();
        else if (v.is_number()) line += xb::text::trim(xb::str_number(v.n(), 15, std::string(f) == "VAL" ? 3 : 0));
        else if (v.is_string()) line += xb::text::trim(v.str());
      }
      out.push_back(line);
    }
    H_CLOSEALIAS("cexp");
    return out;
  }

  static std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  cexprun::Criteria march(const std::string& journal = "") {
    cexprun::Criteria c;
    c.from = d26(3, 1);
    c.to = d26(3, 31);
    c.journal = journal;
    return c;
  }

  ScratchDir dir_;
  std::unique_ptr<xb::Runtime::PrivateScope> scope_;
};

}  // namespace vd::test
