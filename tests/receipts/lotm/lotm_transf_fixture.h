// The transfer's, the recalculations' and the listings' tests: the demo
// database (locations D1 and M1 sharing stock account 371, the journal
// folder and the temporary folder) with a third location X1 on account
// 372, a location Z1 without accounts, and receipts, articles and lots of
// their own.  Lots are given in order; 000001 has location D1, 000002 none.
#pragma once

#include <fstream>
#include <sstream>

#include "documents/accounts/account.h"
#include "tests/receipts/lotm/lotm_regs_fixture.h"
#include "tests/support/golden.h"
#include "tests/support/source_dir.h"

namespace vd::lotmtest {

using test::slurp;

// pini seeds PINI, PINR, PACH and PCONT alike. pliv and pvin become the lot's delivery and sale
// prices.
struct PricedLot {
  const char *nrtran, *codmat, *gest, *tipgest, *grupa;
  double stoci, iesiri, pini, pliv, pvin;
};

// A001 group G1 without catalogue prices; B001 group G1 priced 5.00 /
// 5.95; C001 group G2; X999 is not in the catalogue.  All at 19 % VAT.
inline const std::vector<PricedLot>& transfer_lots() {
  // The order matters. Index 5 is C001/D1, which build_transfer_database gives a box unit and an
  // expiry date, and the tests name lots by this data.
  static const std::vector<PricedLot> l = {
      {"000001", "A001", "D1", "MF", "G1", 10, 4, 1.50, 2.00, 2.38},
      {"000001", "A001", "M1", "MF", "G1", 2, 0, 1.50, 2.00, 2.38},
      {"000002", "A001", "D1", "MF", "G1", 0, 3, 1.00, 1.00, 1.19},
      {"000002", "B001", "D1", "MF", "G1", 6, 1, 90.00, 100.00, 100.00},
      {"000002", "B001", "M1", "MA", "G1", 6, 1, 90.00, 100.00, 100.00},
      {"000002", "C001", "D1", "MF", "OLD", 4, 0, 120.00, 100.00, 119.00},
      {"000002", "X999", "M1", "MF", "G1", 1, 0, 1.00, 1.00, 1.00},
      {"000002", "A001", "Z1", "MF", "G1", 1, 0, 1.00, 2.00, 2.38},
  };
  return l;
}

// Replaces the base SetUp entirely: it builds its own database in place of build_database, then
// starts the program.
class LotmTransfTest : public LotmRegsTest {
 protected:
  void SetUp() override {
    // Set before the program starts, so the run reads this station name. TearDown resets it to
    // "01" only after the base teardown has run.
    setenv("STATION", "0/1", 1);
    build_transfer_database();
    start();
    H_LOGSTATE(true);
  }
  void TearDown() override {
    LotmRegsTest::TearDown();
    setenv("STATION", "01", 1);
  }

  // dir_ is root_ + "/data/", so removing root_ discards a whole build.
  void build_transfer_database() {
    char tmpl[] = "/tmp/lotmtransf-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    dir_ = root_ + "/data/";
    (void)dbf::WorkAreas::of(rt());
    vdinit::Options o;
    // force allows building over existing files. tran is omitted because it is created, with its
    // catalogue entry, just below.
    o.force = true;
    o.working_month = day(2030, 1, 1);
    o.omit = {"tran"};
    ASSERT_TRUE(vdinit::build(dir_, o).ok());
    ASSERT_TRUE(catalogue_receipts().ok());
    for (const schema::TableLayout* l : {&schema::tran(), &schema::nomm(), &schema::lotm()})
      ASSERT_TRUE(schema::create_table(*l, dir_).ok()) << l->alias;
    // Only X1 gets a stock-account row (372). Z1 gets none, which the group-and-account
    // recalculation reports as "fara cont de stoc".
    ASSERT_TRUE(vdinit::add_records(dir_, schema::gest(), {{{"COD", Value("X1")}, {"DENUM", Value("Depozit X")}},
                                                           {{"COD", Value("Z1")}, {"DENUM", Value("Fara conturi")}}})
                    .ok());
    ASSERT_TRUE(vdinit::add_records(dir_, schema::cnts(), {{{"GEST", Value("X1")}, {"GRUPA", Value("")},
                                                            {"TIP", Value("MX")}, {"CONT", Value("372")}}})
                    .ok());
    std::vector<vdinit::Record> rows;
    // Both receipts are validated with counter 5; only 000001 carries location D1.
    for (const char* nr : {"000001", "000002"})
      rows.push_back({{"NRTRAN", Value(nr)}, {"STARE", Value("V  ")}, {"NRJUR", Value("MR1  ")},
                      {"TIPDCM", Value("NIR  ")}, {"MODEL", Value("A")}, {"DATAINT", Value(day(2030, 1, 10))},
                      {"GEST", Value(std::string(nr) == "000001" ? "D1" : "")}, {"NB_UPD", Value::num(5)}});
    ASSERT_TRUE(vdinit::add_records(dir_, schema::tran(), rows).ok());
    rows.clear();
    // The two catalogue prices are PVIN and PVINA. B001's 5.95 is 5 × 1.19; zeros stand for no
    // catalogue price. X999 is left out on purpose.
    const std::vector<std::tuple<const char*, const char*, const char*, double, double>> articles = {
        {"A001", "Surub M6", "G1", 0, 0}, {"B001", "Bec 60W", "G1", 5, 5.95}, {"C001", "Cablu", "G2", 0, 0}};
    for (const auto& [cod, denum, grupa, pvin, pvina] : articles)
      rows.push_back({{"COD", Value(cod)}, {"DENUM", Value(denum)}, {"UM", Value("BUC")}, {"GRUPA", Value(grupa)},
                      {"TVA", Value::num(19)}, {"PVIN", Value::num(pvin, 2)}, {"PVINA", Value::num(pvina, 2)}});
    ASSERT_TRUE(vdinit::add_records(dir_, schema::nomm(), rows).ok());
    rows.clear();
    // Every lot starts at counter 7, so a rewritten lot reads 8.
    for (const PricedLot& l : transfer_lots())
      rows.push_back({{"NRTRAN", Value(l.nrtran)}, {"CODMAT", Value(l.codmat)}, {"GEST", Value(l.gest)},
                      {"TIPGEST", Value(l.tipgest)}, {"GRUPA", Value(l.grupa)}, {"TIP", Value("C")},
                      {"STOCI", Value::num(l.stoci, 3)}, {"IESIRI", Value::num(l.iesiri, 3)},
                      {"PINI", Value::num(l.pini, 2)}, {"PINR", Value::num(l.pini, 2)},
                      {"PACH", Value::num(l.pini, 2)}, {"PLIV", Value::num(l.pliv, 2)},
                      {"PVIN", Value::num(l.pvin, 2)}, {"PCONT", Value::num(l.pini, 2)},
                      {"CIST", Value::num(1.25, 2)}, {"NB_UPD", Value::num(7)},
                      {"OBS", Value("obs " + std::string(l.codmat))}});
    // The cable comes in boxes of 12 and expires.
    rows[5].insert(rows[5].end(), {{"UMAMB", Value("BAX")}, {"FCTCV", Value::num(12, 3)},
                                   {"DATAEXP", Value(day(2031, 6, 30))}});
    ASSERT_TRUE(vdinit::add_records(dir_, schema::lotm(), rows).ok());
  }

  // The lot tables the register has open.
  void open_lots() { ASSERT_TRUE(open({"lotm", "nomm", "tran", "gest", "cnts"})); }

  // Stands on a lot (order 1) with lotm selected.
  void on_lot(const std::string& nrtran, const std::string& codmat, const std::string& gest) {
    // The key is built from padded fields, 6 + 15 + 4 = 25 characters, e.g. "000002" + "B001" plus
    // 11 spaces + "D1  ". The false argument asks for an exact seek.
    dbf::Table* t = table("lotm");
    ASSERT_TRUE(t->set_order(1).ok());
    const std::string key = xb::text::padr(nrtran, 6) + xb::text::padr(codmat, 15) + xb::text::padr(gest, 4);
    ASSERT_TRUE(t->seek(Value(key), false).ok() && t->found()) << key;
    ASSERT_TRUE(areas().select(areas().area_of("lotm")).ok());
  }

  // A field of the live record whose key fields hold these values, read
  // afresh from the files (NIL when there is none).
  Value stored_field(const schema::TableLayout& l, const std::vector<const char*>& keys,
                     const std::vector<std::string>& values, const char* f) {
    // Opens its own handle so the values read are those on disk. It scans every record, skipping
    // deleted ones. If several match, the last one's field wins; if the open fails or nothing
    // matches, it returns NIL.
    std::unique_ptr<dbf::Table> t;
    Value out;
    if (!dbf::Table::open(dir_ + l.file, {false, true}, &t).ok()) return out;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      bool match = !t->deleted();
      for (size_t i = 0; match && i < keys.size(); ++i) {
        Value v;
        (void)t->get(keys[i], &v);
        // A key field that is not a string never matches; trailing blanks are ignored.
        match = v.is_string() && xb::text::rtrim(v.str()) == values[i];
      }
      if (match) (void)t->get(f, &out);
    }
    (void)t->close();
    return out;
  }
  Value lot_field(const std::string& nrtran, const std::string& codmat, const std::string& gest, const char* f) {
    return stored_field(schema::lotm(), {"NRTRAN", "CODMAT", "GEST"}, {nrtran, codmat, gest}, f);
  }
  Value receipt_field(const std::string& nrtran, const char* f) {
    return stored_field(schema::tran(), {"NRTRAN"}, {nrtran}, f);
  }

  // The event log's entries: "alias/operation/phase/text" each.
  std::vector<std::string> log_entries() {
    // Joins the four fields with "/" and keeps only entries that start with "lotm" or contain
    // "/O/", e.g. "lotm/O/>/Recalculare selectiva preturi".
    std::vector<std::string> out;
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::open(dir_ + schema::hlog().file, {false, true}, &t).ok()) return out;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      std::string e;
      for (const char* f : {"SC01", "SD01", "SD02", "SD03"}) {
        Value v;
        (void)t->get(f, &v);
        e += (e.empty() ? "" : "/") + xb::text::rtrim(v.is_string() ? v.str() : "");
      }
      if (e.rfind("lotm", 0) == 0 || e.find("/O/") != std::string::npos) out.push_back(e);
    }
    return out;
  }

};

}  // namespace vd::lotmtest
