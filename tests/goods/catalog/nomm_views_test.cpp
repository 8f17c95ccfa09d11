// The browse's column views: which columns each view shows and how wide,
// on 80 and 120 columns, with and without supplementary fields; and the
// user catalogue links read from the parameters and where they lead.
#include <gtest/gtest.h>

#include <fstream>

#include "framework/session/xparam.h"
#include "goods/catalog/nomm_browse.h"
#include "tests/goods/catalog/catalog_fixture.h"

namespace vd::cattest {
namespace {

using nomm::Col;

// Maps each column kind to a short label so a whole layout compares as one string; a supplementary
// column is named by its c.supl number, so supl 2 gives "S2".
std::string short_name(const nomm::ViewColumn& c) {
  switch (c.col) {
    case Col::kCod: return "Cod";
    case Col::kDenum: return "Den";
    case Col::kUm: return "UM";
    case Col::kPvinv: return "LivVal";
    case Col::kMoneda: return "Mon";
    case Col::kPvin: return "LivLei";
    case Col::kPvina: return "VanLei";
    case Col::kGrupa: return "Grupa";
    case Col::kVamaPoz: return "PozVama";
    case Col::kVama: return "Vama";
    case Col::kTvaPoz: return "TipTVA";
    case Col::kTva: return "TVA";
    case Col::kAczPoz: return "PozAcc";
    case Col::kAcz: return "Acc";
    case Col::kProdTxi: return "Txi";
    case Col::kProdTx0: return "PF";
    case Col::kCaenAct: return "Caen";
    case Col::kNc: return "NC";
    case Col::kCpv: return "CPV";
    case Col::kUmEce: return "ECE";
    case Col::kSupl: return "S" + std::to_string(c.supl);
  }
  return "?";
}

// Joins label:width pairs with single spaces and no leading space, so columns Cod of 15 and Den of
// 30 give "Cod:15 Den:30".
std::string shown(const std::vector<nomm::ViewColumn>& cols) {
  std::string out;
  for (const auto& c : cols) out += (out.empty() ? "" : " ") + short_name(c) + ":" + std::to_string(c.width);
  return out;
}

// The view number, the screen width, the widths of the supplementary fields (their count sets how
// many S columns there can be), and the expected joined string.
struct ViewCase {
  int view, screen;
  std::vector<int> supl;
  const char* expected;
};

TEST(NommViews, ColumnsOfEachViewOnNarrowAndWideScreens) {
  // The name narrows to fill what remains: in view 11 on 80 with supplements of 3 and 3, the other
  // seven columns take 54, and their eight separators bring that to 62, leaving 80 - 1 - 62 = 17
  // for Den.
  const ViewCase cases[] = {
      {1, 80, {}, "Cod:15 Den:30 UM:3 LivLei:12 VanLei:12"},
      {2, 80, {}, "Cod:15 Den:30 Grupa:6 UM:3 Acc:3 LivLei:12 TVA:3"},
      {3, 80, {}, "Cod:15 Den:30 Grupa:6 UM:3 TVA:3 VanLei:12"},
      {4, 80, {}, "Cod:15 Den:30 Grupa:6 UM:3 LivVal:13 Mon:3 TVA:3"},
      {5, 80, {}, "Cod:15 Den:30 LivVal:13 Mon:3 LivLei:12"},
      {6, 80, {}, "Cod:15 Den:30 Grupa:6 TVA:3 TipTVA:10 Vama:5 Acc:3"},
      {7, 80, {}, "Cod:15 Den:30 Grupa:6 Vama:5 PozVama:10 TVA:3 Acc:3"},
      {8, 80, {}, "Cod:15 Den:30 Grupa:6 Acc:3 PozAcc:10 Vama:5 TVA:3"},
      // Views 9-11 narrow the name to what the screen leaves, at most 30.
      {9, 80, {}, "Cod:15 Den:25 Txi:13 PF:13 Caen:8"},
      {9, 120, {}, "Cod:15 Den:30 Txi:13 PF:13 Caen:8"},
      {10, 80, {}, "Cod:15 Den:25 NC:12 CPV:12 UM:3 ECE:6"},
      {10, 120, {}, "Cod:15 Den:30 NC:12 CPV:12 UM:3 ECE:6"},
      {11, 80, {}, "Cod:15 Den:25 Grupa:6 UM:3 LivLei:12 VanLei:12"},
      {11, 120, {10, 12}, "Cod:15 Den:30 Grupa:6 UM:3 LivLei:12 VanLei:12 S1:10 S2:12"},
      {11, 80, {3, 3}, "Cod:15 Den:17 Grupa:6 UM:3 LivLei:12 VanLei:12 S1:3 S2:3"},
      // Under 8 the name goes; then the sale and delivery prices, the unit
      // and the group, in that order, until the columns fit.
      {11, 80, {10, 12}, "Cod:15 Grupa:6 UM:3 LivLei:12 VanLei:12 S1:10 S2:12"},
      {11, 80, {20, 20, 20}, "Cod:15 S1:20 S2:20 S3:20"},
      {11, 80, {14, 14}, "Cod:15 Grupa:6 UM:3 LivLei:12 S1:14 S2:14"},
      {11, 120, {20, 20, 20, 20}, "Cod:15 Grupa:6 UM:3 S1:20 S2:20 S3:20 S4:20"},
      // Supplementary columns that still do not fit go from the right.
      {11, 80, {40, 40}, "Cod:15 S1:40"},
  };
  // SCOPED_TRACE names the failing case, since one loop runs every row.
  for (const ViewCase& c : cases) {
    SCOPED_TRACE("view " + std::to_string(c.view) + " on " + std::to_string(c.screen));
    const auto cols = nomm::view_layout(c.view, c.screen, c.supl);
    EXPECT_EQ(shown(cols), c.expected);
    // Each column is counted with one separator: view 9 on 80 gives 15+25+13+13+8 = 74 plus 5 =
    // 79, exactly 80 - 1.
    int used = 0;
    for (const auto& col : cols) used += col.width + 1;
    // Only views 9 and up are held to the frame; views 1 to 8 keep fixed widths.
    if (c.view >= 9) {
      EXPECT_LE(used, c.screen - 1) << "the columns fit inside the frame";
    }
  }
}

// Ten items without supplementary fields and eleven with them; every item must match the first
// item's length, and rfind(..., 0) == 0 tests a prefix.
TEST(NommViews, TheViewItemsArePaddedToOneWidthAndElevenNeedsSupplementaryFields) {
  const auto without = nomm::view_items(false), with = nomm::view_items(true);
  ASSERT_EQ(without.size(), 10u);
  ASSERT_EQ(with.size(), 11u);
  for (const auto& s : with) EXPECT_EQ(s.size(), with[0].size()) << s;
  EXPECT_EQ(with[10].rfind("11. Campuri suplimentare", 0), 0u);
  EXPECT_EQ(without[9].rfind("10. Coduri NC,CPV,Um-ECE", 0), 0u);
}

// --- Catalogue links --------------------------------------------------------------------------

std::vector<std::string>& opened() {
  // A function-local static shared by fake_www and the test, so it must be cleared before each
  // use.
  static std::vector<std::string> calls;
  return calls;
}

// Registered as X_WWWRUND, it records "www " plus the argument at index 1, or "?" when that is not
// a string, and reports success without opening anything.
Value fake_www(xb::Args& a) {
  opened().push_back("www " + (a[1].is_string() ? a[1].str() : std::string("?")));
  return Value(true);
}

class LinkTest : public CatalogTest {};

// Web pages go to the browser; files to the installation's RUND, which
// shows them in the text viewer.
TEST_F(LinkTest, WebTargetsOpenAsPagesAndOthersRunRund) {
  // The two files give the text viewer content to show, which the idle hook then captures.
  start();
  std::ofstream(dir_ + "FISE.TXT", std::ios::binary) << "Fisa tehnica A001\r\n";
  std::ofstream(dir_ + "wwwnote.txt", std::ios::binary) << "Nota interna\r\n";
  // Only CATALOG-named list entries with at least two items become links: the mixed-case Catalog3,
  // a trailing // remark and a third item are accepted, while CATALOGX (not a list), CATALOGY (one
  // item) and ALTCEVA are dropped.
  const std::string params =
      "[NOMENCLATOR_ARTICOLE]\r\n"
      "CATALOG1 = {\"Catalog furnizor\", \"WWW.Furnizor.ro/catalog\"}\r\n"
      "CATALOG_FISE = {\"Fise tehnice\", \"" + dir_ + "FISE.TXT\", \"ignorat\"}\r\n"
      "Catalog3 = {\"Portal intern\", \"Http://portal.local/articole\"} // pagina web\r\n"
      "CATALOG4 = {\"Arhiva\", \"FTP://arhiva.local\"} //\r\n"
      "CATALOG5 = {\"Note\", \"" + dir_ + "wwwnote.txt\"}\r\n"
      "CATALOGX = \"nu e o lista\"\r\n"
      "CATALOGY = {\"singur\"}\r\n"
      "ALTCEVA = {\"x\", \"y\"}\r\n";
  // xparam_save returns an empty string on success.
  ASSERT_EQ(xparam_save(kParamSubmemo, params, 0), "");
  rt().registry().add("X_WWWRUND", fake_www);
  opened().clear();
  std::string viewed;
  // Each wait, such as the text viewer, is captured and answered with Esc, so the loop goes on to
  // the next link.
  vb_->set_idle_hook([&](con::VirtualBackend& vb) {
    viewed += screen();
    vb.push_script("Esc");
  });
  std::vector<std::string> titles;
  for (const nomm::Link& l : nomm::catalogue_links()) {
    titles.push_back(l.title);
    nomm::open_link(l.target);
  }
  vb_->set_idle_hook(nullptr);
  // Titles come back in parameter order.
  EXPECT_EQ(titles, (std::vector<std::string>{"Catalog furnizor", "Fise tehnice", "Portal intern", "Arhiva", "Note"}));
  EXPECT_EQ(opened(), (std::vector<std::string>{"www WWW.Furnizor.ro/catalog", "www Http://portal.local/articole",
                                                "www FTP://arhiva.local"}));
  EXPECT_NE(viewed.find("Fisa tehnica A001"), std::string::npos) << viewed;
  EXPECT_NE(viewed.find("Nota interna"), std::string::npos) << viewed;
}

}  // namespace
}  // namespace vd::cattest
