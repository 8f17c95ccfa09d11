// TRA_NOMM: an article recoded through the whole database, merged into an
// article that already exists or renamed, and the pairs it refuses.
#include "tests/vdremu/corrections/corrections_fixture.h"

namespace vd::cortest {
namespace {

// Where the article codes live after a recode of A1.
std::vector<std::string> codes_left(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& [layout, field] : std::vector<std::pair<const schema::TableLayout*, const char*>>{
           {&schema::nomm(), "COD"}, {&schema::lotm(), "CODMAT"}, {&schema::facr(), "CODMAT"},
           {&schema::lotf0(), "CODMAT"}, {&schema::furn(), "MARFA"}, {&schema::clie(), "MARFA"}})
    for (const std::string& code : live(dir, *layout, {field})) out.push_back(layout->file + ":" + code);
  return out;
}

TEST_F(CorrectionsTest, ARecodeIntoAnExistingArticleMergesAndLeavesNoOldCode) {
  std::string why;
  ASSERT_TRUE(vdremu::TRA_NOMM_RECODE("A1", "A2", &why)) << why;
  EXPECT_EQ(codes_left(dir_), (std::vector<std::string>{"NOMM:A2", "LOTM:A2", "LOTM:A2", "FACR:A2", "LOTF:A2",
                                                       "FURN:A2", "FURN:A2", "CLIE:A2"}));
  // F1 had both articles: its relation of the old one goes, F2's is recoded.
  EXPECT_EQ(live(dir_, schema::furn(), {"FURN", "MARFA"}), (std::vector<std::string>{"F1|A2", "F2|A2"}));
  EXPECT_EQ(live(dir_, schema::nomm(), {"COD", "DENUM"}), (std::vector<std::string>{"A2|Surub nou"}));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "JURNAL/JURMARFA.JUR"));
  EXPECT_EQ(log_phases("Traducere Cod articol"), "O>");
}

TEST_F(CorrectionsTest, ARecodeToAFreeCodeRenamesTheArticle) {
  ASSERT_TRUE(vdremu::TRA_NOMM_RECODE("A1", "B7"));
  EXPECT_EQ(live(dir_, schema::nomm(), {"COD", "DENUM"}), (std::vector<std::string>{"B7|Surub vechi", "A2|Surub nou"}));
  EXPECT_EQ(live(dir_, schema::facr(), {"CODMAT"}), std::vector<std::string>{"B7"});
  EXPECT_EQ(live(dir_, schema::clie(), {"CLIE", "MARFA"}), std::vector<std::string>{"C1|B7"});
  EXPECT_EQ(live(dir_, schema::furn(), {"FURN", "MARFA"}), (std::vector<std::string>{"F1|B7", "F1|A2", "F2|B7"}));
}

TEST_F(CorrectionsTest, RefusedPairsChangeNothing) {
  const std::vector<std::string> before = dump(dir_, schema::lotm());
  const struct {
    const char *old_code, *new_code, *why;
  } cases[] = {{"ZZ", "A2", "Articol INEXISTENT !"},
               {"A1", "", "Codul nou nu este completat !"},
               {"A1", "A1", "Codurile sint aceleasi !"}};
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(vdremu::TRA_NOMM_RECODE(c.old_code, c.new_code, &why)) << c.old_code;
    EXPECT_EQ(why, c.why) << c.old_code << "->" << c.new_code;
  }
  EXPECT_EQ(dump(dir_, schema::lotm()), before);
}

class SharedReceiptTest : public CorrectionsTest {
 protected:
  void SetUp() override {
    Db d = two_articles();
    d.lotm.push_back(lot("000001", "A2", "01", 3, "G1"));
    SetUpWith(d);
  }
};

TEST_F(SharedReceiptTest, BothCodesInOneReceiptAndUnitAreRefused) {
  const std::vector<std::string> before = dump(dir_, schema::lotm());
  std::string why;
  EXPECT_FALSE(vdremu::TRA_NOMM_RECODE("A1", "A2", &why));
  EXPECT_EQ(why, "Cele 2 coduri exista in aceeasi receptie si gestiune !");
  EXPECT_EQ(dump(dir_, schema::lotm()), before);
}

// The form: the two codes, the articles side by side, "Sigur ?", the
// window saying they differ answered "DA"; then Esc leaves the form.
TEST_F(CorrectionsTest, TheFormRecodesAfterBothConfirmations) {
  run("TRA_NOMM()", "\"A1\" Enter \"A2\" Enter", {"\"D\"", "Left Enter", "Esc"});
  EXPECT_NE(seen_.find("MODIFICARI CODURI NOMENCLATOR ARTICOLE"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("  difera !  "), std::string::npos) << seen_;
  EXPECT_EQ(live(dir_, schema::facr(), {"CODMAT"}), std::vector<std::string>{"A2"}) << seen_;
  EXPECT_EQ(live(dir_, schema::nomm(), {"COD"}), std::vector<std::string>{"A2"});
}

// "Sigur ?" is asked with the form still there: the two codes and the
// articles compared, each line marked "=" or "#".
TEST_F(CorrectionsTest, TheQuestionKeepsTheCodesAndTheComparison) {
  seen_.clear();
  keys("\"A1\" Enter \"A2\" Enter");
  then({"\"N\"", "Esc"});
  EXPECT_FALSE(rt().eval("TRA_NOMM()").logical());
  std::string asking;
  for (size_t at = 0; at < seen_.size() && asking.empty();) {
    const std::string one = seen_.substr(at, 25 * 81);
    if (one.find("Sigur ?") != std::string::npos) asking = one;
    at += one.size();
  }
  ASSERT_FALSE(asking.empty()) << seen_;
  for (const char* shown : {"MODIFICARI CODURI NOMENCLATOR ARTICOLE", "   V E C H I         N O U",
                            "  A1               A2      ", "  Denumire    Surub vechi             # Surub nou ",
                            "  Pret lei    0.000                   = 0.000 "})
    EXPECT_NE(asking.find(shown), std::string::npos) << shown << "\n" << asking;
  EXPECT_EQ(live(dir_, schema::nomm(), {"COD"}), (std::vector<std::string>{"A1", "A2"})) << "N keeps both";
}

class KeyedCardsTest : public CorrectionsTest {
 protected:
  void SetUp() override {
    Db d = two_articles();
    d.keyed_cards = true;
    d.lotf = {{{"CHEIE", Value("01A1")}, {"GEST", Value("01")}, {"CODMAT", Value("A1")}}};
    SetUpWith(d);
  }
};

// Keyed stock cards hold the article in their key: the recode empties them
// after asking, and " Abandon " leaves everything as it was.
TEST_F(KeyedCardsTest, TheCardsAreEmptiedOnlyWhenTheUserGoesOn) {
  seen_.clear();
  then({"Right Enter"});
  EXPECT_FALSE(rt().eval("TRA_NOMM()").logical());
  EXPECT_NE(seen_.find("Continutul fisierului Fise de magazie va fi sters !"), std::string::npos) << seen_;
  EXPECT_EQ(live(dir_, schema::lotf1(), {"CODMAT"}), std::vector<std::string>{"A1"});

  run("TRA_NOMM()", "", {"Enter", "\"A1\" Enter \"A2\" Enter", "\"D\"", "Left Enter", "Esc"});
  EXPECT_EQ(live(dir_, schema::lotf1(), {"CODMAT"}), std::vector<std::string>{});
  EXPECT_EQ(live(dir_, schema::facr(), {"CODMAT"}), std::vector<std::string>{"A2"}) << seen_;
}

}  // namespace
}  // namespace vd::cortest
