// The VAT type in force on a date, walked back through the dated records
// and their previous types; the rate helpers.
#include "framework/data/journal_gate.h"
#include "goods/taxes/icm_rates.h"
#include "tests/goods/taxes/taxes_fixture.h"

namespace vd::taxtest {
namespace {

using taxes::GET_TVACT;

class RatesTest : public TaxesTest {};

std::string pad6(const std::string& s) { return reftest::padr_text(s, 6); }

TEST_F(RatesTest, TheTypeInForceOnADate) {
  struct Row { const char* type; V when; const char* in_force; int rate; const char* why; };
  const Row rows[] = {
      {"A", day(2009, 12, 31), "", 0, "before the first record"},
      {"A", day(2012, 5, 5), "A", 10, "between two records"},
      {"A", day(2015, 12, 31), "A", 10, "the day before a change"},
      {"A", day(2016, 1, 1), "A", 20, "on the change date"},
      {"AS", day(2025, 7, 31), "AS", 19, "19% until the end of July 2025"},
      {"AS", day(2025, 8, 1), "AS", 21, "21% from August 2025"},
      {"AS", day(2040, 1, 1), "AS", 21, "after the last record"},
      {"M", day(2024, 1, 15), "M", 9, "inside a month, before the change"},
      {"M", day(2024, 1, 16), "M", 5, "inside a month, on the change"},
      {"M", day(2023, 12, 31), "", 0, "before a type's first record"},
      {"N", day(2020, 5, 31), "O", 7, "previous type without a record of the day before"},
      {"P", day(2020, 12, 31), "Q", 3, "previous type dated exactly the day before"},
      {"R", day(2021, 6, 1), "", 0, "previous type that has no record"},
      {"XX", day(2021, 6, 1), "", 0, "an unknown type"},
  };
  for (const Row& r : rows) {
    taxes::VatInForce v = GET_TVACT(r.when.date(), r.type);
    EXPECT_EQ(v.type, pad6(r.in_force)) << r.why;
    EXPECT_EQ(v.rate, r.rate) << r.why;
  }
}

TEST_F(RatesTest, ScriptsGetTypeAndRateByReference) {
  rt().make_private("cTip", V());
  rt().make_private("nCota", V());
  EXPECT_TRUE(eval("GET_TVACT(STOD('20120505'), 'A', @cTip, @nCota)").logical());
  EXPECT_EQ(rt().var("cTip")->deref().str(), pad6("A"));
  EXPECT_EQ(rt().var("nCota")->deref().n(), 10);
  EXPECT_EQ(eval("GET_TVAC(STOD('20250801'), 'AS')").n(), 21);
  EXPECT_EQ(eval("GET_TVAT(STOD('20200531'), 'N')").str(), pad6("O"));
  EXPECT_FALSE(eval("GET_TVACT(STOD('20091231'), 'A', @cTip, @nCota)").logical());
  EXPECT_EQ(rt().var("nCota")->deref().n(), 0);
}

// The caller's table stays selected, in its order, on its record.
TEST_F(RatesTest, TheCallersAreaOrderAndRecordComeBack) {
  stand_on("icm", "M     2024.01.16");
  dbf::Table* icm = areas().table();
  const uint32_t at = icm->recno();
  ASSERT_TRUE(icm->set_order(2).ok());
  ASSERT_TRUE(H_USEALIAS("vama"));
  const int vama_area = areas().current();
  EXPECT_EQ(GET_TVACT(xb::Date::from_ymd(2012, 5, 5), "A").rate, 10);
  EXPECT_EQ(areas().current(), vama_area);
  EXPECT_EQ(icm->order(), 2);
  EXPECT_EQ(icm->recno(), at);
}

// The index says the old record of "L" is older than the new one, while
// its date was moved past it without the index: walking back would go
// between the two for ever.  It stops with an error instead.
TEST_F(RatesTest, AChainThatDoesNotGoBackInTimeIsAnError) {
  (void)areas().close_all();
  ASSERT_TRUE(append(dir_, schema::icm(), {rate(day(2010, 1, 1), "L", 10, "L"), rate(day(2016, 1, 1), "L", 20, "L")}).ok());
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    std::unique_ptr<dbf::Table> t;  // no index attached: they keep the old key
    ASSERT_TRUE(dbf::Table::open(dir_ + "ICM", {true, false}, &t).ok());
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      V type, when;
      ASSERT_TRUE(t->get("ICMPOZ", &type).ok() && t->get("DATA", &when).ok());
      if (type.str() == pad6("L") && when.date() == xb::Date::from_ymd(2010, 1, 1)) {
        ASSERT_TRUE(t->put("DATA", day(2020, 1, 1)).ok());
      }
    }
    ASSERT_TRUE(t->close().ok());
  }
  try {
    (void)GET_TVACT(xb::Date::from_ymd(2012, 5, 5), "L");
    ADD_FAILURE() << "no error";
  } catch (const xb::ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("Lant de cote TVA ciclic la tipul L"), std::string::npos) << e.what();
  }
  // A date the latest record already covers needs no walk.
  EXPECT_EQ(GET_TVACT(xb::Date::from_ymd(2017, 1, 1), "L").rate, 20);
}

TEST_F(RatesTest, ARateOfATypeFamily) {
  struct Row { const char* type; double rate; bool valid; };
  const Row rows[] = {
      {"A", 10, true},     // an old record counts
      {"A", 19, false},    // "A" is padded to "A  ": "AS" is another family
      {"AS", 21, true},    {"AS", 5, false}, {"AR5", 5, true}, {"", 9, false},
  };
  for (const Row& r : rows) EXPECT_EQ(taxes::VAL_TVAC(r.type, r.rate), r.valid) << r.type << " " << r.rate;
  EXPECT_TRUE(eval("VAL_TVAC(NIL, 'AS', 19)").logical());
}

TEST_F(RatesTest, TheRateThatFitsABaseAndItsVat) {
  struct Row { double base, vat; std::vector<double> rates; std::vector<std::vector<double>> out; };
  const Row rows[] = {
      {100, 19, {9, 19, 24}, {{0, 0, 9, 0}, {100, 19, 19, 0}, {0, 0, 24, 0}}},
      // The VAT is smaller than every rate gives: the base is recomputed.
      {100, 5, {9, 19}, {{55.56, 5, 9, 44.44}, {0, 0, 19, 0}}},
      // A tie keeps the first rate.
      {100, 15, {10, 10}, {{100, 10, 10, 5}, {0, 0, 10, 0}}},
      {100, 21, {}, {}},
  };
  for (const Row& r : rows) {
    std::vector<taxes::RateFit> fit = taxes::CAUT_CTVA(r.base, r.vat, r.rates);
    ASSERT_EQ(fit.size(), r.out.size());
    for (size_t i = 0; i < fit.size(); ++i) {
      EXPECT_NEAR(fit[i].base, r.out[i][0], 0.001) << i;
      EXPECT_NEAR(fit[i].vat, r.out[i][1], 0.001) << i;
      EXPECT_EQ(fit[i].rate, r.out[i][2]) << i;
      EXPECT_NEAR(fit[i].difference, r.out[i][3], 0.001) << i;
    }
  }
  V a = eval("CAUT_CTVA(100, 19, {9, 19, 24})");
  ASSERT_TRUE(a.is_array());
  ASSERT_EQ(a.arr().size(), 3u);
  EXPECT_EQ(a.arr()[1].arr()[0].n(), 100);
  EXPECT_EQ(a.arr()[0].arr()[2].n(), 9);
}

}  // namespace
}  // namespace vd::taxtest
