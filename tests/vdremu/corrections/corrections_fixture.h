// The corrections' database: two articles (A1 and A2) in lots, issue
// lines, stock cards in the simple layout and the supplier and customer
// relations.  The corrections report on the program's screen.
#pragma once

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "framework/data/catalog.h"
#include "framework/data/journal.h"
#include "framework/data/netlib_util.h"
#include "goods/catalog/nomm_schema.h"
#include "goods/catalog/umgrm_schema.h"
#include "cards/lotf/lotf_schema.h"
#include "issues/fac/fac_schema.h"
#include "receipts/lotm/lotm_schema.h"
#include "tests/reference/console_db_fixture.h"
#include "tools/vdinit/demo_db.h"
#include "vdremu/corrections/corrections.h"
#include "vdremu/functions.h"

namespace vd::cortest {

using reftest::areas;
using reftest::rt;
using xb::Value;

// Holds one vector of records for each table that build writes; a test changes the vectors it
// needs before SetUpWith.
struct Db {
  std::vector<vdinit::Record> nomm, lotm, fac, facr, lotf, furn, clie;
  // It selects lotf1 over lotf0 as the card table, and it also sets vdinit's simple_cards option.
  bool keyed_cards = false;  // the stock cards' layout keyed by CHEIE
};

// NB_UPD starts at 0 in every helper's record; COD_ECH keeps any padding it is given as is, so
// callers pass "   70" and not "70".
inline vdinit::Record article(const char* code, const char* name, const char* echiv = "") {
  return {{"COD", Value(code)}, {"DENUM", Value(name)}, {"UM", Value("BUC")}, {"GRUPA", Value("G1")},
          {"COD_ECH", Value(echiv)}, {"NB_UPD", Value::num(0)}};
}

// CMPL instead of FIFO gives an averaged lot, which COR_IES leaves out of the book-total resums.
inline vdinit::Record lot(const char* receipt, const char* code, const char* unit, double price, const char* group,
                          const char* method = "FIFO") {
  return {{"NRTRAN", Value(receipt)}, {"CODMAT", Value(code)},          {"GEST", Value(unit)},
          {"PCONT", Value::num(price, 4)}, {"GRUPA", Value(group)}, {"METSTOC", Value(method)},
          {"NB_UPD", Value::num(0)}};
}

// TIP is padded to five characters ("FACT "), the same as in the documents, so lines and documents
// carry equal values.
inline vdinit::Record line(const char* number, const char* code, const char* unit, const char* receipt, double qty,
                           double price, const char* group) {
  return {{"TIP", Value("FACT ")},          {"NRFAC", Value(number)},        {"CODMAT", Value(code)},
          {"GEST", Value(unit)},            {"NRTRAN", Value(receipt)},      {"CANT", Value::num(qty, 3)},
          {"PUCONT", Value::num(price, 4)}, {"GRUPA", Value(group)},         {"NB_UPD", Value::num(0)}};
}

// VALINR is the document's book total, the value COR_IES sums again from its lines.
inline vdinit::Record document(const char* number, double book_total) {
  return {{"NRJUR", Value("MVF  ")}, {"TIP", Value("FACT ")}, {"NRFAC", Value(number)}, {"STARE", Value("V  ")},
          {"VALINR", Value::num(book_total, 2)}, {"NB_UPD", Value::num(0)}};
}

// owner_field is the column that names the firm, FURN for suppliers and CLIE for customers.
inline vdinit::Record relation(const char* owner_field, const char* firm, const char* code) {
  return {{owner_field, Value(firm)}, {"GRUPA", Value("G1")}, {"MARFA", Value(code)}, {"NB_UPD", Value::num(0)}};
}

// Everything agrees here: the one line issues 10 of lot 000001 at 2.5, and its document's total is
// 10 x 2.5 = 25.
inline Db two_articles() {
  Db d;
  d.nomm = {article("A1", "Surub vechi"), article("A2", "Surub nou")};
  d.lotm = {lot("000001", "A1", "01", 2.5, "G1"), lot("000002", "A2", "01", 3, "G1")};
  d.fac = {document("700001", 25)};
  d.facr = {line("700001", "A1", "01", "000001", 10, 2.5, "G1")};
  d.lotf = {{{"GEST", Value("01")}, {"CODMAT", Value("A1")}, {"NRTRAN", Value("000001")}}};
  d.furn = {relation("FURN", "F1", "A1"), relation("FURN", "F1", "A2"), relation("FURN", "F2", "A1")};
  d.clie = {relation("CLIE", "C1", "A1")};
  return d;
}

// s is chained through each step, so the first failure skips every later step and is returned.
inline dbf::Status build(const std::string& dir, const Db& d) {
  (void)dbf::WorkAreas::of(rt());
  vdinit::Options o;
  o.force = true;
  o.simple_cards = !d.keyed_cards;
  const schema::TableLayout& cards = d.keyed_cards ? schema::lotf1() : schema::lotf0();
  dbf::Status s = vdinit::build(dir, o);
  // Only the fixture's records: the demo's goods would hide what changed.
  for (const schema::TableLayout* l : {&schema::nomm(), &schema::lotm(), &schema::fac(), &schema::facr(), &cards,
                                       &schema::furn(), &schema::clie()})
    if (s.ok()) s = schema::create_table(*l, dir);
  // The records go in table by table, in the order of the Db fields.
  if (s.ok()) s = vdinit::add_records(dir, schema::nomm(), d.nomm);
  if (s.ok()) s = vdinit::add_records(dir, schema::lotm(), d.lotm);
  if (s.ok()) s = vdinit::add_records(dir, schema::fac(), d.fac);
  if (s.ok()) s = vdinit::add_records(dir, schema::facr(), d.facr);
  if (s.ok()) s = vdinit::add_records(dir, cards, d.lotf);
  if (s.ok()) s = vdinit::add_records(dir, schema::furn(), d.furn);
  if (s.ok()) s = vdinit::add_records(dir, schema::clie(), d.clie);
  return s;
}

// With dec taken from the field, fixed(2.5, 2) gives "2.50" and fixed(3, 4) gives "3.0000".
inline std::string fixed(double v, int dec) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", dec, v);
  return buf;
}

// Every record of a table as stored (deleted ones marked "*"), fields
// trimmed and joined.
inline std::vector<std::string> dump(const std::string& dir, const schema::TableLayout& l) {
  std::vector<std::string> out;
  std::unique_ptr<dbf::Table> t;
  // If the table cannot be opened, the result is an empty vector, which never equals a table's
  // earlier non-empty dump.
  if (!dbf::Table::open(dir + l.file, {false, true}, &t).ok()) return out;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    // A row starts with "*" for a deleted record or a space for a live one; then each field is
    // appended after "|".
    std::string row = t->deleted() ? "*" : " ";
    for (const auto& f : t->fields()) {
      // Memo fields are skipped, so their contents never show in a dump.
      if (f.type == 'M') continue;
      Value v;
      (void)t->get(f.name, &v);
      // Numbers keep their field's own decimals; any value that is not text, a number or a date
      // gives an empty field.
      row += "|" + (v.is_string()   ? xb::text::trim(v.str())
                    : v.is_number() ? fixed(v.n(), f.dec)
                    : v.is_date()   ? v.date().dtos()
                                    : std::string());
    }
    out.push_back(row);
  }
  (void)t->close();
  return out;
}

// The live records' values of some fields, joined by "|".
inline std::vector<std::string> live(const std::string& dir, const schema::TableLayout& l,
                                     std::vector<const char*> fields) {
  std::vector<std::string> out;
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(dir + l.file, {false, true}, &t).ok()) return out;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    // Deleted records are skipped, so a record erased by a correction just drops out of the list.
    if (t->deleted()) continue;
    std::string row;
    for (const char* f : fields) {
      Value v;
      (void)t->get(f, &v);
      // Numbers always get two decimals, whatever the field's scale, so PUCONT 2.5 reads "2.50";
      // the first field has no leading "|".
      row += (row.empty() ? "" : "|") + (v.is_string() ? xb::text::trim(v.str()) : fixed(v.n(), 2));
    }
    out.push_back(row);
  }
  (void)t->close();
  return out;
}

// The operation and phase of the event log's entries of that text.
inline std::string log_phases(const std::string& text) {
  std::string out;
  // The log is opened under its alias "hlog"; if that fails, the test fails but the loop still
  // runs on the area.
  EXPECT_TRUE(H_USEALIAS("hlog", Value(), "S"));
  dbf::Table* t = areas().table(areas().area_of("hlog"));
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    Value entry, phase, op;
    (void)t->get("SD03", &entry);
    (void)t->get("SD02", &phase);
    (void)t->get("SD01", &op);
    // The op from SD01 and the phase from SD02 are joined for each matching entry and then
    // concatenated, so one entry gives "O>" and no entry gives "".
    if (entry.is_string() && xb::text::trim(entry.str()) == text) out += op.str() + phase.str();
  }
  // The alias is closed again, so the next call opens the log afresh.
  H_CLOSEALIAS("hlog");
  return out;
}

// Each test runs in a fresh temporary directory that holds the database build makes from a Db.
class CorrectionsTest : public reftest::ConsoleDbTest {
 protected:
  void SetUp() override { SetUpWith(two_articles()); }
  // Subclasses call SetUpWith with their own Db in place of two_articles.
  void SetUpWith(const Db& d) {
    // If the build fails, ASSERT_NO_FATAL_FAILURE returns from SetUpWith before the functions are
    // registered.
    ASSERT_NO_FATAL_FAILURE(open_program("/tmp/vdcor-XXXXXX", [&d](const std::string& dir) { return build(dir, d); }));
    // The vdremu functions are registered so that scripts such as COR_IES("GRUPA") can be
    // evaluated through rt().
    register_vdremu_functions(rt().registry());
  }
  void TearDown() override { close_program(); }
};

}  // namespace vd::cortest
