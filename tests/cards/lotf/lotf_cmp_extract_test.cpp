// The monthly average on cards the extraction has just made: January 2030
// by article, every card marked by CRIT_CMPL.  A001 holds 10 at 5.00
// before the month and 10 at 7.00 in it, an issue of 5 and a transfer out
// of 4 (both from the first lot): its average without the transfer is
// (120.00 - 20.00) / (20 - 4) = 6.25, which the issue takes and the
// transfer does not.
#include "cards/lotf/lotf_cmp.h"
#include "tests/cards/lotf/lotf_fixture.h"

namespace vd::lotftest {
namespace {

class CmplAfterExtractionTest : public LotfTest {
 protected:
  void SetUp() override {
    build(1);
    add({{"000001", day(2029, 12, 15)}, {"000002", day(2030, 1, 10)}},
        {{"000001", "A001", "D1", 10, 5.00}, {"000002", "A001", "D1", 10, 7.00}},
        {{"000010", day(2030, 1, 20)}, {"000011", day(2030, 1, 20), "V  ", "G"},
         {"000012", day(2030, 1, 21), "   "}, {"000013", day(2030, 1, 25), "V  ", "C", "MVI01"}},
        {{"000010", "A001", "D1", "000001", 5, 5.00}, {"000011", "A001", "D1", "000001", 4, 5.00},
         {"000012", "A001", "D1", "000002", 1, 7.00}, {"000013", "A001", "D1", "000002", 2, 7.00}});
    params("CRIT_CMPL = .T.");
    start();
    open_cards();
  }

  Value line(const char* nrfac, const char* field) {
    dbf::Table* t = table("facr");
    Value v;
    (void)t->set_order(1);
    if (t->seek(Value(std::string("FAC  ") + nrfac), false).ok() && t->found()) (void)t->get(field, &v);
    return v;
  }
  Value doc(const char* nrfac, const char* field) {
    dbf::Table* t = table("fac");
    Value v;
    (void)t->set_order(1);
    if (t->seek(Value(std::string("FAC  ") + nrfac), false).ok() && t->found()) (void)t->get(field, &v);
    return v;
  }
};

TEST_F(CmplAfterExtractionTest, TheIssuesTakeTheCardsAverageAndTheTransferKeepsItsPrice) {
  then({});
  lotf::Criteria c;
  c.start = day(2030, 1, 1);
  c.end = day(2030, 1, 31);
  c.flags = "NNN ";
  ASSERT_TRUE(lotf::extract_keyed(c));
  then({"Left Enter"});
  ASSERT_TRUE(LOTF_CMPL()) << seen_;
  EXPECT_EQ(rows({"TIP", "DATADOC", "CANTE", "VALE", "PUSTOC", "PUMED", "TRSF"}),
            (std::vector<std::string>{"B3+|20291231|0.00|0.00|5.00|0.00|",
                                      "C1+|20300110|0.00|0.00|7.00|0.00|N",
                                      "C1-|20300120|5.00|31.25|6.25|0.00|N",
                                      "C1-|20300120|4.00|20.00|5.00|0.00|D",
                                      "C1-|20300125|2.00|12.50|6.25|0.00|N",
                                      "D2|20300131|11.00|63.75|6.25|6.25|"}));
  ASSERT_TRUE(H_USEALIAS(AliasList{"fac", "facr"}, Value(), "S"));
  const struct {
    const char* nrfac;
    double pucont, puliv, valinr, valinc;
    int lines_counter, doc_counter;
  } expected[] = {
      {"000010", 6.25, 0, 31.25, 0, 1, 1},   // priced at the average
      {"000011", 5.00, 0, 0, 0, 0, 0},       // the transfer keeps its price
      {"000012", 7.00, 0, 0, 0, 0, 0},       // not validated
      {"000013", 6.25, 6.25, 12.50, 12.50, 1, 1},  // journal MVI: sale prices and totals too
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.nrfac);
    EXPECT_DOUBLE_EQ(line(e.nrfac, "PUCONT").n(), e.pucont);
    EXPECT_DOUBLE_EQ(line(e.nrfac, "PULIV").n(), e.puliv);
    EXPECT_EQ(line(e.nrfac, "NB_UPD").n(), e.lines_counter);
    EXPECT_DOUBLE_EQ(doc(e.nrfac, "VALINR").n(), e.valinr);
    EXPECT_DOUBLE_EQ(doc(e.nrfac, "VALINC").n(), e.valinc);
    EXPECT_EQ(doc(e.nrfac, "NB_UPD").n(), e.doc_counter);
  }
}

// Cards by location: the extraction's keys and the run's agree; a month
// extracted for one location only is refused.
TEST_F(CmplAfterExtractionTest, CardsByLocationAndAccountAreKeyedAsTheExtractionKeysThem) {
  then({});
  lotf::Criteria c;
  c.start = day(2030, 1, 1);
  c.end = day(2030, 1, 31);
  c.flags = "DDD ";
  ASSERT_TRUE(lotf::extract_keyed(c));
  then({"Left Enter"});
  ASSERT_TRUE(LOTF_CMPL()) << seen_;
  ASSERT_TRUE(H_USEALIAS(AliasList{"fac", "facr"}, Value(), "S"));
  EXPECT_DOUBLE_EQ(line("000010", "PUCONT").n(), 6.25);

  then({});
  c.gest = "D1";
  ASSERT_TRUE(lotf::extract_keyed(c));
  then({"Left Enter"});
  EXPECT_FALSE(LOTF_CMPL());
  EXPECT_NE(seen_.find("Pentru calcul C.M.P. lunar extrageti fisa fara crirerii de selectie !"), std::string::npos)
      << seen_;
}

}  // namespace
}  // namespace vd::lotftest
