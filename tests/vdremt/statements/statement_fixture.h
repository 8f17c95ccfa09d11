// The statements' tests: the demo database (its firms, localities and
// counties) with a customer (C1) or supplier (F1) statement of the tests'
// own, indexed by fiscal code, and partner cards, invoices, receipts and
// firms written by each test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cards/facf/facf_schema.h"
#include "framework/data/journal_gate.h"
#include "issues/fac/fac_schema.h"
#include "platform/xbase/format.h"
#include "receipts/tran/tran_schema.h"
#include "reference/pattern/ref_schema.h"
#include "tests/vdremt/periods/period_fixture.h"
#include "tools/vdinit/demo_db.h"
#include "vdremt/statements/statements.h"

namespace vdtest {

using xb::Value;

inline Value money(double v) { return Value::num(v, 2); }

// A row of a partner card; a closing row unless told otherwise.
struct CardRow {
  const char* nr;
  const char* partner = "9001";
  const char* kind = "F";  // TIPPART
  const char* name = "GAMA SRL";
  double value = 0, paid = 0;
  const char* tipinr = "D2 ";
  const char* tipfact = "";
};

class StatementTest : public PeriodTest {
 protected:
  void SetUp() override {
    PeriodTest::SetUp();
    if (HasFatalFailure()) return;
    set_today(2030, 2, 3);
    rt().assign("PERIOADA", Value("2030.01"));
    rt().assign("NUMEPERIOADA", Value("Ianuarie 2030"));
  }

  // The statement of the prefix ("C1" or "F1"), current, with its rows.
  void statement(const std::string& p, const std::vector<Row>& rows = {}) {
    KindDef k{p, p[0] == 'C' ? "Extras clienti" : "Extras furnizori", "Extras", {}, {}};
    auto f = [&](const char* code, char type, int width, int dec = 0) {
      k.fields.push_back({p + code, type, type == 'D' ? 8 : width, dec, code, "M"});
    };
    f("122", 'C', 15);  // the index: partners together
    f("0", 'C', 1), f("00", 'C', 10), f("00P", 'D', 8), f("01", 'C', 20), f("08", 'D', 8), f("081", 'D', 8);
    f("A1", 'C', 5), f("A2", 'C', 6), f("A3", 'D', 8), f("A9", 'C', 1), f("B1", 'C', 5), f("B2", 'C', 42);
    f("B3", 'D', 8), f("B4", 'D', 8), f("B5", 'C', 11), f("11", 'C', 7), f("110", 'N', 3), f("12", 'C', 30);
    f("121", 'C', 50), f("1221", 'C', 15), f("123", 'C', 15), f("131", 'C', 7), f("132", 'C', 20);
    f("133", 'C', 15), f("141", 'C', 81), f("142", 'C', 81), f("151", 'C', 20), f("152", 'C', 20);
    f("153", 'C', 20), f("154", 'C', 40), f("E1", 'N', 15, 2), f("E5A", 'N', 15, 2), f("E5B", 'N', 15, 2);
    f("X1", 'C', 1);
    k.records = rows;
    prefix_ = p;
    define(k);
  }

  void replace(const vd::schema::TableLayout& l, const std::vector<vdinit::Record>& rows) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    {
      std::unique_ptr<dbf::Table> t;
      ASSERT_TRUE(dbf::Table::open(dir_ + l.file, {true, false}, &t).ok()) << l.file;
      for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) ASSERT_TRUE(t->mark_deleted().ok());
      ASSERT_TRUE(t->close().ok());
    }
    ASSERT_TRUE(vdinit::add_records(dir_, l, rows).ok());
  }
  void add(const vd::schema::TableLayout& l, const std::vector<vdinit::Record>& rows) {
    ASSERT_TRUE(vdinit::add_records(dir_, l, rows).ok());
  }

  // The card of the statement's side: grouping and currency as given, its
  // end date 31 January 2030.
  void card(const std::vector<CardRow>& rows, const char* grouping = " D F", char currency = 'L') {
    const bool client = prefix_[0] == 'C';
    std::string filtru = "2030010120300131" + std::string(client ? 42 : 41, ' ');
    filtru[46] = currency;
    std::vector<vdinit::Record> out;
    for (const CardRow& r : rows)
      out.push_back({{"TIPINR", Value(r.tipinr)},          {"FILTRU", Value(filtru)},
                     {"GRUPARE", Value(grouping)},         {"JUR", Value("TST")},
                     {"NR", Value(r.nr)},                  {"TIPFACT", Value(r.tipfact)},
                     {"DATA", Value(ymd(2030, 1, 10))},    {"TIPPART", Value(r.kind)},
                     {"PARTENER", Value(r.partner)},       {"DENUMIRE", Value(r.name)},
                     {"VALFAC", money(r.value)},             {"VALPLA", money(r.paid)},
                     {"CHEIE", Value(std::string(r.nr) + r.tipinr)}, {"NB_UPD", Value::num(0)}});
    replace(client ? vd::schema::facf() : vd::schema::furf(), out);
  }

  // The statement's rows in natural order, as "code=value" of the codes.
  std::vector<std::string> rows(const std::vector<std::string>& codes) {
    std::vector<std::string> out;
    dbf::Table* t = table();
    const int order = t->order();
    (void)t->set_order(0);
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      if (t->deleted()) continue;
      std::string line;
      for (const std::string& c : codes) {
        Value v;
        EXPECT_TRUE(t->get("S" + prefix_ + c, &v).ok()) << c;
        const std::string shown = v.is_string() ? vd::nl::rtrim(v.str())
                                  : v.is_number() ? xb::text::trim(xb::str_number(v.n(), 15, 2))
                                  : v.is_date() ? xb::text::trim(v.date().dtos()) : "";
        line += (line.empty() ? "" : " ") + c + "=" + shown;
      }
      out.push_back(line);
    }
    (void)t->set_order(order);
    return out;
  }

  // The statement current again (a refusal test selects another table).
  void select_statement() { ASSERT_TRUE(vd::nl::areas().select(vd::sal::X_FIL()).ok()); }

  std::string prefix_;
};

// A statement row: field code (without the prefix) -> value.
inline Row srow(const std::string& p, std::vector<std::pair<std::string, Value>> values) {
  Row r;
  for (auto& [code, v] : values) r.emplace_back(p + code, std::move(v));
  return r;
}

}  // namespace vdtest
