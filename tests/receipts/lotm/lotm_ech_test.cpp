// The stock of equivalent articles: the mixed-sign keys of the work
// table's orders, the rows an article and its group give, what Enter types
// back, and the work files gone afterwards.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "receipts/lotm/lotm_regs.h"
#include "tests/receipts/lotm/lotm_regs_fixture.h"
#include "ui/form/block.h"
#include "ui/form/form.h"

namespace vd::lotmtest {
namespace {

class LotmEchTest : public LotmRegsTest {
 protected:
  void SetUp() override {
    LotmRegsTest::SetUp();
    ASSERT_TRUE(open({"lotm", "nomm", "tran"}));
    rt().make_public("G");
    rt().make_public("N");
    rt().make_public("X_V");
  }

  std::vector<bool> work_files_exist(const std::string& station) const {
    std::vector<bool> out;
    // The table engine writes file names in upper case.
    const std::string folder = catalog_path(catalog_entry("tmp")), st = xb::text::upper_ascii(station);
    for (auto [stem, ext] : {std::pair{"LOTECH", ".DBF"}, {"LOTE1", ".NTX"}, {"LOTE2", ".NTX"}})
      out.push_back(std::filesystem::exists(folder + stem + st + ext));
    return out;
  }

  // The rows of the list that name an article: the words of each.
  std::vector<std::string> rows_of(const std::string& screen, const std::string& code) const {
    std::vector<std::string> out;
    std::istringstream in(screen);
    for (std::string line; std::getline(in, line);) {
      if (line.find(code + " ") == std::string::npos || line.find("echivalente") != std::string::npos) continue;
      std::replace(line.begin(), line.end(), '\xB3', ' ');
      std::istringstream words(line);
      std::string w, joined;
      while (words >> w) joined += (joined.empty() ? "" : " ") + w;
      out.push_back(joined);
    }
    return out;
  }
};

// Larger values first, zero with them, negatives after: nearest zero first.
TEST_F(LotmEchTest, MixedSignKeysSortDescendingWithNegativesLast) {
  const std::vector<double> expected = {1000, 100, 5.5, 5, 0.001, 0, -0.5, -2, -10, -1000};
  std::vector<double> shuffled = {-2, 5, 0, -1000, 100, 0.001, -10, 5.5, 1000, -0.5};
  std::sort(shuffled.begin(), shuffled.end(),
            [](double a, double b) { return lotm_regs::mixed_sign_key(a) < lotm_regs::mixed_sign_key(b); });
  EXPECT_EQ(shuffled, expected);
  // The index's expression gives the same keys.
  for (double v : expected) {
    rt().assign("X_V", Value::num(v, 3));
    EXPECT_EQ(rt().eval(lotm_regs::mixed_sign_expr("X_V")).str(), lotm_regs::mixed_sign_key(v)) << v;
  }
}

// Lots of one article and location: by stock, then by delivery price.
TEST_F(LotmEchTest, TheListIsOrderedByStockThenPriceWithNegativesLast) {
  stop();
  ASSERT_TRUE(add_lots({{"000003", "E001", "D1", "DE", 5, 0, 4, 0},
                        {"000011", "E001", "D1", "DE", 2, 0, 1, 0},
                        {"000012", "E001", "D1", "DE", 50, 0, 3, 0},
                        {"000013", "E001", "D1", "DE", 0, 3, 2, 0},
                        {"000014", "E001", "D1", "DE", 0, 1, 2, 0},
                        {"000015", "E001", "D1", "DE", 5, 0, 0, 0},
                        {"000016", "E001", "D1", "DE", 5, 0, -1, 0}})
                  .ok());
  start();
  ASSERT_TRUE(open({"lotm", "nomm", "tran"}));
  then({});
  EXPECT_FALSE(rt().eval("HLP_LOTME(1, NIL, 22, 'E001', @G, @N)").logical());
  ASSERT_FALSE(screens_.empty());
  const std::vector<std::string> rows = rows_of(screens_.front(), "E001");
  const std::vector<std::string> expected = {
      "D1 E001 Cablu 50.000 3.00", "D1 E001 Cablu 5.000 4.00",  "D1 E001 Cablu 5.000 0.00",
      "D1 E001 Cablu 5.000 -1.00", "D1 E001 Cablu 2.000 1.00",  "D1 E001 Cablu -1.000 2.00",
      "D1 E001 Cablu -3.000 2.00"};
  EXPECT_EQ(rows, expected) << screens_.front();
}

struct GroupCase {
  const char* article;
  std::vector<std::string> rows;
};

// B001 has no equivalence code: its own lots alone, those with stock of
// validated receipts.  A001 brings A002, whatever their stock type.
TEST_F(LotmEchTest, AnArticleListsItsGroupsLotsWithStockOfValidatedReceipts) {
  const GroupCase cases[] = {
      {"B001", {"D1 B001 Bec 60W 2.000 9.00"}},
      {"A001",
       {"D1 A001 Surub M6 6.000 2.00", "D1 A002 Piulita M6 4.000 1.60", "D2 A001 Surub M6 3.000 2.20"}},
  };
  for (const GroupCase& c : cases) {
    rt().assign("X_ART", Value(c.article));
    then({});
    EXPECT_FALSE(rt().eval("HLP_LOTME(1, NIL, 22, X_ART, @G, @N)").logical());
    ASSERT_FALSE(screens_.empty());
    const std::string s = screens_.front();
    EXPECT_NE(s.find(std::string("Coduri echivalenta/Articole echivalente cu ") + c.article), std::string::npos) << s;
    std::vector<std::string> rows;
    for (const char* code : {"A001", "A002", "B001"})
      for (const std::string& r : rows_of(s, code)) rows.push_back(r);
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> expected = c.rows;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rows, expected) << c.article << "\n" << s;
  }
}

struct EnterCase {
  const char* call;
  std::vector<int> typed;
};

// Outside an issue line the article is typed without Enter, or nothing
// when the last argument is false; location and receipt come back.
TEST_F(LotmEchTest, EnterGivesTheLotAndTypesTheArticleUnlessToldNot) {
  const EnterCase cases[] = {
      {"HLP_LOTME(1, NIL, 22, 'A001', @G, @N)", keys_of("A002", false)},
      {"HLP_LOTME(1, NIL, 22, 'A001', @G, @N, .F.)", {}},
  };
  for (const EnterCase& c : cases) {
    rt().assign("G", Value(""));
    rt().assign("N", Value(""));
    then({"Down", "Enter"});
    EXPECT_TRUE(rt().eval(c.call).logical()) << c.call;
    EXPECT_EQ(typed(), c.typed) << c.call;
    EXPECT_EQ(rt().var("G")->deref().str(), "D1  ") << c.call;
    EXPECT_EQ(rt().var("N")->deref().str(), "000003") << c.call;
  }
}

// From the issue line's location field: the list starts on the line's
// location and article, and Enter types the location chosen with Enter.
TEST_F(LotmEchTest, FromAnIssueLineTheListStartsOnItsLotAndTypesTheLocation) {
  rt().make_public("FACR_GEST");
  rt().make_public("FACR_CODMAT");
  rt().assign("FACR_GEST", Value("D2  "));
  rt().assign("FACR_CODMAT", Value("A001           "));
  const Value f1 = native_block([](xb::Runtime& r, std::span<Value>) {
    return r.eval("HLP_LOTME(1, NIL, 22, FACR_CODMAT, @G, @N)");
  });
  const Value field = GETNEW(1, 12, variable_block("FACR_GEST"), "GETN_GEST", "", {}, {}, "", f1);
  Window w = H_NEWGETWINDOW("", 5, 10, 12, 60, Value("Linie"), {}, Value::array({field}));
  // Up from D2/A001 is D1/A002 in the list's order.
  then({"F1", "Up", "Enter"});
  (void)H_POPUPWINDOW(w);
  EXPECT_EQ(rt().var("G")->deref().str(), "D1  ") << seen_;
  EXPECT_EQ(rt().var("N")->deref().str(), "000003") << seen_;
  EXPECT_EQ(xb::text::rtrim(rt().var("FACR_GEST")->deref().str()), "D1") << seen_;
}

struct StationCase {
  const char* station;  // STATION (nullptr: unset)
  const char* suffix;   // in the work files' names
};

// The files carry the station code's letters and digits in upper case, and
// are gone once the list closes.
TEST_F(LotmEchTest, TheWorkFilesLiveOnlyWhileTheListIsShown) {
  const char* before = std::getenv("STATION");
  const std::string kept = before ? before : "";
  const StationCase cases[] = {{nullptr, ""}, {"ST07", "07"}, {"x/", "X"}, {"..", ""}};
  for (const StationCase& c : cases) {
    if (c.station) ::setenv("STATION", c.station, 1);
    else ::unsetenv("STATION");
    EXPECT_EQ(lotm_regs::work_file_station(), c.suffix);
    std::vector<bool> during;
    on_idle_ = [&] {
      if (during.empty()) during = work_files_exist(c.suffix);
    };
    then({});
    EXPECT_FALSE(rt().eval("HLP_LOTME(1, NIL, 22, 'A001', @G, @N)").logical());
    on_idle_ = nullptr;
    EXPECT_EQ(during, (std::vector<bool>{true, true, true})) << c.suffix;
    EXPECT_EQ(work_files_exist(c.suffix), (std::vector<bool>{false, false, false})) << c.suffix;
    EXPECT_EQ(areas().area_of("cech"), 0);
  }
  if (before) ::setenv("STATION", kept.c_str(), 1);
  else ::unsetenv("STATION");
}

}  // namespace
}  // namespace vd::lotmtest
