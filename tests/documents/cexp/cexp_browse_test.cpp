// The buffer's browse on the virtual console: each view's title, columns
// and the lines its hidden filter lets through, the explanation filter in
// its two modes and the items that depend on the buffer's month.
#include <gtest/gtest.h>

#include "tests/documents/cexp/cexp_fixture.h"

namespace vd::reftest {
namespace {

bool has(const std::string& screen, const std::string& text) { return screen.find(text) != std::string::npos; }

// The data row of a document number, "" when it is not shown.
std::string row_of(const std::string& screen, const std::string& number) {
  size_t at = screen.find(number);
  if (at == std::string::npos) return "";
  const size_t begin = screen.rfind('\n', at) + 1;
  return screen.substr(begin, screen.find('\n', at) - begin);
}

class CexpBrowse : public CexpUiTest {};

TEST_F(CexpBrowse, EachViewShowsItsColumnsAndItsKindOfLines) {
  ASSERT_NO_FATAL_FAILURE(open_cexp());
  struct Case {
    int view;
    std::string title;
    std::vector<std::string> headings, absent_headings, shown, hidden;
  };
  const Case cases[] = {
      {1, "1. Inregistrari valorice luna: martie 2026", {"Jurn.", "Explicatii", "  Cont DB  ", "  Cont CR  "},
       {"UmD"}, {"000101", "000003", "000001", "Vinzare marf"}, {"000007", "000008"}},
      {2, "2. Inregistrari cu explicatii  luna: martie 2026", {"T.doc", "Explicatii"}, {"Jurn.", "Cont DB"},
       {"000101", "Comanda client"}, {"000007"}},
      {3, "3. Inregistrari cantitativ-valorice luna: martie 2026", {"UmD", "UmC"}, {"Explicatii"},
       {"000007", "000008", "000101"}, {}},
      {4, "4. Inregistrari cu numar comanda luna: martie 2026", {"Nr.comanda"}, {"UmD"}, {"CMD7", "000007"}, {}},
      {5, "5. Inregistrari valorice - centre DB luna: martie 2026", {" Cent DB", "  Cont DB  "}, {"Cont CR"},
       {"CC1"}, {"000007", "CC2"}},
      {6, "6. Inregistrari valorice - centre CR luna: martie 2026", {" Cent CR", "  Cont CR  "}, {"Cont DB"},
       {"CC2"}, {"000007", "CC1"}},
      {7, "7. Inregistrari cantitativ-valorice - centre DB luna: martie 2026", {"UmD", " Cent DB"}, {"UmC"},
       {"000007", "000008"}, {"000001"}},
      {8, "8. Inregistrari cantitativ-valorice - centre CR luna: martie 2026", {"UmC", " Cent CR"}, {"UmD"},
       {"000001", "000007"}, {"000008"}},
  };
  for (const Case& c : cases) {
    run("", "", {view_keys(c.view)});
    const std::string screen = kept(c.view == 1 ? 1 : 2);
    EXPECT_TRUE(has(screen, c.title)) << c.view << "\n" << screen;
    for (const std::string& h : c.headings) EXPECT_TRUE(has(screen, h)) << c.view << " " << h << "\n" << screen;
    for (const std::string& h : c.absent_headings) EXPECT_FALSE(has(screen, h)) << c.view << " " << h << "\n" << screen;
    for (const std::string& t : c.shown) EXPECT_TRUE(has(screen, t)) << c.view << " " << t << "\n" << screen;
    for (const std::string& t : c.hidden) EXPECT_FALSE(has(screen, t)) << c.view << " " << t << "\n" << screen;
  }
}

// An account is shown only while the other side has no unit; the date
// shows day and month; view 2 reads by type and number.
TEST_F(CexpBrowse, CellsFollowTheUnitsOfTheOtherSide) {
  ASSERT_NO_FATAL_FAILURE(open_cexp());
  run("", "", {view_keys(3)});
  const std::string screen = kept(2);
  const std::string receipt = row_of(screen, "000007");
  EXPECT_NE(receipt.find("02/03 371         BUC"), std::string::npos) << receipt;
  EXPECT_EQ(receipt.find("401"), std::string::npos) << receipt;
  EXPECT_NE(row_of(screen, "000003").find("5311            4111"), std::string::npos) << screen;
  EXPECT_NE(row_of(screen, "000007").find("12.000"), std::string::npos) << screen;

  run("", "", {view_keys(2)});
  const std::string by_type = kept(2);
  EXPECT_LT(by_type.find("CHIT"), by_type.find("FACT")) << by_type;
  EXPECT_LT(by_type.find("FACT"), by_type.find("SOLD")) << by_type;
}

// The explanation filters by content regardless of case; with the
// parameter the Ins key makes it seek by prefix in the explanation order,
// and only while its filter is empty.
TEST_F(CexpBrowse, TheExplanationFilterAndItsOrder) {
  ASSERT_NO_FATAL_FAILURE(open_cexp(true, march_entries(), "[CONTARE]\r\nORDINE_DENUM = \"DA\"\r\n"));
  struct Case {
    const char* keys;
    std::vector<std::string> shown, hidden;
  };
  const std::string to_explanation = "Ctrl-Right Ctrl-Right Ctrl-Right Ctrl-Right ";
  const Case cases[] = {
      // Anywhere in the whole text, not only in what the column shows.
      {"\"marfa\"", {"Vinzare marf"}, {"Descarcare g", "Comanda clie"}},
      {"\"initial\"", {"Sold initial"}, {"Vinzare marf", "Incasare fac"}},
      // By prefix, as typed: "Sold" begins one explanation, "casa" none.
      {"Ins \"casa\"", {}, {"Sold initial", "Vinzare marf"}},
      {"Ins \"Sold\"", {"Sold initial"}, {"Vinzare marf", "Incasare fac"}},
      // Ins with a filter typed only beeps: the content filter stays.
      {"\"casa\" Ins", {"Sold initial"}, {"Vinzare marf"}},
  };
  for (const Case& c : cases) {
    run("", to_explanation + c.keys, {});
    const std::string screen = kept(1);
    for (const std::string& t : c.shown) EXPECT_TRUE(has(screen, t)) << c.keys << " " << t << "\n" << screen;
    for (const std::string& t : c.hidden) EXPECT_FALSE(has(screen, t)) << c.keys << " " << t << "\n" << screen;
  }
}

// Manual entries are added only to a buffer that has a month.
TEST_F(CexpBrowse, AddingNeedsTheBuffersMonth) {
  std::vector<Entry> none;
  ASSERT_NO_FATAL_FAILURE(open_cexp(true, march_entries()));
  run("", "", {"Right Right Right Enter"});
  EXPECT_TRUE(has(kept(2), "Adaugare")) << kept(2);
  close_program();
  ASSERT_NO_FATAL_FAILURE(open_cexp(true, none));
  run("", "", {"Right Right Right Enter"});
  EXPECT_FALSE(has(kept(2), "Adaugare")) << kept(2);
  EXPECT_TRUE(has(kept(2), "Modificare")) << kept(2);
  EXPECT_TRUE(has(kept(1), "1. Inregistrari valorice luna: ")) << kept(1);
}

}  // namespace
}  // namespace vd::reftest

namespace vd::reftest {
namespace {

// F1 on a filter: the journals taken over by the accounting product, the
// types of the journal typed in its filter, the cost centres.
TEST_F(CexpBrowse, TheFiltersPickLists) {
  ASSERT_NO_FATAL_FAILURE(open_cexp());
  struct Case {
    std::vector<std::string> steps;
    size_t screen;
    std::vector<std::string> shown, hidden;
  };
  const Case cases[] = {
      {{"Ctrl-Right Ctrl-Left", "F1"}, 3, {"Jurnal MV", "Jurnal MI"}, {"Jurnal MX"}},
      // The picker starts on the typed journal's types; all of them fit,
      // so the one of MI above shows as well.
      {{"\"MV\" Ctrl-Right", "F1"}, 3, {"Tip FACT", "Tip CHIT"}, {}},
      {{"Ctrl-Right", "F1"}, 3, {"Tip CHIT", "Tip FACT"}, {}},
      {{view_keys(5), "Ctrl-Right Ctrl-Right Ctrl-Right Ctrl-Right Ctrl-Right Ctrl-Right", "F1"}, 4,
       {"Centru vinzari", "Centru casa"}, {}},
  };
  for (const Case& c : cases) {
    run("", "", c.steps);
    const std::string screen = kept(c.screen);
    for (const std::string& t : c.shown) EXPECT_TRUE(has(screen, t)) << t << "\n" << screen;
    for (const std::string& t : c.hidden) EXPECT_FALSE(has(screen, t)) << t << "\n" << screen;
  }
}

}  // namespace
}  // namespace vd::reftest

namespace vd::reftest {
namespace {

// The views' pull-down has its rule between the fourth and fifth view;
// the listing's offers the export (the second program's simplified mode,
// which leaves it out, is tried with that program's own switch).
TEST_F(CexpBrowse, ThePulldownsOfTheBar) {
  ASSERT_NO_FATAL_FAILURE(open_cexp());
  run("", "", {"Enter"});
  EXPECT_TRUE(has(kept(2), "4. Inregistrari cu numar comanda")) << kept(2);
  EXPECT_TRUE(has(kept(2), std::string(47, '\xC4'))) << kept(2);
  run("", "", {"Right Right Right Right Enter"});
  EXPECT_TRUE(has(kept(2), "Listare inregistrari")) << kept(2);
  EXPECT_TRUE(has(kept(2), "Export in Excel")) << kept(2);
}

}  // namespace
}  // namespace vd::reftest
