// The lot registers on the virtual console: each view's title and
// headings, the hidden receipt-state column keeping to validated receipts
// outside the named views, "???" for a missing receipt or article, the
// supplier's locality, and the items of other modules reached by name (or
// refused as not available).
#include <gtest/gtest.h>

#include "receipts/lotm/lotm_regs.h"
#include "tests/receipts/lotm/lotm_regs_fixture.h"
#include "tests/support/browse_screen.h"

namespace vd::lotmtest {
namespace {

class LotmRegisterTest : public LotmRegsTest {
 protected:
  void SetUp() override {
    LotmRegsTest::SetUp();
    ASSERT_TRUE(open({"lotm", "nomm", "tran"}));
    rt().make_public("X_INTSTOC");
  }

  // The register of a kind, switched to a view from the "Fereastra"
  // pull-down, then left; the screens it showed are kept.
  void run_register(const char* kind, int view, std::vector<std::string> after = {}) {
    rt().assign("X_INTSTOC", Value(kind));
    std::vector<std::string> script = vdtest::browse::view_steps(view);
    for (std::string& k : after) script.push_back(std::move(k));
    then(script);
    EXPECT_TRUE(rt().eval("LOTM_ALL('')").logical());
  }

  // The screen shown under a title.
  std::string screen_titled(const std::string& title) const {
    for (const std::string& s : screens_)
      if (s.find(title) != std::string::npos) return s;
    return "";
  }
};

struct ViewCase {
  const char* kind;
  int view;
  const char* title;
  std::vector<const char*> headings;
};

TEST_F(LotmRegisterTest, EachViewShowsItsTitleAndHeadingsInOrder) {
  const ViewCase cases[] = {
      {"I", 1, "Loturi de intrare [1. Loturi de intrare]",
       {"Jurn.", "Gest", "  Cod articol  ", "T.doc", "Nr.rec", "Data rec", "Pret contab.", "   Intrat   "}},
      {"I", 2, "Loturi de intrare [2. Loturi-denumiri]",
       {"Gest", "       Denumire articol       ", "Pret contab.", "   Intrat   ", "  Observatii   "}},
      {"I", 3, "Loturi de intrare [3. Loturi-furnizori]",
       {"Jurn.", "Gest", "  Cod articol  ", "Nr.rec", "Data rec", "Furnizor ", "Pret cumpar.", "   Intrat   "}},
      {"I", 4, "Loturi de intrare [4. Loturi-furnizori-localitate]",
       {"  Cod articol  ", "Nr.rec", "Furnizor ", "Localitate", "Pret cumpar.", "   Intrat   "}},
      {"I", 5, "Loturi de intrare [5. Loturi-conturi]",
       {"Gest", "  Cod articol  ", "Grupa ", " Cont stoc ", "T.doc", "Nr.rec", "Data rec", "Pret contab."}},
      {"I", 6, "Loturi de intrare [6. Loturi-comenzi]",
       {"Gest", "  Cod articol  ", " Nr.comanda ", "Nr.rec", "Data rec", "Pret cumpar.", "   Intrat   "}},
      {"I", 7, "Loturi de intrare [7. Loturi-centre]",
       {"Gest", "  Cod articol  ", "  Centru   ", "Nr.rec", "Data rec", "Pret cumpar.", "   Intrat   "}},
      {"S", 1, "Loturi de stoc [1. Loturi de stoc]",
       {"Gest", "  Cod articol  ", "Nr.rec", "Pret contab.", "     Stoc   ", "Data exp", "  Observatii   "}},
      {"S", 2, "Loturi de stoc [2. Loturi-denumiri]",
       {"Gest", "       Denumire articol       ", "Pret contab.", "     Stoc   ", "  Observatii   "}},
      {"S", 3, "Loturi de stoc [3. Loturi-livrare]",
       {"Gest", "  Cod articol  ", "Nr.rec", "Pret livrare", "     Stoc   ", "Data exp", "  Observatii   "}},
      {"S", 4, "Loturi de stoc [4. Contabilitate]",
       {"Gest", "  Cod articol  ", "Grupa ", "Prv", "MetS", "Tip", " Cont stoc ", "Pret contab.", "     Stoc   "}},
      {"S", 5, "Loturi de stoc [5. Centre]",
       {"Gest", "  Cod articol  ", "Nr.rec", "Pret livrare", "     Stoc   ", "Data exp", "  Centru   "}},
  };
  for (const ViewCase& c : cases) {
    run_register(c.kind, c.view);
    const std::string s = screen_titled(c.title);
    ASSERT_FALSE(s.empty()) << c.title << "\n" << seen_;
    size_t at = 0;
    for (const char* h : c.headings) {
      const size_t found = s.find(std::string(h), at);
      EXPECT_NE(found, std::string::npos) << c.title << ": " << h << "\n" << s;
      if (found != std::string::npos) at = found + 1;
    }
    // Without supplementary fields neither register offers their view.
    EXPECT_EQ(seen_.find("Campuri suplimentare"), std::string::npos) << c.title;
  }
}

// The menu bars and their pull-downs, as each register shows them.
TEST_F(LotmRegisterTest, TheMenuBarsOfTheTwoRegisters) {
  run_register("I", 1, {"Right Enter", "Esc Right Enter"});
  for (const char* part : {" Fereastra ", " Vizualizare ", " Listare selectiva ", " ESC-revenire ", "Lot de intrare",
                           "Vizualizare articol", "Receptie/document intrare", "Liste utilizator ",
                           "Export in Excel  "})
    EXPECT_NE(seen_.find(part), std::string::npos) << part << "\n" << seen_;
  run_register("S", 1, {"Right Right Right Right Enter", "Esc Right Enter"});
  for (const char* part : {"Fereastra", "Modificare", "Transfer", "Modificari sel", "Listare sel", "Revenire",
                           "Recalculare selectiva preturi", "Modificare grupe+conturi de stoc", "Catalog preturi ",
                           "Valori stocuri/2", "Loturi de stoc  "})
    EXPECT_NE(seen_.find(part), std::string::npos) << part << "\n" << seen_;
}

struct RowCase {
  const char* kind;
  int view;
  std::vector<const char*> shown, hidden;
};

// Outside receipt-lots view 5 (and the supplementary views) only lots of
// validated receipts are listed; a missing receipt or article reads "???".
TEST_F(LotmRegisterTest, OnlyLotsOfValidatedReceiptsOutsideTheNamedViews) {
  const RowCase cases[] = {
      {"I", 1, {"000001", "000003"}, {"000002", "000009"}},
      {"S", 1, {"000001", "000003"}, {"000002", "000009"}},
      {"S", 3, {"000001", "000003"}, {"000002", "000009"}},
      {"I", 5, {"000001", "000002", "000003", "000009"}, {}},
  };
  for (const RowCase& c : cases) {
    run_register(c.kind, c.view);
    const std::string s = last();
    for (const char* nr : c.shown) EXPECT_NE(s.find(nr), std::string::npos) << c.kind << c.view << " " << nr << "\n" << s;
    for (const char* nr : c.hidden) EXPECT_EQ(s.find(nr), std::string::npos) << c.kind << c.view << " " << nr << "\n" << s;
  }
  // View 5 of the receipt lots: the lot of receipt 000009 has no receipt.
  run_register("I", 5);
  const std::string s = screens_.back();
  const size_t row = s.find("000009");
  ASSERT_NE(row, std::string::npos) << s;
  const std::string line = s.substr(s.rfind('\n', row) + 1, s.find('\n', row) - s.rfind('\n', row) - 1);
  EXPECT_NE(line.find("???"), std::string::npos) << line;
}

TEST_F(LotmRegisterTest, NamesLocalitiesAndOrdersComeFromTheCatalogueAndTheReceipt) {
  run_register("I", 2);
  std::string s = screens_.back();
  for (const char* part : {"Surub M6", "Piulita M6", "Bec 60W", "???"}) EXPECT_NE(s.find(part), std::string::npos) << part << "\n" << s;
  run_register("I", 4);
  s = screens_.back();
  for (const char* part : {"F-1002", "Cluj-Napoc", "F-1001", "Bucuresti"})
    EXPECT_NE(s.find(part), std::string::npos) << part << "\n" << s;
  run_register("I", 6);
  EXPECT_NE(screens_.back().find("CMD-7"), std::string::npos) << screens_.back();
}

// The first lot shown is 000001/A001 (order 3's first, shown in order 1).
TEST_F(LotmRegisterTest, ItemsOfOtherModulesRunByNameOrSayTheyAreNotAvailable) {
  const xb::NativeFn real_view = rt().registry().find("LOTM_VIEW");
  rt().registry().add("LOTM_VIEW", nullptr);  // as where the lot operations are missing
  run_register("I", 1, {"Right Enter Enter"});
  EXPECT_NE(seen_.find("Functia LOTM_VIEW nu este disponibila !"), std::string::npos) << seen_;
  rt().registry().add("LOTM_VIEW", real_view);
  run_register("I", 1, {"Right Enter Enter"});
  for (const char* text : {"VIZUALIZARE LOT DE INTRARE/STOC", "Nr.recep: 000001", "Cod articol: A001"})
    EXPECT_NE(seen_.find(text), std::string::npos) << text << "\n" << seen_;
  run_register("I", 1, {"Right Enter Down Down Enter"});
  for (const char* text : {"VIZUALIZARE RECEPTIE", "RECEPTIE:Nr: 000001"})
    EXPECT_NE(seen_.find(text), std::string::npos) << text << "\n" << seen_;
}

}  // namespace
}  // namespace vd::lotmtest

namespace vd::lotmtest {
namespace {

// F3 lists the stock of the current lot's equivalents.
TEST_F(LotmRegisterTest, F3ListsTheEquivalentsOfTheCurrentLotsArticle) {
  run_register("S", 1, {"Down", "Up", "F3"});
  EXPECT_NE(seen_.find("Coduri echivalenta/Articole echivalente cu A001"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("Piulita M6"), std::string::npos) << seen_;
}

}  // namespace
}  // namespace vd::lotmtest

namespace vd::lotmtest {
namespace {

struct FitCase {
  char kind;
  int cols;
  std::vector<int> supl;
  std::vector<lotm_regs::Col> expected;
};

// The supplementary views give way in the order Nr.rec, Gest, Cod
// articol, Data rec, Observatii, Denumire, Jurn., T.doc.
TEST(LotmRegisterViews, TheSupplementaryViewsDropColumnsToFit) {
  using C = lotm_regs::Col;
  const FitCase cases[] = {
      {'I', 132, {10}, {C::kJurn, C::kTdoc, C::kNrrec, C::kDatarec, C::kGest, C::kCod, C::kDenum, C::kObs, C::kSupl}},
      {'I', 80, {10}, {C::kJurn, C::kTdoc, C::kDatarec, C::kDenum, C::kObs, C::kSupl}},
      {'I', 80, {20}, {C::kJurn, C::kTdoc, C::kDenum, C::kSupl}},
      {'I', 40, {30}, {C::kTdoc, C::kSupl}},
      {'S', 80, {10, 10}, {C::kJurn, C::kTdoc, C::kDenum, C::kStoc, C::kSupl, C::kSupl}},
  };
  for (const FitCase& c : cases) {
    std::vector<C> got;
    const int view = lotm_regs::view_count(c.kind, true);
    for (const lotm_regs::ViewColumn& v : lotm_regs::view_layout(c.kind, view, c.cols, c.supl)) got.push_back(v.col);
    EXPECT_EQ(got, c.expected) << c.kind << " " << c.cols << " " << c.supl.front();
  }
}

}  // namespace
}  // namespace vd::lotmtest
