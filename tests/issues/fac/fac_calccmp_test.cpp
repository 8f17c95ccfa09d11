// XF_CALCCMP, the weighted-average book price of an article: the lots of
// validated receipts less the lines of validated documents, each within
// its date limit and its condition; errors give 0 and their message; every
// table is left where it stood.
#include <cmath>

#include "issues/facv/fac_xf_funcs.h"
#include "tests/issues/fac/fac_xf_fixture.h"

namespace vd::facxftest {
namespace {

// Lots of XA01: 250001 D1 100 x 10 (validated, 5 March), 250002 D1 50 x 13
// and M1 10 x 20 (validated, 20 March), 250003 D1 1000 x 1 (not
// validated).  Lines of XA01 in D1: FACT 000010 30 x 10.20 (validated,
// 10 March), FACT 000012 20 x 10 (validated, 15 March), FACT 000013 5 x 10
// (not validated).
struct Case {
  const char* name;
  Value article, location, issues, receipts, dec, conds;
  double price;
  const char* message;  // "" none
};

class CalcCmpTest : public FacXfTest {
 protected:
  struct Place {
    int order;
    uint32_t recno;
  };
  // Each table somewhere else than where the computation goes.
  std::vector<Place> scatter() {
    std::vector<Place> out;
    const std::pair<const char*, int> at[] = {{"lotm", 2}, {"facr", 1}, {"fac", 2}, {"tran", 1}};
    for (auto [alias, order] : at) {
      dbf::Table* t = table(alias);
      EXPECT_TRUE(t->set_order(order).ok() && t->go_top().ok() && t->skip(1).ok());
      out.push_back({t->order(), t->recno()});
    }
    (void)areas().select(areas().area_of("nomm"));
    return out;
  }
  std::vector<Place> places() {
    std::vector<Place> out;
    for (const char* alias : {"lotm", "facr", "fac", "tran"}) out.push_back({table(alias)->order(), table(alias)->recno()});
    return out;
  }
};

Value d(int m, int dd) { return Value(day(2025, m, dd)); }
Value conds(const char* lots, const char* lines) { return Value::array({Value(lots), Value(lines)}); }

TEST_F(CalcCmpTest, AveragePriceWithinTheLimitsAndConditions) {
  start();
  const Value none, two = Value::num(2);
  const Value xa(std::string("XA01")), d1(std::string("D1"));
  const Case cases[] = {
      {"no limits, one location", xa, d1, none, none, two, none, 11.44, ""},
      {"no limits, every location", xa, none, none, none, two, none, 12.22, ""},
      {"not rounded without decimals", xa, none, none, none, none, none, 1344.0 / 110, ""},
      {"only the issues' date: both up to it", xa, d1, d(3, 12), none, two, none, 9.91, ""},
      {"both dates: receipts up to the later", xa, d1, d(3, 12), d(3, 25), two, none, 11.2, ""},
      {"both dates, receipts' earlier", xa, d1, d(3, 25), d(3, 12), two, none, 11.44, ""},
      {"only the receipts' date: no issue counts", xa, d1, none, d(3, 12), two, none, 10, ""},
      {"a location padded to 4", xa, Value("M1"), none, none, two, none, 20, ""},
      {"the lots' condition", xa, d1, none, none, two, conds("PCONT < 12", ""), 9.88, ""},
      {"the lines' condition", xa, d1, none, none, two, conds("", "CANT > 25"), 11.2, ""},
      {"no stock at all", Value("NONE"), none, none, none, two, none, 0, ""},
      {"the missing document not read without issues", Value("XD04"), none, none, d(3, 31), two, none, 1, ""},
      // Errors: 0 and the message.
      {"no article", none, none, none, none, two, none, 0, "Eroare argument sCodmat in functia xF_CalcCmp() !"},
      {"an article not text", Value::num(1), none, none, none, two, none, 0,
       "Eroare argument sCodmat in functia xF_CalcCmp() !"},
      {"a lot whose receipt is missing", Value("XC03"), none, none, none, two, none, 0, "Receptie:250009 absenta !"},
      {"a line whose document is missing", Value("XD04"), none, none, none, two, none, 0,
       "Doc.iesire:FACT 000099 absent !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    H_SETBAT(false);
    H_SETBAT(true);
    const std::vector<Place> before = scatter();
    const int area = areas().current();
    const double price = XF_CALCCMP(c.article, c.location, c.issues, c.receipts, c.dec, c.conds);
    EXPECT_NEAR(price, c.price, 1e-9);
    if (*c.message) {
      EXPECT_TRUE(shown_message(c.message));
    } else {
      EXPECT_TRUE(batch_lines().empty()) << batch_lines().front();
    }
    const std::vector<Place> after = places();
    for (size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(after[i].order, before[i].order) << i;
      EXPECT_EQ(after[i].recno, before[i].recno) << i;
    }
    EXPECT_EQ(areas().current(), area);
  }
}

// Scripts reach it by name, with the arguments they leave out empty.
TEST_F(CalcCmpTest, ScriptsCallItByName) {
  start();
  EXPECT_EQ(eval("XF_CALCCMP('XA01', 'D1', , , 2)"), "11.44");
  EXPECT_EQ(eval("XF_CALCCMP('XA01', , STOD('20250312'), STOD('20250325'), 2, {'', ''})"), "11.88");
}

}  // namespace
}  // namespace vd::facxftest
