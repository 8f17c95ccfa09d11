// The issue-lines register on the virtual console: each screen's title and
// headings, the drop of columns on the observation screen, the state
// filter keeping to validated documents, the menu items of other modules
// called by name (or refused as not available); and the listings by the
// browse's order compared with their golden text.
#include <chrono>
#include <ctime>
#include <fstream>

#include "framework/commands/htools_dates.h"
#include "framework/data/submemo.h"
#include "framework/session/xparam.h"
#include "goods/stock/stock.h"
#include "output/repo/frm.h"
#include "tests/issues/facr/facr_register_fixture.h"
#include "tests/support/golden.h"

namespace vd::facrtest {
namespace {

struct ScreenCase {
  int view;
  const char* title;
  std::vector<const char*> headings;
  std::vector<const char*> absent;
};

TEST_F(FacrRegisterTest, EachScreenShowsItsTitleAndHeadingsInOrder) {
  const ScreenCase cases[] = {
      {1, "Loturi de iesire [1. Loturi de iesire]",
       {"T.fac", "Nr.fac", "  Data  ", "  Cod articol  ", "Nr.rec", "  Cantitate ", " PU livrare ", "Stare"}, {}},
      {2, "Loturi de iesire [2. Facturi-articole]",
       {"Jurn.", "T.fac", "Nr.fac", "  Data  ", "Client   ", "  Cod articol  ", "Grupa ", "Gest", "Nr.rec", "Stare"},
       {}},
      {3, "Loturi de iesire [3. Articole-clienti     (St.=V)]",
       {"  Cod articol  ", "Grupa ", "  Data  ", "Client   ", "Localitate", "Jd", "Cantit.", " PU livrare "},
       {"Stare"}},
      {4, "Loturi de iesire [4. Articole-conturi     (St.=V)]",
       {"T.fac", "Nr.fac", "  Data  ", "  Cod articol  ", "Grupa ", " Cont int. ", "Nr.rec", "  PU cont.  "},
       {"Stare"}},
      {5, "Loturi de iesire [5. Comenzi-articole     (St.=V)]",
       {" Nr.comanda ", "  Cod articol  ", "Grupa ", "  Data  ", "Client   ", "  Cantitate "},
       {"Stare"}},
      {6, "Loturi de iesire [6. Centre lot           (St.=V)]",
       {"Centru lot ", "Grupa ", "  Cod articol  ", "Gest", "Nr.fac", "  Data  ", "Client   ", "  Cantitate "},
       {"Stare"}},
      {7, "Loturi de iesire [7. Centre gest-delegati (St.=V)]",
       {"C.lot", "Deleg", "Grupa ", "  Cod articol  ", "Gest", "Nr.fac", "  Data  ", "Client   ", "  Cantitate "},
       {"Stare"}},
      // 80 columns leave no room for the order number.
      {8, "Loturi de iesire [8. Obs.1                (St.=V)]",
       {"Nr.fac", "  Cod articol  ", "  Data  ", "  Cantitate ", "  PU cont.  ", "Observatii1"},
       {" Nr.comanda ", "Stare"}},
  };
  for (const ScreenCase& c : cases) {
    run_register(c.view);
    const std::string s = screen_titled(c.title);
    ASSERT_FALSE(s.empty()) << c.title << "\n" << seen_;
    expect_in_order(s, c.headings, c.title);
    for (const char* h : c.absent) EXPECT_EQ(s.find(h), std::string::npos) << c.title << ": " << h << "\n" << s;
    // Without supplementary fields there is no ninth screen.
    EXPECT_EQ(seen_.find("9. Campuri suplimentare"), std::string::npos) << c.title;
  }
}

// Every screen keeps to validated documents: the unvalidated invoice's
// line and the line without a document are not shown.
TEST_F(FacrRegisterTest, OnlyLinesOfValidatedDocumentsAreShown) {
  for (int view : {1, 2, 8}) {
    run_register(view);
    const std::string s = screens_.back();
    for (const char* nr : {"000001", "000002", "000006"}) EXPECT_NE(s.find(nr), std::string::npos) << view << nr << "\n" << s;
    for (const char* nr : {"000003", "000077"}) EXPECT_EQ(s.find(nr), std::string::npos) << view << nr << "\n" << s;
  }
  run_register(3);
  const std::string line = line_with(screens_.back(), "F-1001");
  EXPECT_NE(line.find("Bucuresti"), std::string::npos) << line;
  run_register(4);
  EXPECT_NE(screens_.back().find("371.1"), std::string::npos) << screens_.back();
}

struct MenuCase {
  const char* name;
  std::vector<std::string> keys;
  std::vector<const char*> shown;  // on the screen the item opens
};

// The items of other modules are called by name on the browse's line
// (the first of the article order), its document or its article.  The
// line's type keeps no editable centres: the edit refuses with a beep.
TEST_F(FacrRegisterTest, MenuItemsCallTheOtherModulesByName) {
  const MenuCase cases[] = {
      {"view the line", {"Right Enter", "Enter"}, {"VIZUALIZARE LOT DE IESIRE", "FACTURA: 000001", "ARTICOL: A001"}},
      {"view the article", {"Right Enter", "Down Enter"}, {"VIZUALIZARE ARTICOL", "Cod: A001"}},
      {"view the document", {"Right Enter", "Down Down Enter"}, {"VIZUALIZARE FACTURA/DOC.IESIRE", "Nr.fac: 000001"}},
      {"view the stock lot", {"Right Enter", "Down Down Down Enter"}, {"VIZUALIZARE LOT DE INTRARE/STOC", "R00001"}},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.name);
    run_register(1, c.keys);
    for (const char* text : c.shown) EXPECT_NE(seen_.find(text), std::string::npos) << text << "\n" << seen_;
  }
  const size_t tones = vb_->tones().size();
  run_register(1, {"Right Right Enter"});
  EXPECT_EQ(vb_->tones().size(), tones + 1) << seen_;
  EXPECT_EQ(seen_.find("MODIFICARE"), std::string::npos) << seen_;
  run_register(1, {"Right Enter"});
  expect_in_order(seen_, {"Lot de iesire", "Articol", "Factura/doc.iesire", "Lot de intrare/stoc", "Receptie/doc.intrare"},
                  "Vizualizare");
  // The user report forms of the lines (prefix FACRU) are offered.
  frm::Form form;
  form.title = "Loturi pe facturi;" + std::string(60, 'X');
  form.page_width = 80, form.page_len = 60, form.left = 2;
  form.columns = {{6, false, 0, "NRFAC", "Nr.fac"}, {15, false, 0, "CODMAT", "Articol"}};
  {
    std::ofstream out(dir_ + "FORME/FACRU1.FRM", std::ios::binary);
    out << frm::write(form);
  }
  run_register(1, {"Right Right Right Enter", "Down Enter"});
  expect_in_order(seen_, {"Loturi de iesire", "Liste utilizator", "Export in Excel ", "Loturi pe facturi"},
                  "Listare selectiva");
}

// --- Listings ---------------------------------------------------------------------------

TEST_F(FacrListTest, ListingsByOrderMatchTheirGoldenText) {
  const struct {
    const char* name;
    int order;
    const char* golden;
  } cases[] = {
      {"plain list", 1, "facr_plain.lst"},
      {"by article", 2, "facr_by_article.lst"},
      {"by location and article", 3, "facr_by_location.lst"},
      {"by article group", 5, "facr_by_group.lst"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string got = print(c.order);
    EXPECT_EQ(visible(got), visible(test::golden_in("issues", c.golden, got)));
  }
}

}  // namespace
}  // namespace vd::facrtest
