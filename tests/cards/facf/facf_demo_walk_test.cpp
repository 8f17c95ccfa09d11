// The README's walk through the partner cards on the real program and a
// fresh demo database: the supplier cards extracted as "- balanta in lei",
// browsed, their balance printed on the screen; then "- balanta plati
// restante" with the period's end two months on, so that the receipts are
// past due, and its overdue list; leaving keeps the cards.
#include <cstdio>

#include "tests/vdremi/vdremi_fixture.h"

namespace vd::test {
namespace {

// The last day of the second month after the working month, as typed into
// a date field (ddmmyy).
std::string end_two_months_on() {
  int y = 0, m = 0, d = 0;
  vdinit::Options::first_of_this_month().to_ymd(y, m, d);
  m += 3;
  if (m > 12) m -= 12, ++y;
  char first[32];
  std::snprintf(first, sizeof first, "%04d%02d01", y, m);
  const xb::Date end{xb::Date::from_dtos(first).jd - 1};
  end.to_ymd(y, m, d);
  char typed[32];
  std::snprintf(typed, sizeof typed, "%02d%02d%02d", d, m, y % 100);
  return typed;
}

// Each leg ends with a snapped screen.
std::vector<std::string> walk() {
  const std::string enters = "Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter ";
  return {
      // "Intrari" > "Fise furnizori", "Extragere" > "- balanta in lei", every field as proposed.
      "Wait 0.5 Right Down Down Enter Wait 0.5 Right Right Enter Wait 0.3 Down Down Down Down Down Enter Wait 0.5 " +
          enters + "Enter Wait 1",
      // "Listare" > "Balanta furnizori" on the screen.
      "Right Right Right Enter Wait 0.5 Down Down Enter Wait 0.5 \"ECRAN\" Enter Wait 1",
      // Back to the bar, "Extragere" > "- balanta plati restante", the end moved on.
      "Esc Wait 0.5 Esc Wait 0.5 Left Enter Wait 0.3 Down Down Down Down Down Down Down Down Down Down Down Down "
      "Enter Wait 0.5 Enter \"" +
          end_two_months_on() + "\" Wait 0.3 " + enters + "Wait 1",
      // "Listare" > "Balanta plati restante" on the screen.
      "Right Right Right Enter Wait 0.5 Down Down Down Enter Wait 0.5 \"ECRAN\" Enter Wait 1",
      // Leaving the browse asks whether to empty the cards.
      "Esc Wait 0.5 Esc Wait 0.5 Esc Wait 0.5",
      // "N" keeps them; the program ends.
      "\"N\" Wait 0.5 Esc Wait 0.3",
  };
}

class FacfDemoWalk : public VdremiTest {};

TEST_F(FacfDemoWalk, ANewUserExtractsBrowsesAndPrintsTheSupplierCards) {
  build();
  std::string keys;
  for (const std::string& leg : walk()) keys += leg + " Snap\n";
  keys += "Enter\n";  // "Sfirsit program ?" Da
  const Outcome r = run(keys);
  EXPECT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> s = screens_of(r.screens);
  ASSERT_GE(s.size(), 6u) << r.screens;
  struct Shown {
    size_t leg;
    std::vector<const char*> texts;
  };
  const Shown shown[] = {
      {0, {"Fise furnizori [2. Furnizori in lei]", "SOLDP", "477.30", "102/01", "TSUME", "2571.70"}},
      {1, {"Balanta furnizori", "Cont: 401", "BETA IMPEX SA", "2571.70", "Total cont: 401", "TOTAL:"}},
      {2, {"Fise furnizori [1. Furnizori in lei si valuta]", "260001", "I00001", "TSUME"}},
      {3, {"Balanta plati restante", "Sold final", "4561.70", "968.00", "3593.70"}},
      {4, {"Golire fise furnizori ?  D  <N>"}},
      {5, {"Sfirsit program ?"}},
  };
  for (const Shown& c : shown)
    for (const char* t : c.texts) EXPECT_NE(s[c.leg].find(t), std::string::npos) << "leg " << c.leg << ": " << t
                                                                                 << "\n" << s[c.leg];
  std::unique_ptr<dbf::Table> furf;
  ASSERT_TRUE(dbf::Table::open(dir_ + "FURF.DBF", {false, true}, &furf).ok());
  uint32_t kept = 0;
  ASSERT_TRUE(furf->lastrec(&kept).ok());
  EXPECT_GT(kept, 0u) << "answering N keeps the cards";
}

}  // namespace
}  // namespace vd::test
