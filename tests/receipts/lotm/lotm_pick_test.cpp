// The issue lines' lot picker: lots of receipts not validated and stock
// types beginning with "C" kept out, the availability mark "*" (its
// default and XF_FILTLOT2), what Enter gives back and types, Esc keeping
// the caller's lot, and the help on the mark.
#include <gtest/gtest.h>

#include "receipts/lotm/lotm_regs.h"
#include "tests/receipts/lotm/lotm_regs_fixture.h"

namespace vd::lotmtest {
namespace {

class LotmPickTest : public LotmRegsTest {
 protected:
  void SetUp() override {
    LotmRegsTest::SetUp();
    ASSERT_TRUE(open({"lotm", "nomm", "tran"}));
    rt().make_public("XF_FILTLOT2");
    rt().make_public("G");
    rt().make_public("N");
  }

  std::string var(const char* name) {
    const Value* v = rt().var(name);
    return v && v->deref().is_string() ? v->deref().str() : "<none>";
  }
};

struct ListCase {
  const char* article;
  const char* filter;  // XF_FILTLOT2 ("" the default)
  std::vector<const char*> shown, hidden;  // location + receipt as a row shows them
};

TEST_F(LotmPickTest, OnlyAvailableLotsOfValidatedReceiptsAndNonCTypesAreListed) {
  const ListCase cases[] = {
      // 000001/A002 has nothing left; 000002 is not validated; 000003/A002
      // is of stock type "CO".
      {"A00", "", {"D1   000001", "D2   000003"}, {"000002", "D1   000003", "B001"}},
      {"A00", "lotm->STOCI>=5", {"D1   000001"}, {"D2   000003", "000002"}},
      // B001 at D2 has no stock left; 000009 has no receipt.
      {"B001           ", "", {"D1   000003"}, {"D2   000003", "000009"}},
  };
  for (const ListCase& c : cases) {
    rt().assign("XF_FILTLOT2", Value(c.filter));
    rt().assign("X_ART", Value(c.article));
    then({});
    EXPECT_FALSE(rt().eval("HLP_LOTMF(2, 1, 20, X_ART, @G, @N, '')").logical());
    ASSERT_FALSE(screens_.empty());
    const std::string s = screens_.front();
    for (const char* row : c.shown) EXPECT_NE(s.find(row), std::string::npos) << c.article << " " << row << "\n" << s;
    for (const char* row : c.hidden) EXPECT_EQ(s.find(row), std::string::npos) << c.article << " " << row << "\n" << s;
  }
}

struct ColumnCase {
  const char* article;
  const char* options;
  std::vector<const char*> present, absent;
};

TEST_F(LotmPickTest, TheColumnsFollowTheCodeGivenAndTheOptions) {
  const ColumnCase cases[] = {
      {"A00", "", {"  Cod articol  ", "Gest", "Nr.rec", "D", "     Stoc   ", "Pret livrare", "  Observatii   "},
       {"Data exp", "Pret vanzare"}},
      {"A00", "mV", {"Pret vanzare", "2.38"}, {"Pret livrare"}},
      {"A001           ", "", {"Data exp", "Pret livrare"}, {"  Cod articol  "}},
  };
  for (const ColumnCase& c : cases) {
    rt().assign("X_ART", Value(c.article));
    rt().assign("X_OPT", Value(c.options));
    then({});
    EXPECT_FALSE(rt().eval("HLP_LOTMF(2, 1, 20, X_ART, @G, @N, X_OPT)").logical());
    const std::string s = screens_.front();
    for (const char* h : c.present) EXPECT_NE(s.find(h), std::string::npos) << c.article << c.options << " " << h << "\n" << s;
    for (const char* h : c.absent) EXPECT_EQ(s.find(h), std::string::npos) << c.article << c.options << " " << h << "\n" << s;
  }
}

struct EnterCase {
  const char* article;
  std::vector<std::string> keys;
  const char *gest, *nrtran, *typed;
};

// A part of a code types the article back; a full code the location.
TEST_F(LotmPickTest, EnterGivesLocationAndReceiptAndTypesIntoTheField) {
  const EnterCase cases[] = {
      {"A00", {"Enter"}, "D1  ", "000001", "A001"},
      {"A00", {"Down", "Enter"}, "D2  ", "000003", "A001"},
      {"A001           ", {"Down", "Enter"}, "D2  ", "000003", "D2"},
  };
  for (const EnterCase& c : cases) {
    rt().assign("G", Value(""));
    rt().assign("N", Value(""));
    rt().assign("X_ART", Value(c.article));
    then({c.keys});
    EXPECT_TRUE(rt().eval("HLP_LOTMF(2, 1, 20, X_ART, @G, @N, '')").logical()) << c.article << c.keys.size();
    EXPECT_EQ(var("G"), c.gest) << c.article << c.keys.size();
    EXPECT_EQ(var("N"), c.nrtran) << c.article << c.keys.size();
    EXPECT_EQ(typed(), keys_of(c.typed, true)) << c.article << c.keys.size();
  }
}

TEST_F(LotmPickTest, EscLeavesTheCallersLotAndNothingTyped) {
  dbf::Table* t = table("lotm");
  ASSERT_TRUE(t->set_order(2).ok() && t->go_bottom().ok());
  const uint32_t here = t->recno();
  rt().assign("G", Value("keep"));
  then({"Down", "Esc"});
  EXPECT_FALSE(rt().eval("HLP_LOTMF(2, 1, 20, 'A00', @G, @N, '')").logical());
  EXPECT_EQ(t->recno(), here);
  EXPECT_EQ(t->order(), 2);
  EXPECT_EQ(var("G"), "keep");
  EXPECT_EQ(typed(), std::vector<int>{});
}

// Alt V views the lot through OP_LOTM, or says it is not available.
TEST_F(LotmPickTest, AltVViewsTheLotByName) {
  const xb::NativeFn real_op = rt().registry().find("OP_LOTM");
  rt().registry().add("OP_LOTM", nullptr);  // as where the lot operations are missing
  then({"Down", "Alt-V", "Esc"});
  EXPECT_FALSE(rt().eval("HLP_LOTMF(2, 1, 20, 'A00', @G, @N, '')").logical());
  EXPECT_NE(seen_.find("Functia OP_LOTM nu este disponibila !"), std::string::npos) << seen_;
  rt().registry().add("OP_LOTM", real_op);
  // The chart of accounts the lot's tables need, attached from the
  // accounting product's database as the program attaches it at start.
  then({});
  ASSERT_TRUE(rt().eval("X_MAPW('C', 'vPLAX', {'cont'}, 'd')").logical());
  then({"Down", "Alt-V", "Esc"});
  EXPECT_FALSE(rt().eval("HLP_LOTMF(2, 1, 20, 'A00', @G, @N, '')").logical());
  for (const char* text : {"VIZUALIZARE LOT DE INTRARE/STOC", "Gestiunea: D2", "Nr.recep: 000003"})
    EXPECT_NE(seen_.find(text), std::string::npos) << text << "\n" << seen_;
}

// F1 on the mark's filter explains it, as X_HLOTDISP does anywhere.
TEST_F(LotmPickTest, TheMarkIsExplained) {
  then({"Ctrl-Right Ctrl-Right Ctrl-Right", "F1", "Esc", "Esc"});
  EXPECT_FALSE(rt().eval("HLP_LOTMF(2, 1, 20, 'A00', @G, @N, '')").logical());
  EXPECT_NE(seen_.find("LOTURI DISPONIBILE PENTRU VINZARE"), std::string::npos) << seen_;
  then({});
  EXPECT_TRUE(rt().eval("X_HLOTDISP(3, 5)").logical());
  for (const char* line : {"LOTURI DISPONIBILE PENTRU VINZARE", "Loturile disponibile pentru vinzare sint:",
                           "   - loturile care au stoc > 0", "   - loturile din rapoarte de productie/servicii",
                           "     in care stocul initial = 0", "Aceste loturi sint marcate cu: * "})
    EXPECT_NE(seen_.find(line), std::string::npos) << line << "\n" << seen_;
}

}  // namespace
}  // namespace vd::lotmtest
