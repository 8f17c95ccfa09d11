// The VAT journals' tests: the demo database with its goods documents
// replaced by small fixture receipts and invoices of March 2024 (rates 19%
// and 9%), the period variables set, and the journals T1 and T2 open.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/data/journal_gate.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "issues/fac/fac_schema.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"
#include "receipts/lotm/lotm_schema.h"
#include "receipts/tran/tran_schema.h"
#include "tests/support/demo_e2e.h"
#include "tools/vdinit/demo_vdremt_journals.h"
#include "vdremt/functions.h"
#include "vdremt/vatjur/vatjur.h"

namespace vdtest {

using xb::Value;

// Builders for the fixture records' values: texts as given, amounts as numbers with two decimals,
// dates through day().
inline Value txt(const char* s) { return Value(s); }
inline Value amt(double v) { return Value::num(v, 2); }
inline Value when(int y, int m, int d) { return Value(day(y, m, d)); }

// Each test starts from the demo database with the goods tables emptied. The March 2024 period is
// set, and the journals are initialised, so a test adds only the documents it needs.
class VatJurTest : public DemoE2E {
 protected:
  // The base SetUp runs first, so the registry and dir_ exist. The four variables are made public
  // before they are assigned. JV_INIT and JC_INIT run only after the tables have been emptied.
  void SetUp() override {
    DemoE2E::SetUp();
    using vd::reftest::rt;
    vd::register_vdremt_functions(rt().registry());
    // PERIOADA, DATA_INC and DATA_SF describe March 2024: "2024.03", from 2024-03-01 to
    // 2024-03-31. X_1 holds 0.05, with two decimals.
    for (const char* v : {"PERIOADA", "DATA_INC", "DATA_SF", "X_1"}) rt().make_public(v);
    rt().assign("PERIOADA", Value("2024.03"));
    rt().assign("DATA_INC", when(2024, 3, 1));
    rt().assign("DATA_SF", when(2024, 3, 31));
    rt().assign("X_1", amt(0.05));
    // Only the records that a test adds are seen in tran, lotm, fac and facr afterwards.
    for (const auto* l : {&vd::schema::tran(), &vd::schema::lotm(), &vd::schema::fac(), &vd::schema::facr()})
      erase_all(*l);
    vd::vdremt::JV_INIT(true);
    vd::vdremt::JC_INIT(true);
  }

  // Every record is marked deleted, not removed. A failed ASSERT returns only from this helper, so
  // the calling test goes on with a recorded failure.
  void erase_all(const vd::schema::TableLayout& l) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + l.file, {true, false}, &t).ok());
    // The walk stops at end of file, or when a skip fails.
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) ASSERT_TRUE(t->mark_deleted().ok());
    ASSERT_TRUE(t->close().ok());
  }

  // The rows are appended to the table file in dir_ through vdinit::add_records.
  void add(const vd::schema::TableLayout& l, const std::vector<vdinit::Record>& rows) {
    ASSERT_TRUE(vdinit::add_records(dir_, l, rows).ok());
  }

  void open_journals() { ASSERT_TRUE(vd::H_USEALIAS({"t1", "t2"})); }

  // The journal's rows as "field=value" texts of the fields asked for.
  std::vector<std::string> rows(const char* prefix, const std::vector<std::string>& codes) {
    std::vector<std::string> out;
    const auto& layout = vdinit::uf::layout_of(vdinit::uf::journal_kind(prefix));
    for (const Row& r : stored(dir_, layout)) {
      std::string line;
      for (const std::string& c : codes) {
        // The field name joins "S", the prefix and the code, e.g. prefix "T1" and code "A2" give
        // "ST1A2".
        auto it = r.find("S" + std::string(prefix) + c);
        // A missing field shows "?". Strings are right-trimmed, and numbers are formatted 12 wide
        // with 2 decimals and then trimmed, so 19 shows "19.00". Dates show as dtos (YYYYMMDD),
        // and any other type shows empty.
        std::string shown = it == r.end() ? "?" : it->second.is_string() ? xb::text::rtrim(it->second.str())
                                                : it->second.is_number() ? xb::text::trim(xb::str_number(it->second.n(), 12, 2))
                                                : it->second.is_date() ? it->second.date().dtos() : "";
        // Pairs are joined by single spaces, e.g. "A2=000201 I11=100.00".
        line += (line.empty() ? "" : " ") + c + "=" + shown;
      }
      out.push_back(line);
    }
    return out;
  }

  // What the site's formulas do: every row in the journal, its amounts
  // offered to the declaration as they were split.
  void offer_rows(const char* alias, const std::vector<std::pair<const char*, const char*>>& extra = {}) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    // The table is reached through the alias's work area, so the journal must already be open.
    dbf::Table* t = vd::nl::areas().table(vd::nl::areas().area_of(alias));
    ASSERT_NE(t, nullptr);
    // The alias is upper-cased for the field prefix: "t1" gives "ST1".
    const std::string p = "S" + vd::nl::upper(alias);
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      // Each record is locked around its writes.
      ASSERT_TRUE(t->lock_record().ok());
      Value v;
      for (const auto& [to, from] : {std::pair<const char*, const char*>{"P11", "I11"}, {"P12", "I12"},
                                     {"P21", "I21"}, {"P22", "I22"}}) {
        ASSERT_TRUE(t->get(p + from, &v).ok());
        ASSERT_TRUE(t->put(p + to, v).ok());
      }
      ASSERT_TRUE(t->put(p + "TJ", Value("D")).ok());
      // The extra pairs are written after TJ and the P fields, so they can overwrite them.
      for (const auto& [field, value] : extra) ASSERT_TRUE(t->put(p + field, Value(value)).ok());
      ASSERT_TRUE(t->unlock().ok());
    }
    (void)t->commit();
  }

  // Selects the journal and goes to the row of a goods document number.
  void go_to_row(const char* alias, const std::string& number) {
    const int area = vd::nl::areas().area_of(alias);
    // The area is selected first, so the journal is current when the matching row is left
    // positioned.
    ASSERT_TRUE(vd::nl::areas().select(area).ok());
    dbf::Table* t = vd::nl::areas().table(area);
    const std::string field = "S" + vd::nl::upper(alias) + "A2";
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      Value v;
      // The document number is compared after trimming, and the walk returns on the first match.
      if (t->get(field, &v).ok() && v.is_string() && xb::text::trim(v.str()) == number) return;
    }
    // This is reached only when no row matched. The fatal failure ends only this helper.
    FAIL() << "no row " << number;
  }

  // The sales of the fixture: two rates on lines, one rate without lines,
  // an export in a currency, VAT on collection on a printed invoice, and an
  // invoice not yet validated.
  void add_sales() {
    // Every invoice is dated 2024-03-15 for beneficiary F 1001. Its state and currency are
    // whatever the caller passes.
    auto invoice = [](const char* nr, const char* code, double total, double vat, const char* state,
                      const char* currency = "") {
      return vdinit::Record{{"NRJUR", txt("MVF")},     {"TIP", txt("FACT ")},          {"NRFAC", txt(nr)},
                            {"NRRS", txt("ALF")},      {"DATAFAC", when(2024, 3, 15)}, {"TIPBENEF", txt("F")},
                            {"CODBENEF", txt("1001")}, {"STARE", txt(state)},          {"VALINC", amt(total)},
                            {"VALICM", amt(vat)},      {"OPTVA", txt(code)},           {"MONEDA", txt(currency)}};
    };
    auto line = [](const char* nr, const char* article, const char* type, double rate, double base, double vat) {
      return vdinit::Record{{"TIP", txt("FACT ")}, {"NRFAC", txt(nr)}, {"CODMAT", txt(article)},
                            {"TVAPOZ", txt(type)}, {"ICM", amt(rate)}, {"VBAZA", amt(base)},
                            {"VTVA", amt(vat)}};
    };
    // 000201's total is its lines summed: base 100+200=300, VAT 19+18=37, total 337. 000202 has
    // VAT but no lines. 000203 is in EUR with no VAT. 000204 has state "P", and 000205 has an
    // empty state.
    add(vd::schema::fac(), {invoice("000201", "1Ax", 337, 37, "V"), invoice("000202", "1Ax", 119, 19, "V"),
                            invoice("000203", "2Sb", 500, 0, "V", "EUR"), invoice("000204", "1Az", 109, 9, "P"),
                            invoice("000205", "1Ax", 119, 19, "")});
    // Only 000201 has lines: an AS line at 19% and an AR line at 9%.
    add(vd::schema::facr(),
        {line("000201", "BAUT003", "AS", 19, 100, 19), line("000201", "ALIM001", "AR", 9, 200, 18)});
  }
};

// The texts of a list, comma separated.
inline std::string shown_array(const Value& v) {
  std::string out;
  // A value that is not an array shows "?". Each element is dereferenced, and a non-string element
  // shows "?", e.g. {"000301","000302"} gives "000301,000302".
  if (!v.is_array()) return "?";
  for (const Value& x : v.arr()) out += (out.empty() ? "" : ",") + (x.deref().is_string() ? x.deref().str() : "?");
  return out;
}

// A receipt of the fixture: validated unless the state says otherwise.
struct Receipt {
  const char* nr;
  // A day above 31 runs into April (see receipt()).
  int day = 5;
  const char* code = "1Ax";
  double val = 0, vat = 0;
  const char* currency = "";
  const char* codl = "1";
  const char* state = "V";
  const char* doc = "FF 1";
  const char* type = "NIRC ";
};

// The intake date is in March, unless the day is above 31: day 33 gives 2024-04-02. The supplier
// document is always dated 2024-03-04, from supplier F 1002.
inline vdinit::Record receipt(const Receipt& r) {
  return {{"NRJUR", txt("MRF")},           {"NRTRAN", txt(r.nr)},       {"TIPDCM", txt(r.type)},
          {"DATAINT", when(2024, r.day > 31 ? 4 : 3, r.day > 31 ? r.day - 31 : r.day)},
          {"TIPFURN", txt("F")},           {"FURNIZOR", txt("1002")},   {"NRDOC", txt(r.doc)},
          {"DATADOC", when(2024, 3, 4)},   {"MONEDA", txt(r.currency)}, {"VAL", amt(r.val)},
          {"TVA", amt(r.vat)},             {"OPTVA", txt(r.code)},      {"CODL", txt(r.codl)},
          {"STARE", txt(r.state)}};
}

inline vdinit::Record lot(const char* receipt, const char* article, double qty, double pach,
                          std::vector<std::pair<const char*, double>> prices = {}) {
  // Quantity takes three decimals and purchase price four. Every lot is in store D1.
  vdinit::Record r = {{"NRTRAN", txt(receipt)}, {"CODMAT", txt(article)}, {"GEST", txt("D1")},
                      {"STOCI", Value::num(qty, 3)}, {"PACH", Value::num(pach, 4)}};
  // Each price pair becomes one more field, with four decimals.
  for (const auto& [f, v] : prices) r.push_back({f, Value::num(v, 4)});
  return r;
}

}  // namespace vdtest
