// The program started, unattended, on a demo database to which the tests
// add small unit, group, VAT-rate and excise tables and a document table
// with journals; package commands are added per test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/data/journal_gate.h"
#include "framework/commands/gcmd.h"
#include "framework/data/journal.h"
#include "goods/catalog/nomm_schema.h"
#include "goods/packages/functions.h"
#include "goods/packages/pac.h"
#include "tests/reference/console_db_fixture.h"
#include "tools/vdinit/demo_db.h"

namespace vd::pactest {

using xb::Value;
using Row = std::vector<std::pair<const char*, Value>>;

// Each layout function builds its static layout on the first call and returns that same object
// afterwards. Each layout gives an alias, a file name, a title, fields as {name, type, width,
// decimals}, index tags with their keys, and a key expression.
inline const schema::TableLayout& um() {
  static const schema::TableLayout t{
      "um", "UM", "Unitati de masura", {{"COD", 'C', 3, 0}, {"DENUM", 'C', 30, 0}, {"NB_UPD", 'N', 3, 0}},
      {{"UM", "COD"}}, "COD"};
  return t;
}
inline const schema::TableLayout& grm() {
  static const schema::TableLayout t{
      "grm", "GRM", "Grupe de articole", {{"COD", 'C', 6, 0}, {"DENUM", 'C', 30, 0}, {"NB_UPD", 'N', 3, 0}},
      {{"GRM", "COD"}}, "COD"};
  return t;
}
inline const schema::TableLayout& icm() {
  static const schema::TableLayout t{"icm",
                                     "ICM",
                                     "Cote TVA",
                                     {{"DATA", 'D', 8, 0}, {"ICMPOZ", 'C', 6, 0}, {"ICM", 'N', 3, 0}, {"NB_UPD", 'N', 3, 0}},
                                     {{"ICM", "ICMPOZ+DTOS(DATA)"}},
                                     "ICMPOZ"};
  return t;
}
inline const schema::TableLayout& acc() {
  static const schema::TableLayout t{
      "acc", "ACC", "Accize", {{"ACCPOZ", 'C', 4, 0}, {"ACC", 'C', 3, 0}, {"NB_UPD", 'N', 3, 0}},
      {{"ACC", "ACCPOZ"}}, "ACCPOZ"};
  return t;
}
// Documents of two journals, one row each.
inline const schema::TableLayout& docs() {
  static const schema::TableLayout t{
      "docs", "DOCS", "Documente", {{"NRJUR", 'C', 4, 0}, {"NR", 'C', 4, 0}}, {}, ""};
  return t;
}

inline xb::Date day(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }

// Creates each small table and adds its catalogue row to FILES.DBF. The status chain stops the
// work at the first failure and returns that failure. If FILES.DBF cannot be opened, s is already
// bad, so no create or put runs.
inline dbf::Status add_tables(const std::string& dir) {
  std::unique_ptr<dbf::Table> files;
  dbf::Status s = dbf::Table::open(dir + "FILES.DBF", {true, false}, &files);
  // The demo's own catalogue and side tables are left out of its catalogue
  // (see PacTest): these small ones stand in for them.
  for (const auto* l : {&schema::nomm(), &um(), &grm(), &icm(), &acc(), &docs()}) {
    if (s.ok()) s = schema::create_table(*l, dir);
    const schema::CatalogRecord r = schema::catalog_record(*l);
    if (s.ok()) s = files->append_blank();
    if (s.ok()) s = files->put("ALIAS", Value(r.alias));
    if (s.ok()) s = files->put("NAME", Value(r.name));
    if (s.ok()) s = files->put("USER", Value(r.user));
    // The index files fill INDF1, INDF2, ... in the catalogue record's order.
    for (size_t i = 0; s.ok() && i < r.index_files.size(); ++i)
      s = files->put(("INDF" + std::to_string(i + 1)).c_str(), Value(r.index_files[i]));
  }
  // The catalogue is closed whatever the status, and the result of the close is not checked.
  if (files) (void)files->close();
  using reftest::append;
  if (s.ok()) s = append(dir, um(), {{{"COD", Value("BUC")}}, {{"COD", Value("KG")}}});
  if (s.ok()) s = append(dir, grm(), {{{"COD", Value("ALIM")}}});
  // Type AS: 24% until 2016, 19% since 2017 (the date of work is after).
  if (s.ok())
    s = append(dir, icm(), {{{"ICMPOZ", Value("AS")}, {"DATA", Value(day(2016, 1, 1))}, {"ICM", Value::num(20)}},
                            {{"ICMPOZ", Value("AS")}, {"DATA", Value(day(2017, 1, 1))}, {"ICM", Value::num(19)}},
                            {{"ICMPOZ", Value("AR")}, {"DATA", Value(day(2017, 1, 1))}, {"ICM", Value::num(9)}}});
  // ACC is a 3-character text field holding " 15", which the import tests expect an article to
  // carry as the number 15.
  if (s.ok()) s = append(dir, acc(), {{{"ACCPOZ", Value("B1")}, {"ACC", Value(" 15")}}});
  // Journal J1 holds documents 1 and 3, and J2 holds document 2. The journal-filter test relies on
  // exactly this layout.
  if (s.ok())
    s = append(dir, docs(), {{{"NRJUR", Value("J1")}, {"NR", Value("1")}},
                             {{"NRJUR", Value("J2")}, {"NR", Value("2")}},
                             {{"NRJUR", Value("J1")}, {"NR", Value("3")}}});
  return s;
}

class PacTest : public reftest::ConsoleDbTest {
 protected:
  void SetUp() override {
    // The program is opened on a fresh directory made from the template. add_tables runs only
    // after the demo build has succeeded.
    open_program("/tmp/pac-XXXXXX", [](const std::string& dir) {
      vdinit::Options o;
      o.force = true;
      // The demo's own catalogue and side tables are left out, so add_tables can create its small
      // tables under the same names.
      o.omit = {"nomm", "um", "grm", "icm", "acc"};
      dbf::Status s = vdinit::build(dir, o);
      return s.ok() ? add_tables(dir) : s;
    });
    register_packages_functions(reftest::rt().registry());
    reftest::rt().assign("ApelBat", Value(true));
    // X_1 is made public so that the scripts' assignments reach the variable trace() reads.
    reftest::rt().make_public("X_1");
    reftest::rt().assign("X_1", Value(""));
  }
  void TearDown() override {
    // The journal state, the command state and batch mode are reset before the program closes, so
    // the next test starts clear.
    reset_journal_state();
    reset_gcmd_state();
    H_SETBAT(false);
    close_program();
  }

  // The test lays out its commands and articles as a database is laid out
  // before any station opens it.
  void add_command(const std::string& code, const std::string& script, const std::string& name = "Pachet") {
    // The Unjournaled scope lets this append happen outside a journaled update, which
    // PacImportTest's refusing policy would otherwise reject.
    gate::Unjournaled seeding("the test lays out a package's command");
    ASSERT_TRUE(reftest::append(dir_, schema::gcmd(),
                                {{{"COD", Value(code)}, {"NUME", Value(name)}, {"DESCH", Value(true)},
                                  {"CMD", Value(script)}}})
                    .ok());
  }
  void add_articles(const std::vector<Row>& rows) {
    gate::Unjournaled seeding("the test lays out its articles");
    ASSERT_TRUE(reftest::append(dir_, schema::nomm(), rows).ok());
  }

  // The live articles' codes, in table order.
  std::vector<std::string> codes() {
    std::vector<std::string> out;
    std::unique_ptr<dbf::Table> t;
    EXPECT_TRUE(dbf::Table::open(dir_ + "NOMM", {false, true}, &t).ok());
    if (!t) return out;
    // Deleted rows are skipped, and codes come back without their trailing padding.
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1))
      if (!t->deleted()) out.push_back(text(*t, "COD"));
    (void)t->close();
    return out;
  }
  // A field of the live article with this code.
  Value article(const std::string& code, const char* field) {
    return reftest::stored(dir_, schema::nomm(), code, field);
  }

  // Event-log entries: {operation, phase, text}.
  std::vector<std::vector<std::string>> log_rows() {
    std::vector<std::vector<std::string>> out;
    std::unique_ptr<dbf::Table> t;
    // Each HLOG row yields the trimmed texts of SD01, SD02 and SD03.
    EXPECT_TRUE(dbf::Table::open(dir_ + "HLOG", {false, true}, &t).ok());
    if (!t) return out;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1))
      out.push_back({text(*t, "SD01"), text(*t, "SD02"), text(*t, "SD03")});
    (void)t->close();
    return out;
  }

  std::string trace() {
    const Value* v = reftest::rt().var("X_1");
    // The value is dereferenced before its type is tested. A missing X_1, or one that is not text,
    // gives "".
    return v && v->deref().is_string() ? v->deref().str() : "";
  }
  std::vector<std::string> messages() { return batch_lines(); }
  std::vector<std::string> messages_since(size_t n) {
    const auto& all = batch_lines();
    // n is clamped to the number of lines, so a count larger than the list gives an empty result
    // rather than an iterator past the end.
    return {all.begin() + static_cast<long>(std::min(n, all.size())), all.end()};
  }

  static std::string text(dbf::Table& t, const char* field) {
    Value v;
    // A failed read or a value that is not text gives "". Only trailing blanks are removed, so any
    // leading blanks stay.
    if (!t.get(field, &v).ok() || !v.is_string()) return "";
    std::string s = v.str();
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
};

}  // namespace vd::pactest
