// The issue-lines register on the virtual console: each screen's title and
// headings, the drop of columns on the observation screen, the state
// filter keeping to validated documents, the simplified mode's leading
// columns and station limits, the menu items of other modules called by
// name (or refused as not available); and the listings by the browse's
// order compared with their golden text.
#include <chrono>
#include <ctime>
#include <fstream>

#include "framework/commands/htools_dates.h"
#include "framework/data/submemo.h"
#include "framework/session/xparam.h"
#include "goods/stock/stock.h"
#include "output/repo/frm.h"
#include "tests/issues/facr/facr_regs_fixture.h"
#include "tests/support/golden.h"

namespace vd::facrtest {
namespace {

using test::slurp;

bool g_simplified = false;
// The program's switches, stood in for: the program is not part of these tests.
Value fake_simplified(xb::Args&) { return Value(g_simplified); }
Value fake_second_program(xb::Args&) { return Value(true); }

class FacrRegisterTest : public FacrRegsTest {
 protected:
  void TearDown() override {
    unsetenv("STATION");
    reset_station_limits();
    g_simplified = false;
    FacrRegsTest::TearDown();
  }

  // The register switched to a screen from the "Fereastra" pull-down,
  // then the keys given; the screens it showed are kept.
  void run_register(int view, std::vector<std::string> after = {}) {
    std::vector<std::string> script;
    if (view > 1) {
      std::string to_view;
      for (int i = 1; i < view; ++i) to_view += "Down ";
      script = {"Enter", to_view + "Enter"};
    }
    for (std::string& k : after) script.push_back(std::move(k));
    then(script);
    EXPECT_TRUE(rt().eval("FACR_ALL('')").logical());
    vb_->set_idle_hook(nullptr);
  }

  void params(const std::string& text) {
    ASSERT_TRUE(H_USEALIAS("stat", Value(), "", 0));
    dbf::Table* t = table("stat");
    std::string memo;
    ASSERT_TRUE(H_PUTSUBMEMO(memo, kParamSubmemo, text));
    ASSERT_TRUE(t->go_top().ok() && t->lock_record().ok() && t->put("DESCR", Value(memo)).ok() && t->commit().ok());
    (void)t->unlock();
  }
};

struct ScreenCase {
  int view;
  const char* title;
  std::vector<const char*> headings;
  std::vector<const char*> absent;
};

void expect_in_order(const std::string& s, const std::vector<const char*>& parts, const std::string& what) {
  size_t at = 0;
  for (const char* h : parts) {
    const size_t found = s.find(h, at);
    EXPECT_NE(found, std::string::npos) << what << ": " << h << "\n" << s;
    if (found != std::string::npos) at = found + 1;
  }
}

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

// The simplified mode leads with the station's types and locations and
// keeps to them; its listing menu has the lines' listing only.
TEST_F(FacrRegisterTest, TheSimplifiedModeKeepsToTheStationsLimits) {
  g_simplified = true;
  rt().registry().add("X_FSIMPL", fake_simplified);
  setenv("STATION", "01", 1);
  params("[VDREMO]\r\nGESTIUNI_01 = {\"D1\"}\r\nTDOC_01 = {\"MVF  FACT\"}\r\n");
  run_register(1, {"Right Right Right Enter"});
  const std::string s = screen_titled("Loturi de iesire [1. Loturi de iesire]");
  expect_in_order(s, {"Tip jrn+tdoc", "Gest", "T.fac", "Nr.fac"}, "simplified");
  EXPECT_NE(s.find("000001"), std::string::npos) << s;
  for (const char* hidden : {"000002", "000004"}) EXPECT_EQ(s.find(hidden), std::string::npos) << hidden << "\n" << s;
  EXPECT_EQ(seen_.find("Liste utilizator"), std::string::npos);
  EXPECT_EQ(seen_.find("Export in Excel"), std::string::npos);
  // The second program views neither the article nor the stock lot.
  rt().registry().add("X_VDREMO", fake_second_program);
  run_register(1, {"Right Enter"});
  expect_in_order(seen_, {"Lot de iesire", "Factura/doc.iesire", "Receptie/doc.intrare"}, "second program");
  for (const char* item : {"Articol ", "Lot de intrare/stoc"}) EXPECT_EQ(seen_.find(item), std::string::npos) << item;
}

// --- Listings ---------------------------------------------------------------------------

std::chrono::system_clock::time_point fixed_now() { return test::local_time(2030, 4, 20, 10, 20, 30); }

using test::visible;

class FacrListTest : public FacrRegsTest {
 protected:
  void SetUp() override {
    FacrRegsTest::SetUp();
    set_clock(fixed_now);
  }
  void TearDown() override {
    g_simplified = false;
    set_clock(nullptr);
    FacrRegsTest::TearDown();
  }

  std::string listing() {
    for (const auto& e : std::filesystem::directory_iterator(dir_ + "LISTE"))
      if (e.path().extension() == ".LST") return slurp(e.path().string());
    ADD_FAILURE() << "no listing file" << seen_;
    return "";
  }
  void clear_listings() {
    for (const auto& e : std::filesystem::directory_iterator(dir_ + "LISTE"))
      if (e.path().extension() == ".LST") std::filesystem::remove(e.path());
  }

  std::string print(int order) {
    dbf::Table* t = table("facr");
    EXPECT_TRUE(t->set_order(order).ok());
    EXPECT_TRUE(areas().select(areas().area_of("facr")).ok());
    clear_listings();
    then({"\"DISC\" Enter", "Enter"});
    EXPECT_TRUE(rt().eval("FACR_PRINT()").logical());
    vb_->set_idle_hook(nullptr);
    return listing();
  }
};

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

// Outside the simplified mode the book values are listed; inside they
// are not.
TEST_F(FacrListTest, BookValuesOnlyOutsideTheSimplifiedMode) {
  for (const bool simplified : {false, true}) {
    g_simplified = simplified;
    rt().registry().add("X_FSIMPL", fake_simplified);
    const std::string text = print(2);
    EXPECT_EQ(text.find("Val.contabila") != std::string::npos, !simplified) << visible(text);
    EXPECT_NE(text.find("Val.livrare"), std::string::npos);
  }
}

}  // namespace
}  // namespace vd::facrtest
