// The partner cards' extraction: cards built from invoices, returns,
// receipts and cash documents, checked row by row.
#include "tests/cards/facf/facf_fixture.h"
#include "tests/support/refusing_gate.h"

namespace vd::facftest {
namespace {

using facf::Side;
using Rows = std::vector<std::string>;

// The opening balance nets what was collected before the period; a card
// settled before the period without movement is dropped; a card with only
// an opening balance stays without the movement mark; an invoice and its
// collection on the same day read invoice first.
TEST_F(FacfTest, ClientCardsByPartnerFromOneCashPass) {
  documents({{"MVF", "000001", day(2025, 2, 10), "F", "1001", 1000},
             {"MVF", "000002", day(2025, 3, 5), "F", "1001", 500},
             {"MVF", "000003", day(2025, 2, 1), "F", "1002", 300},
             {"MVF", "000004", day(2025, 1, 10), "P", "P0002", 50},
             {"MVF", "000005", day(2025, 3, 6), "F", "1001", 70, "", 0, 0, "", "   "},
             {"MVF", "000006", day(2025, 4, 2), "F", "1001", 80}},
            {{"MIC", "250001", day(2025, 3, 5), "I", "000002", 200, 200},
             {"MIC", "250000", day(2025, 2, 20), "I", "000001", 400, 400},
             {"MIC", "250000", day(2025, 2, 15), "I", "000003", 300, 300},
             {"MIC", "250001", day(2025, 3, 7), "I", "000099", 10, 10},
             {"MIC", "250001", day(2025, 3, 8), "I", "000005", 10, 10}});
  ASSERT_EQ(extract(Side::kClient, march("D")), facf::ExtractResult::kDone);
  EXPECT_EQ(rows(Side::kClient), (Rows{
      "B3+|F-1001|20250228|SOLDP|600.00/0.00|0.00/0.00|0.00/0.00|RS",
      "C1+|F-1001|20250305|FACT|500.00/0.00|0.00/0.00|0.00/0.00|RS",
      "C1-|F-1001|20250305|INCN|0.00/200.00|0.00/0.00|0.00/0.00|RS",
      "D2 |F-1001|20250331|TSUME|1100.00/200.00|0.00/0.00|0.00/0.00|RS",
      "B3+|P-P0002|20250228|SOLDP|50.00/0.00|0.00/0.00|0.00/0.00| S",
      "D2 |P-P0002|20250331|TSUME|50.00/0.00|0.00/0.00|0.00/0.00| S"}));
  const std::string errors = error_list(Side::kClient);
  EXPECT_NE(errors.find("\r\nLISTA DE ERORI:\r\n\r\n"), std::string::npos);
  EXPECT_NE(errors.find("Fila:MIC  /250001 factura inexistenta: 000099, incasarea nu se include"), std::string::npos);
  EXPECT_NE(errors.find("Fila:MIC  /250001 factura nevalidata: 000005, incasarea nu se include"), std::string::npos);
}

// The client side's other document problems: an unknown client keeps its
// invoice on a card without a name; a collection of an invoice that is not
// to be paid stays out.
TEST_F(FacfTest, ClientDocumentProblemsGoToTheErrorList) {
  Inv unpaid{"MVF", "000008", day(2025, 3, 6), "F", "1001", 70};
  unpaid.codl = "";
  documents({{"MVF", "000007", day(2025, 3, 5), "F", "9999", 40}, unpaid},
            {{"MIC", "250001", day(2025, 3, 9), "I", "000008", 70, 70}});
  ASSERT_EQ(extract(Side::kClient, march("D")), facf::ExtractResult::kDone);
  const std::string e = error_list(Side::kClient);
  for (const char* line : {"Fac:MVF  /000007 client inexistent: F-9999   , se include",
                           "Fila:MIC  /250001 factura nu se plateste: 000008, incasarea nu se include"})
    EXPECT_NE(e.find(line), std::string::npos) << line << "\n" << e;
  EXPECT_EQ(rows(Side::kClient), (Rows{"B3+|F-9999|20250228|SOLDP|0.00/0.00|0.00/0.00|0.00/0.00|RS",
                                       "C1+|F-9999|20250305|FACT|40.00/0.00|0.00/0.00|0.00/0.00|RS",
                                       "D2 |F-9999|20250331|TSUME|40.00/0.00|0.00/0.00|0.00/0.00|RS"}));
}

// The opening row carries the fields of the levels chosen: with the invoice
// level, wherever it stands, the partner and the invoice; without it, the
// partner only under D or E.
TEST_F(FacfTest, OpeningRowsCarryTheFieldsOfTheirLevels) {
  documents({{"MVF", "000007", day(2025, 3, 5), "F", "1001", 40}}, {});
  struct Case {
    const char* levels;
    const char *partner, *number;
  } cases[] = {{"FA", "1001", "000007"}, {"A", "", ""}, {"E", "1001", ""}};
  for (const Case& c : cases) {
    ASSERT_EQ(extract(Side::kClient, march(c.levels)), facf::ExtractResult::kDone) << c.levels;
    dbf::Table* t = ref::detail::table_of("facf");
    ASSERT_TRUE(t->go_top().ok());
    EXPECT_EQ(xb::text::trim(txt(t, "TIPINR")), "B3+") << c.levels;
    EXPECT_EQ(xb::text::trim(txt(t, "PARTENER")), c.partner) << c.levels;
    EXPECT_EQ(xb::text::trim(txt(t, "NR")), c.number) << c.levels;
  }
}

// VAT on collection is followed on invoice cards: the return of such an
// invoice is listed as an error and still counted on the invoice's card.
TEST_F(FacfTest, VatOnCollectionWithReturnOnTheInvoiceCard) {
  Inv invoice{"MVF", "000010", day(2025, 3, 3), "F", "1001", 1190, "", 0, 190, "1Az"};
  Inv ret{"MVR", "000001", day(2025, 3, 10), "F", "1001", -119, "", 0, -19, "1A"};
  ret.nrsec = "000010";
  ret.tip = "RETUR";
  Pay pay{"MIC", "250001", day(2025, 3, 20), "I", "000010", 595, 595};
  pay.tvaip = 95;
  documents({invoice, ret}, {pay});
  ASSERT_EQ(extract(Side::kClient, march("A  F")), facf::ExtractResult::kDone);
  EXPECT_EQ(rows(Side::kClient), (Rows{
      "B3+|4111       000010|20250228|SOLDP|0.00/0.00|0.00/0.00|0.00/0.00|RS",
      "C1+|4111       000010|20250303|FACT|1190.00/0.00|0.00/0.00|190.00/0.00|RS",
      "C1+|4111       000010|20250310|RETUR|-119.00/0.00|0.00/0.00|-19.00/0.00|RS",
      "C1-|4111       000010|20250320|INCN|0.00/595.00|0.00/0.00|0.00/95.00|RS",
      "D2 |4111       000010|20250331|TSUME|1071.00/595.00|0.00/0.00|171.00/95.00|RS"}));
  EXPECT_NE(error_list(Side::kClient).find("Factura retur: RETUR/000001 factura referita este cu TVA la incasare !"),
            std::string::npos);
  dbf::Table* t = ref::detail::table_of("facf");
  ASSERT_TRUE(t->go_top().ok() && t->skip(2).ok());
  EXPECT_EQ(txt(t, "NRDOC"), xb::text::padr("000010/RS000001", 20));
  EXPECT_EQ(txt(t, "GRUPARE"), "A  F ");
}

// Currency cards: the opening nets currency and lei, a collection carries
// its rate and exchange difference, a revaluation raises the lei invoiced.
TEST_F(FacfTest, CurrencyInvoiceCardWithDifferenceAndRevaluation) {
  Pay before{"MIBEU", "250000", day(2025, 2, 25), "I", "000020", 2000, 1980, "EUR", 400};
  Pay in{"MIBEU", "250001", day(2025, 3, 10), "I", "000020", 3030, 2970, "EUR", 600};
  Pay reval{"MIREU", "250331", day(2025, 3, 31), "I", "000020", 30, 0, "EUR", 0, 30};
  reval.tipdoc = "REVC ";
  documents({{"MVF", "000020", day(2025, 2, 10), "F", "1001", 4950, "EUR", 1000},
             {"MVF", "000021", day(2025, 3, 2), "F", "1001", 100}},
            {before, in, reval});
  ASSERT_EQ(extract(Side::kClient, march(" B F", "V")), facf::ExtractResult::kDone);
  EXPECT_EQ(rows(Side::kClient), (Rows{
      "B3+|EUR000020|20250228|SOLDP|2970.00/0.00|600.00/0.00|0.00/0.00|RS",
      "C1-|EUR000020|20250310|INCN|0.00/2970.00|0.00/600.00|0.00/0.00|RS",
      "C1r|EUR000020|20250331|REVC|30.00/0.00|0.00/0.00|0.00/0.00|RS",
      "D2 |EUR000020|20250331|TSUME|3000.00/2970.00|600.00/600.00|0.00/0.00|RS"}));
  dbf::Table* t = ref::detail::table_of("facf");
  ASSERT_TRUE(t->go_top().ok());
  EXPECT_DOUBLE_EQ(num(t, "CURS"), 4.95);
  ASSERT_TRUE(t->skip(1).ok());
  EXPECT_DOUBLE_EQ(num(t, "DIFCURS"), 5.05);
  EXPECT_DOUBLE_EQ(num(t, "DIFFAV"), 60);
  EXPECT_DOUBLE_EQ(num(t, "DIFNEF"), 0);
  EXPECT_EQ(txt(t, "JURIP"), "MIBEU");
  EXPECT_EQ(txt(t, "MONEDA"), "EUR");
}

// Collections dated by their document date move to the opening when that
// date lies before the period.
TEST_F(FacfTest, CollectionsDatedByDocumentDate) {
  Pay pay{"MIC", "250001", day(2025, 3, 2), "I", "000030", 100, 100};
  pay.datadoc = day(2025, 2, 27);
  documents({{"MVF", "000030", day(2025, 2, 20), "F", "1001", 250}}, {pay});
  facf::Criteria c = march("E");
  ASSERT_EQ(extract(Side::kClient, c), facf::ExtractResult::kDone);
  EXPECT_EQ(rows(Side::kClient).size(), 3u);  // opening, the collection, closing
  c.by_doc_date = true;
  ASSERT_EQ(facf::extract(Side::kClient, c, {nullptr, nullptr, false}), facf::ExtractResult::kDone);
  const Rows r = rows(Side::kClient);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_NE(r[0].find("|SOLDP|150.00/0.00|"), std::string::npos) << r[0];
  EXPECT_NE(r[1].find("| S"), std::string::npos) << r[1];
}

// A receipt with customs makes two cards under level F: the supplier's and
// the customs partner's, each with its account.
TEST_F(FacfTest, SupplierReceiptWithCustomsGivesTwoCards) {
  Rec r{"000001", day(2025, 3, 4), "1002", 1000};
  r.furvama = "1001";
  r.valvama = 200;
  Pay pay{"MIBRO", "250001", day(2025, 3, 20), "P", "000001", 1000, 1000};
  pay.tipfact = "F";
  pay.tipdoc = "OP   ";
  documents({}, {pay}, {r});
  ASSERT_EQ(extract(Side::kSupplier, march("D  F")), facf::ExtractResult::kDone);
  EXPECT_EQ(rows(Side::kSupplier), (Rows{
      "B3+|F-1001   000001V|20250228|SOLDP|0.00/0.00|0.00/0.00|0.00/0.00|RS",
      "C1+|F-1001   000001V|20250304|NIR|200.00/0.00|0.00/0.00|0.00/0.00|RS",
      "D2 |F-1001   000001V|20250331|TSUME|200.00/0.00|0.00/0.00|0.00/0.00|RS",
      "B3+|F-1002   000001F|20250228|SOLDP|0.00/0.00|0.00/0.00|0.00/0.00|R ",
      "C1+|F-1002   000001F|20250304|NIR|1000.00/0.00|0.00/0.00|0.00/0.00|R ",
      "C1-|F-1002   000001F|20250320|OP|0.00/1000.00|0.00/0.00|0.00/0.00|R ",
      "D2 |F-1002   000001F|20250331|TSUME|1000.00/1000.00|0.00/0.00|0.00/0.00|R "}));
  dbf::Table* t = ref::detail::table_of("furf");
  ASSERT_TRUE(t->go_top().ok() && t->skip(1).ok());
  EXPECT_EQ(xb::text::trim(txt(t, "CONT")), "446");
  EXPECT_EQ(xb::text::trim(txt(t, "NRDOC")), "DV000001");
  EXPECT_EQ(txt(t, "FILTRU").size(), 57u);
}

// Invoices that cannot be read abandon the run: no half-made cards stay.
TEST_F(FacfTest, UnreadableInvoicesAbandonTheRun) {
  documents({{"MVF", "000001", day(2025, 3, 3), "F", "1001", 100}}, {});
  ASSERT_EQ(extract(Side::kClient, march("D")), facf::ExtractResult::kDone);
  ASSERT_FALSE(rows(Side::kClient).empty());
  H_CLOSEALIAS("fac");
  facf::ExtractOptions o;
  o.show_errors = false;
  EXPECT_EQ(facf::extract(Side::kClient, march("D"), o), facf::ExtractResult::kAbandoned);
  EXPECT_TRUE(rows(Side::kClient).empty());
}

// The cards are emptied and rebuilt by each extraction: under a gate that
// refuses changes of shared tables outside updates both sides' runs, and
// a second run over the first one's cards, go through.
TEST_F(FacfTest, TheRefusingGateLetsEachSidesRebuiltCardsThrough) {
  Rec r{"000001", day(2025, 3, 4), "1002", 1000};
  documents({{"MVF", "000001", day(2025, 3, 3), "F", "1001", 100}}, {}, {r});
  struct Case {
    Side side;
    size_t rows;
  };
  for (const Case c : {Case{Side::kClient, 3}, Case{Side::kSupplier, 3}}) {
    open(c.side);
    const vdtest::RefusingGate refusing;
    facf::ExtractOptions o;
    o.show_errors = false;
    for (int run = 1; run <= 2; ++run) {
      ASSERT_EQ(facf::extract(c.side, march("D"), o), facf::ExtractResult::kDone) << run;
      EXPECT_EQ(rows(c.side).size(), c.rows) << run;
    }
    EXPECT_TRUE(gate::unjournaled_changes().empty());
  }
}

// Esc during the run abandons it and leaves the table empty.
TEST_F(FacfTest, EscAbandonsAndEmptiesTheTable) {
  documents({{"MVF", "000001", day(2025, 3, 3), "F", "1001", 100}}, {});
  ASSERT_EQ(extract(Side::kClient, march("D")), facf::ExtractResult::kDone);
  ASSERT_EQ(rows(Side::kClient).size(), 3u);
  facf::ExtractOptions o;
  o.show_errors = false;
  o.stop = [] { return true; };
  EXPECT_EQ(facf::extract(Side::kClient, march("D"), o), facf::ExtractResult::kAbandoned);
  EXPECT_TRUE(rows(Side::kClient).empty());
}

}  // namespace
}  // namespace vd::facftest

namespace vd::facftest {
namespace {

// Every document problem is a line of the error list and the extraction
// goes on.
TEST_F(FacfTest, SupplierDocumentProblemsGoToTheErrorList) {
  Rec unknown{"000002", day(2025, 3, 5), "9999", 50};
  Rec draft{"000003", day(2025, 3, 6), "1002", 70};
  draft.state = "   ";
  Rec unpaid{"000004", day(2025, 3, 7), "1002", 80};
  unpaid.codl = "";
  Rec vat{"000005", day(2025, 3, 8), "1002", 119};
  vat.optva = "1Az";
  vat.furvama = "1001";
  vat.valvama = 10;
  vat.tvavama = 2;
  auto pay = [](const char* nr) {
    Pay p{"MIBRO", "250001", day(2025, 3, 20), "P", nr, 10, 10};
    p.tipfact = "F";
    return p;
  };
  documents({}, {pay("000009"), pay("000003"), pay("000004")}, {unknown, draft, unpaid, vat});
  ASSERT_EQ(extract(Side::kSupplier, march("D")), facf::ExtractResult::kDone);
  const std::string e = error_list(Side::kSupplier);
  for (const char* line : {"Rec:MR   /000002 furnizor inexistent: F-9999   , se include",
                           "Fila:MIBRO/250001 receptie inexistenta: 000009, plata nu se include",
                           "Fila:MIBRO/250001 receptie nevalidata: 000003, plata nu se include",
                           "Fila:MIBRO/250001 receptia nu se plateste: 000004, plata nu se include",
                           "Receptia: 000005 cu TVA la plata si cu Vama/Cheltuieli !"})
    EXPECT_NE(e.find(line), std::string::npos) << line << "\n" << e;
  // The unknown supplier's receipt stays, on a card without a name.
  EXPECT_NE(joined_rows(Side::kSupplier).find("C1+|F-9999|20250305|NIR|50.00/0.00|"), std::string::npos);
}

// A fully collected invoice whose VAT on collection is not all due is
// worth a line.
TEST_F(FacfTest, SettledInvoiceWithVatStillNotDueIsListed) {
  Pay pay{"MIC", "250001", day(2025, 3, 20), "I", "000010", 1190, 1190};
  pay.tvaip = 150;
  documents({{"MVF", "000010", day(2025, 3, 3), "F", "1001", 1190, "", 0, 190, "1Az"}}, {pay});
  ASSERT_EQ(extract(Side::kClient, march("F")), facf::ExtractResult::kDone);
  EXPECT_NE(error_list(Side::kClient).find("Factura: 000010 incasata integral, TVA neexigibil 40.00 != 0"),
            std::string::npos)
      << error_list(Side::kClient);
}

}  // namespace
}  // namespace vd::facftest

namespace vd::facftest {
namespace {

// With a criterion the payments are sought per receipt: the kind asked
// keeps its own card and payments only, and the partner and account
// criteria narrow by prefix.
TEST_F(FacfTest, SupplierCriteriaNarrowTheCardsAndTheirPayments) {
  Rec r{"000001", day(2025, 3, 4), "1002", 1000};
  r.furvama = "1001";
  r.valvama = 200;
  auto pay = [](const char* kind, double sum) {
    Pay p{"MIBRO", "250001", day(2025, 3, 20), "P", "000001", sum, sum};
    p.tipfact = kind;
    p.tipdoc = "OP   ";
    return p;
  };
  documents({}, {pay("F", 600), pay("V", 200)}, {r});
  struct Case {
    const char *supplier_kind, *partner, *account;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"V", "", "",
       {"B3+|F-1001   000001V|20250228|SOLDP|0.00/0.00|0.00/0.00|0.00/0.00|R ",
        "C1+|F-1001   000001V|20250304|NIR|200.00/0.00|0.00/0.00|0.00/0.00|R ",
        "C1-|F-1001   000001V|20250320|OP|0.00/200.00|0.00/0.00|0.00/0.00|R ",
        "D2 |F-1001   000001V|20250331|TSUME|200.00/200.00|0.00/0.00|0.00/0.00|R "}},
      {"", "100", "40",
       {"B3+|F-1002   000001F|20250228|SOLDP|0.00/0.00|0.00/0.00|0.00/0.00|RS",
        "C1+|F-1002   000001F|20250304|NIR|1000.00/0.00|0.00/0.00|0.00/0.00|RS",
        "C1-|F-1002   000001F|20250320|OP|0.00/600.00|0.00/0.00|0.00/0.00|RS",
        "D2 |F-1002   000001F|20250331|TSUME|1000.00/600.00|0.00/0.00|0.00/0.00|RS"}},
  };
  for (const Case& c : cases) {
    facf::Criteria k = march("D  F");
    k.supplier_kind = c.supplier_kind;
    k.partner_code = c.partner;
    k.account = c.account;
    ASSERT_EQ(extract(Side::kSupplier, k), facf::ExtractResult::kDone);
    EXPECT_EQ(rows(Side::kSupplier), c.rows) << c.supplier_kind << c.account;
  }
}

}  // namespace
}  // namespace vd::facftest
