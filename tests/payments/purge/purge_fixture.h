// The purge's tests: the cash documents' database with old documents of
// January and February 2026 (archive date 15/02/2026): a paid receipt
// whose one lot was issued in full by a collected invoice, the payment and
// the collection, two closed sheets of the cash desk and an unvalidated
// collection; and the coherence checks run before and after a purge.
#pragma once

#include <cxxabi.h>

#include <map>
#include <set>

#include "framework/data/catalog.h"
#include "framework/data/journal.h"
#include "framework/session/hend.h"
#include "payments/purge/purge.h"
#include "receipts/lotm/lotm_schema.h"
#include "tests/payments/inc_fixture.h"

namespace vd::purgetest {

using inctest::day;
using reftest::areas;
using reftest::rt;
using xb::Value;

// The purge's limit, published as DATAARHIVA at set up. Every old document below is dated before
// it.
inline const xb::Date kArchive = xb::Date::from_ymd(2026, 2, 15);

// Builds one MIC cash record. A kind 'S' makes a balance record of type "SOLD " with SUMAFAC 0.
// Any other kind makes a "CHIT " record whose SUMAFAC equals its SUMA, e.g. 1000 for payment P1.
inline vdinit::Record old_cash(const char* sheet, xb::Date d, const char* kind, const char* number, const char* settles,
                               const char* settled_kind, double lei, const char* state) {
  return {{"NRJUR", Value("MIC  ")},     {"NRFILA", Value(sheet)},       {"DATA", Value(d)},
          {"TIPIP", Value(kind)},        {"TIPDOC", Value(*kind == 'S' ? "SOLD " : "CHIT ")},
          {"NRDOC", Value(number)},      {"DATADOC", Value(d)},          {"NRFAC", Value(settles)},
          {"TIPFACT", Value(settled_kind)}, {"SUMA", Value::num(lei, 2)}, {"SUMAFAC", Value::num(*kind == 'S' ? 0 : lei, 2)},
          {"STARE", Value(state)},       {"NB_UPD", Value::num(0)}};
}

// The old documents; `change` adjusts them per case before they are written.
struct OldDocuments {
  // One vector per table, each written into the table of the matching schema by SetUpWith.
  std::vector<vdinit::Record> tran, lotm, fac, facr, inc;
};

// Receipt 800001 brings 10 of ART1 into lot stock. Invoice 700001's line issues all 10 from that
// receipt. Payment P1 settles the receipt (TIPFACT "F") and collection I1 settles the invoice
// (TIPFACT " "). Worked balance: 400 − 1000 + 600 = 0 closes sheet 250001. On 250002 the
// unvalidated I2 of 50 gives a closing balance of 0 + 50 = 50.
inline OldDocuments old_documents() {
  OldDocuments o;
  o.tran = {{{"NRJUR", Value("MRF  ")}, {"NRTRAN", Value("800001")}, {"DATAINT", Value(day(2026, 1, 10))},
             {"STARE", Value("V  ")}, {"CODL", Value("F")}, {"VAL", Value::num(1000, 2)}, {"PLA", Value::num(1000, 2)},
             {"NB_UPD", Value::num(0)}}};
  o.lotm = {{{"NRTRAN", Value("800001")}, {"CODMAT", Value("ART1")}, {"GEST", Value("01")}, {"TIPGEST", Value("M")},
             {"STOCI", Value::num(10, 3)}, {"IESIRI", Value::num(10, 3)}, {"NB_UPD", Value::num(0)}}};
  o.fac = {{{"NRJUR", Value("MVF  ")}, {"TIP", Value("FACT ")}, {"NRFAC", Value("700001")},
            {"DATAFAC", Value(day(2026, 1, 20))}, {"STARE", Value("V  ")}, {"CODL", Value("F")},
            {"VALINC", Value::num(600, 2)}, {"VALPLA", Value::num(600, 2)}, {"NB_UPD", Value::num(0)}}};
  o.facr = {{{"TIP", Value("FACT ")}, {"NRFAC", Value("700001")}, {"CODMAT", Value("ART1")}, {"GEST", Value("01")},
             {"NRTRAN", Value("800001")}, {"CANT", Value::num(10, 3)}, {"NB_UPD", Value::num(0)}}};
  o.inc = {old_cash("250000", day(2026, 1, 1), "S", "--------------------", "", " ", 400, ""),
           old_cash("250001", day(2026, 1, 12), "P", "P1", "800001", "F", 1000, "V  "),
           old_cash("250001", day(2026, 1, 22), "I", "I1", "700001", " ", 600, "V  "),
           old_cash("250001", day(2026, 1, 31), "S", "--------------------", "", " ", 0, ""),
           old_cash("250002", day(2026, 2, 5), "I", "I2", "", " ", 50, ""),
           old_cash("250002", day(2026, 2, 10), "S", "--------------------", "", " ", 50, "")};
  return o;
}

class PurgeTest : public reftest::ConsoleDbTest {
 protected:
  void SetUp() override { SetUpWith(old_documents()); }
  // docs_ is stored before open_program because the build lambda reads it through this. Each add
  // runs only while the previous step succeeded, and the first failing status is returned.
  void SetUpWith(OldDocuments o) {
    docs_ = std::move(o);
    ASSERT_NO_FATAL_FAILURE(open_program("/tmp/vdpurge-XXXXXX", [this](const std::string& d) {
      dbf::Status s = inctest::build(d, 4.9, day(2026, 3, 20));
      if (s.ok()) s = vdinit::add_records(d, schema::tran(), docs_.tran);
      if (s.ok()) s = vdinit::add_records(d, schema::lotm(), docs_.lotm);
      if (s.ok()) s = vdinit::add_records(d, schema::fac(), docs_.fac);
      if (s.ok()) s = vdinit::add_records(d, schema::facr(), docs_.facr);
      if (s.ok()) s = vdinit::add_records(d, schema::inc(), docs_.inc);
      return s;
    }));
    xb::Registry& r = rt().registry();
    register_documents_functions(r);
    register_taxes_functions(r);
    register_stocklib_functions(r);
    register_catalog_functions(r);
    register_receipts_functions(r);
    register_issues_functions(r);
    register_payments_functions(r);
    nl::set_public("DATACURENTA", Value(day(2026, 3, 15)));
    nl::set_public("DATAMARFA", Value(day(2026, 3, 1)));
    nl::set_public("DATAARHIVA", Value(kArchive));
  }
  void TearDown() override { close_program(); }

  // DELMARFAM with one script a wait.
  void purge(std::vector<std::string> steps) {
    // The steps are queued before DELMARFAM so its dialogs consume them as they ask.
    then(std::move(steps), 40);
    // Any escape from DELMARFAM becomes a test failure carrying the screen text, so TearDown still
    // closes the program. The last catch uses the C++ ABI to name an exception type that has no
    // what().
    try {
      EXPECT_TRUE(rt().eval("DELMARFAM()").logical());
    } catch (const ProgramEnd& e) {
      ADD_FAILURE() << "ended: " << e.message << "\n" << seen_;
    } catch (const xb::ScriptError& e) {
      ADD_FAILURE() << "script error " << e.error.description << " / " << e.error.operation << " / " << e.what();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "exception " << e.what() << "\n" << seen_;
    } catch (...) {
      ADD_FAILURE() << "exception " << abi::__cxa_current_exception_type()->name() << "\n" << seen_;
    }
  }
  bool saw(const std::string& what) const { return seen_.find(what) != std::string::npos; }

  // The live records of a table: the key fields joined, with the state.
  static std::set<std::string> live(const char* alias, std::vector<const char*> fields) {
    std::set<std::string> out;
    EXPECT_TRUE(H_USEALIAS(alias, Value(), "S"));
    dbf::Table* t = areas().table(areas().area_of(alias));
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      if (t->deleted()) continue;
      std::string row;
      for (const char* f : fields) {
        Value v;
        (void)t->get(f, &v);
        row += (row.empty() ? "" : "|") + (v.is_string() ? xb::text::trim(v.str()) : v.is_date() ? v.date().dtos() : "");
      }
      out.insert(row);
    }
    H_CLOSEALIAS(alias);
    return out;
  }

  // What a coherent database never holds: a line without its document, a
  // lot without its receipt, a return naming a missing invoice, a validated
  // cash document settling a missing document, a journal that does not
  // begin with a balance.
  static std::vector<std::string> incoherences() {
    std::vector<std::string> out;
    const auto receipts = live("tran", {"NRTRAN"});
    const auto issues = live("fac", {"TIP", "NRFAC"});
    std::set<std::string> invoices;
    // Invoices are the MVF records only, keyed by number; substr(4) drops the "MVF|" prefix.
    for (const auto& row : live("fac", {"NRJUR", "NRFAC"}))
      if (row.rfind("MVF|", 0) == 0) invoices.insert(row.substr(4));
    for (const auto& line : live("facr", {"TIP", "NRFAC"}))
      if (!issues.count(line)) out.push_back("line without document " + line);
    for (const auto& lot : live("lotm", {"NRTRAN"}))
      if (!receipts.count(lot)) out.push_back("lot without receipt " + lot);
    // A return is an MVR record whose NRSEC must name a live invoice.
    for (const auto& ret : live("fac", {"NRJUR", "NRSEC"}))
      if (ret.rfind("MVR|", 0) == 0 && !invoices.count(ret.substr(4))) out.push_back("return of missing " + ret);
    for (const auto& cash : live("inc", {"STARE", "TIPFACT", "NRFAC"})) {
      const auto parts = split(cash);
      // Because fields are trimmed, a TIPFACT of " " becomes "". Unvalidated records and records
      // settling nothing are skipped.
      if (parts[0].find('V') == std::string::npos || parts[2].empty()) continue;
      // An empty kind settles an invoice, any other kind settles a receipt. For example, "V
      // |F|800001" looks up receipt 800001.
      const bool found = parts[1].empty() ? invoices.count(parts[2]) > 0 : receipts.count(parts[2]) > 0;
      if (!found) out.push_back("cash settling missing " + cash);
    }
    std::map<std::string, std::string> first;  // journal -> kind of its first record in order 1
    EXPECT_TRUE(H_USEALIAS("inc", Value(), "S"));
    dbf::Table* t = areas().table(areas().area_of("inc"));
    (void)t->set_order(1);
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      Value j, k;
      if (t->deleted() || !t->get("NRJUR", &j).ok() || !t->get("TIPIP", &k).ok()) continue;
      // emplace keeps the first record seen for each journal under order 1, so later records never
      // replace it.
      first.emplace(j.str(), k.str());
    }
    H_CLOSEALIAS("inc");
    for (const auto& [journal, kind] : first)
      if (kind != "S") out.push_back("journal without opening balance " + journal);
    return out;
  }

  // The phases of the event log's purge entries, oldest first.
  static std::string log_phases() {
    std::string out;
    EXPECT_TRUE(H_USEALIAS("hlog", Value(), "S"));
    dbf::Table* t = areas().table(areas().area_of("hlog"));
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      Value text, phase, op;
      (void)t->get("SD03", &text);
      (void)t->get("SD02", &phase);
      (void)t->get("SD01", &op);
      // Concatenates SD01 then SD02 of each "Stergeri documente" entry in table order, which makes
      // the purge's run of phases a single comparable string.
      if (text.is_string() && xb::text::trim(text.str()) == "Stergeri documente") out += op.str() + phase.str();
    }
    H_CLOSEALIAS("hlog");
    return out;
  }

  // Splits a row from live() on "|" and keeps the empty parts, e.g. "V||700001" gives {"V", "",
  // "700001"}. There is always at least one part.
  static std::vector<std::string> split(const std::string& row) {
    std::vector<std::string> parts;
    size_t at = 0;
    for (size_t bar; (bar = row.find('|', at)) != std::string::npos; at = bar + 1) parts.push_back(row.substr(at, bar - at));
    parts.push_back(row.substr(at));
    return parts;
  }

  // The documents written at set up; a test can pass its own adjusted copy to SetUpWith.
  OldDocuments docs_;
};

}  // namespace vd::purgetest
