// The posting run's tests on the virtual console: a scratch data directory
// with the buffer, the chart of accounts, the journals, the general
// commands (RUND and the run's hooks), the state record (working month
// March 2026) and small document tables, catalogued in the program.
//
// The document steps belong to higher layers; the fixture registers
// stand-ins under their names.  Each walks its table (tran, fac or inc:
// journal, type, number, date and a text LINES of accounting lines
// "debit/unit;credit/unit;value[;debit title]" joined by "|"), asks the run's filters as
// the real steps do, appends the lines to the work table and calls the
// per-line hook.  STEPS records each call with its argument.
#pragma once

#include <filesystem>
#include <functional>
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

// A document of the stand-in tables.
struct Doc {
  std::string journal, type, number;
  xb::Date date;
  std::string lines;
};

class CexpRunTest : public KindsTest {
 protected:
  using Value = xb::Value;

  void SetUp() override {
    fresh_run();
    register_documents_functions(rt.registry());
    register_steps();
    no_mouse();
    reset_access_state();
    reset_account_state();
    reset_gcmd_state();
    rt.settings().deleted = true;
    scope_ = std::make_unique<xb::Runtime::PrivateScope>(rt);
    rt.make_private("H_APPLCODE", Value("M"));
    rt.make_private("DATAMARFA", Value(d26(3, 1)));
    rt.make_private("DATAARHIVA", Value(xb::Date{}));
    rt.make_private("STEPS", Value(""));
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
    documents("tran", "TIPDCM", "NRTRAN", "DATAINT", 6, {});
    documents("fac", "TIP", "NRFAC", "DATAFAC", 6, {});
    documents("inc", "TIPDOC", "NRDOC", "DATA", 20, {});
    for (const char* a : {"lotm", "facr"}) plain_table(a);
  }

  void TearDown() override {
    on_step() = nullptr;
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
    dbf::Table* t = open(alias);
    ASSERT_NE(t, nullptr);
    for (const Row& r : rows) {
      ASSERT_TRUE(t->append_blank().ok());
      for (const auto& [f, v] : r) ASSERT_TRUE(t->put(f, v).ok()) << alias << "." << f;
    }
    ASSERT_TRUE(t->commit().ok());
    H_CLOSEALIAS(alias);
  }

  void catalogue(const char* alias, const std::string& file) {
    catalog_append({alias, dir_.path(), dir_.path() + file, alias, std::vector<std::string>(kIndexSlots), "", "W", {}});
  }

  void plain_table(const char* alias) {
    const std::string file = std::string("T_") + alias;
    ASSERT_TRUE(dbf::Table::create(dir_.path() + file + ".DBF", {{"X", 'C', 1, 0}}).ok());
    catalogue(alias, file);
  }

  // A document table of the stand-in steps (created or emptied).
  void documents(const char* alias, const char* type, const char* number, const char* date, uint16_t width,
                 const std::vector<Doc>& docs) {
    const std::string file = std::string("T_") + alias;
    ASSERT_TRUE(dbf::Table::create(dir_.path() + file + ".DBF", {{"NRJUR", 'C', 5, 0},
                                                                  {type, 'C', 5, 0},
                                                                  {number, 'C', width, 0},
                                                                  {date, 'D', 8, 0},
                                                                  {"LINES", 'C', 200, 0}})
                    .ok());
    if (!catalog_entry(alias)) catalogue(alias, file);
    std::vector<Row> rows;
    for (const Doc& d : docs)
      rows.push_back({{"NRJUR", Value(tjur_key(d.journal))}, {type, Value(d.type)}, {number, Value(d.number)},
                      {date, Value(d.date)}, {"LINES", Value(d.lines)}});
    add(alias, rows);
  }

  // --- The stand-in steps ------------------------------------------------------------
  // Called by each stand-in step after its lines, with its table's alias.
  static std::function<void(const std::string&)>& on_step() {
    static std::function<void(const std::string&)> f;
    return f;
  }
  struct StepKind {
    const char *alias, *filter, *type, *number, *date;
  };
  static void append_line(dbf::Table* w, dbf::Table* d, const StepKind& k, const std::string& line) {
    std::vector<std::string> part;
    std::stringstream ss(line);
    for (std::string p; std::getline(ss, p, ';');) part.push_back(p);
    if (part.size() < 3) return;
    auto side = [](const std::string& s) {
      const size_t slash = s.find('/');
      return std::pair{s.substr(0, slash), slash == std::string::npos ? std::string() : s.substr(slash + 1)};
    };
    const auto [db, umdb] = side(part[0]);
    const auto [cr, umcr] = side(part[1]);
    Value v;
    (void)w->append_blank();
    (void)d->get("NRJUR", &v), (void)w->put("NRJUR", v);
    (void)d->get(k.type, &v), (void)w->put("CODDCM", v);
    (void)d->get(k.number, &v), (void)w->put("NRDOC", Value(v.str().substr(0, 6)));
    (void)d->get(k.date, &v), (void)w->put("DATADOC", v);
    (void)w->put("REF", Value("Ref"));
    (void)w->put("CONTDB", Value(db));
    (void)w->put("UMDB", Value(umdb));
    (void)w->put("CONTCR", Value(cr));
    (void)w->put("UMCR", Value(umcr));
    (void)w->put("VAL", Value::num(std::stod(part[2]), 3));
    if (part.size() > 3) (void)w->put("TITDB", Value(part[3]));
  }
  static bool run_step(xb::Args& a, const StepKind& k) {
    xb::Runtime& r = a.rt();
    const Value arg = a.count() >= 1 ? a[1].deref() : Value();
    const std::string shown = arg.is_date() ? "D" + arg.date().dtos() : arg.is_string() ? "C" + arg.str() : "?";
    r.assign("STEPS", Value(r.var("STEPS")->str() + k.alias + ":" + shown + "|"));
    dbf::WorkAreas& wa = dbf::WorkAreas::of(r);
    dbf::Table* d = wa.table(wa.area_of(k.alias));
    dbf::Table* w = wa.table(wa.area_of("cexp1"));
    if (!d || !w) return false;
    for (dbf::Status s = d->go_top(); s.ok() && !d->eof(); s = d->skip(1)) {
      auto filter = [&](const char* mode) {
        Value m(mode);
        return r.call(k.filter, std::span<Value>(&m, 1)).logical();
      };
      if (!filter("D") || !filter("C")) continue;
      Value lines;
      (void)d->get("LINES", &lines);
      std::stringstream ss(xb::text::trim(lines.str()));
      for (std::string l; std::getline(ss, l, '|');) {
        append_line(w, d, k, l);
        Value hook("CEXP1 ");
        r.call("RUN_ACEXP", std::span<Value>(&hook, 1));
      }
    }
    if (on_step()) on_step()(k.alias);
    const Value* fail = r.var("FAIL_STEP");
    return !(fail && fail->is_string() && fail->str() == k.alias);
  }
  void register_steps() {
    rt.registry().add("TRAN_CONTARE", [](xb::Args& a) {
      return Value(run_step(a, {"tran", "TRAN_FILTER", "TIPDCM", "NRTRAN", "DATAINT"}));
    });
    rt.registry().add("FAC_CONTARE",
                      [](xb::Args& a) { return Value(run_step(a, {"fac", "FAC_FILTER", "TIP", "NRFAC", "DATAFAC"})); });
    rt.registry().add("INC_CONTARE",
                      [](xb::Args& a) { return Value(run_step(a, {"inc", "INC_FILTER", "TIPDOC", "NRDOC", "DATA"})); });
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
