// The partner-card browse on the virtual console: the extraction dialog
// reached from the menu, the screen chosen after it, the menus of each
// screen, the row view and the emptying question.
#include "framework/data/hlog.h"
#include "tests/cards/facf/facf_fixture.h"

namespace vd::facftest {
namespace {

using Keys = std::vector<std::string>;

// Down keys from the first item of "Extragere" (the separator and the
// heading are stepped over as one).
std::string downs(int n) {
  std::string k;
  for (int i = 0; i < n; ++i) k += (k.empty() ? "" : " ") + std::string("Down");
  return k;
}
const std::string kConfirm = "Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter";
// The typical extraction reached with n Downs, confirmed as proposed.
Keys typical(int n) { return {"Right Right Enter", downs(n), "Enter", kConfirm}; }

Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class FacfBrowse : public FacfTest {
 protected:
  void SetUp() override {
    FacfTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(documents({{"MVF", "000001", day(2025, 3, 3), "F", "1001", 100},
                                       {"MVF", "000002", day(2025, 3, 4), "F", "1002", 990, "EUR", 200}},
                                      {}));
  }
  // The screen after the keys, before the Esc that leaves.
  std::string after(const Keys& keys) {
    run(keys, "OP_FACF()");
    for (auto it = screens_.rbegin(); it != screens_.rend(); ++it)
      if (it->find("Fise clienti [") != std::string::npos) return *it;
    return "";
  }
};

// Each typical extraction opens the browse on the screen its currency kind
// gives, showing only the rows of that screen.
TEST_F(FacfBrowse, TypicalExtractionsOpenOnTheScreenOfTheirCurrencyKind) {
  struct Case {
    int downs;
    const char *title, *shown, *hidden;
  };
  const Case cases[] = {
      {4, "Fise clienti [2. Clienti in lei]", "F-1001", "F-1002"},
      {8, "Fise clienti [3. Clienti in valuta]", "F-1002", "F-1001"},
      {10, "Fise clienti [1. Clienti in lei si valuta]", "F-1002", nullptr},
  };
  for (const Case& c : cases) {
    const std::string s = after(typical(c.downs));
    EXPECT_NE(s.find(c.title), std::string::npos) << c.downs << "\n" << s;
    EXPECT_NE(s.find(c.shown), std::string::npos) << c.downs << "\n" << s;
    if (c.hidden) {
      EXPECT_EQ(s.find(c.hidden), std::string::npos) << c.downs << "\n" << s;
    }
  }
}

// The VAT screen and the VAT listings need the last level F.
TEST_F(FacfBrowse, VatScreenAndListingsOnlyWithInvoiceLevelLast) {
  (void)after(typical(10) + Keys{"Enter"});  // "A  F", then the screens offered
  EXPECT_TRUE(seen("4. Clienti - date TVA"));
  (void)after(Keys{"Right Right Right Right Enter"});  // "Listare", past "Operatii"
  EXPECT_TRUE(seen("Fise TVA la incasare"));
  EXPECT_TRUE(seen("Balanta incasari restante"));
  (void)after(typical(4) + Keys{"Enter"});  // "E" alone
  EXPECT_FALSE(seen("4. Clienti - date TVA"));
  (void)after(Keys{"Right Right Right Enter"});
  EXPECT_TRUE(seen("Balanta clienti"));
  EXPECT_TRUE(seen("Penalitati de intirziere"));
  EXPECT_FALSE(seen("Fise TVA la incasare"));
}

// On an empty table the repeat, the criteria view and the row view do
// nothing; the dialog refuses criteria without a level.
TEST_F(FacfBrowse, EmptyTableAndRefusedCriteria) {
  (void)after(Keys{"Right Right Enter", "Down Down", "Enter"});  // repeat
  EXPECT_FALSE(seen("EXTRAGERE"));
  (void)after(Keys{"Right Enter"});  // the row view
  EXPECT_FALSE(seen("VIZUALIZARE"));
  (void)after(Keys{"Right Right Enter", "Down", "Enter", kConfirm});  // a new extraction, no level
  EXPECT_TRUE(seen("Nici un criteriu de grupare !"));
}

// Esc pressed while the extraction runs abandons it and leaves the cards
// empty.
TEST_F(FacfBrowse, EscDuringTheExtractionEmptiesTheCards) {
  (void)after(typical(4));
  ASSERT_TRUE(seen("F-1001"));
  (void)after(Keys{"Right Right Enter", downs(4), "Enter", kConfirm + " Esc"});
  EXPECT_TRUE(seen("ESC apasat => Abandon"));
  run({"Esc", "\"N\" Enter"}, "OP_FACF()");
  EXPECT_FALSE(seen("F-1001"));
}

// "Vizualizare criterii" shows what the last extraction kept, read-only;
// "Repeta extragerea precedenta" starts from it.
TEST_F(FacfBrowse, StoredCriteriaShownAndRepeated) {
  (void)after(typical(10));  // "- TVA la incasare": levels A, -, -, F
  (void)after(Keys{"Right Right Enter", "Enter"});
  EXPECT_TRUE(seen("Tastati orice pentru continuare"));
  EXPECT_TRUE(seen("Nivelul 1.: A-pe conturi"));
  EXPECT_TRUE(seen("Nivelul 4.: F-pe facturi"));
  (void)after(Keys{"Right Right Enter", "Down Down", "Enter"});
  EXPECT_TRUE(seen("EXTRAGERE"));
  EXPECT_TRUE(seen("Nivelul 4.: F-pe facturi"));
  EXPECT_TRUE(seen("Perioada       : 01/03/2025- 31/03/2025"));
}

// The extraction dialog reached by name: a typical extraction proposed and
// run as it comes; on the supplier side "R" repeats what the table holds.
TEST_F(FacfBrowse, TheExtractionDialogByName) {
  Rec r{"000001", day(2025, 3, 4), "1002", 1000};
  ASSERT_NO_FATAL_FAILURE(documents({{"MVF", "000001", day(2025, 3, 3), "F", "1001", 100}}, {}, {r}));
  open(facf::Side::kClient);
  run({kConfirm}, "FACF_EXTRAGE('N', 'L', 'B')");
  EXPECT_TRUE(seen("Tip moneda: L"));
  EXPECT_TRUE(seen("Nivelul 1.: A-pe conturi"));
  EXPECT_TRUE(seen("Nivelul 3.: E-pe denumire"));
  const std::vector<std::string> client = rows(facf::Side::kClient);
  ASSERT_EQ(client.size(), 3u);
  EXPECT_NE(client[1].find("ALFA COM SRL"), std::string::npos) << client[1];
  EXPECT_EQ(rt().eval("FACF_SELECTIE()").str(), "01/03/25-31/03/25 si F.Lei");

  ASSERT_EQ(extract(facf::Side::kSupplier, march("D")), facf::ExtractResult::kDone);
  const std::vector<std::string> before = rows(facf::Side::kSupplier);
  ASSERT_FALSE(before.empty());
  run({kConfirm + " Enter"}, "FURF_EXTRAGE('R')");  // one field more: the supplier kind
  EXPECT_TRUE(seen("Nivelul 1.: D-pe cod partener"));
  EXPECT_EQ(rows(facf::Side::kSupplier), before) << last();
}

// A level chosen from its F1 list fills the field and the cursor goes to
// the next level only: each of the four levels can be set from the list,
// and the fourth one stays open for a change before the dialog is confirmed.
TEST_F(FacfBrowse, LevelsChosenFromTheirListStepOneFieldEach) {
  open(facf::Side::kClient);
  H_LOGSTATE(true);  // the log is on, as a program's start leaves it
  const std::string to_levels = "Enter Enter Enter Enter Enter Enter Enter Enter Enter";
  run({to_levels, "F1", "d", "F1", "a", "Enter", "F1", "f", "Enter"}, "FACF_EXTRAGE('N', ' ', ' ')");
  std::string set;
  for (const std::string& s : screens_)
    if (s.find("Nivelul 4.: F-pe facturi") != std::string::npos) {
      set = s;
      break;
    }
  ASSERT_FALSE(set.empty()) << seen_;
  for (const char* part : {"Nivelul 1.: D-pe cod partener", "Nivelul 2.: A-pe conturi", "Nivelul 3.:  "})
    EXPECT_NE(set.find(part), std::string::npos) << part << "\n" << set;
  EXPECT_EQ(set.find("Asteptati"), std::string::npos) << "the extraction waited for the last Enter\n" << set;
  // The extraction that the last Enter ran is an operation "O" in the log, completed.
  H_LOGCLOSE();
  std::unique_ptr<dbf::Table> log;
  ASSERT_TRUE(dbf::Table::open(dir_ + "HLOG.DBF", {false, true}, &log).ok());
  std::string entry;
  for (dbf::Status st = log->go_top(); st.ok() && !log->eof(); st = log->skip(1)) {
    Value op, phase, what;
    (void)log->get("SD01", &op), (void)log->get("SD02", &phase), (void)log->get("SD03", &what);
    if (what.is_string() && xb::text::trim(what.str()) == "Extragere fise clienti") entry = op.str() + phase.str();
  }
  EXPECT_EQ(entry, "O>");
}

// The row view pages through the browse; PgDn on the last row closes it.
TEST_F(FacfBrowse, RowViewPagesThroughTheCards) {
  (void)after(typical(4));
  run({"Right Enter", "PgDn", "PgDn", "PgDn"}, "OP_FACF()");
  // Waits: the bar, the opening row, the invoice, the closing row, then the
  // browse again once PgDn found no row after the last.
  ASSERT_GE(screens_.size(), 5u);
  EXPECT_NE(screens_[3].find("VIZUALIZARE SOLD"), std::string::npos) << screens_[3];
  EXPECT_EQ(screens_[4].find("VIZUALIZARE"), std::string::npos) << screens_[4];
  EXPECT_TRUE(seen("VIZUALIZARE SOLD"));
  EXPECT_TRUE(seen("FURNIZOR: F-1001   -> ALFA COM SRL"));
  EXPECT_TRUE(seen("FACTURA : Jur: MVF   Nr.: 000001-  Data: 03/03/2025"));
  EXPECT_TRUE(seen("TOT.FACT: 100.00 lei"));
  EXPECT_TRUE(seen("VIZUALIZARE FACTURA"));  // PgDn moved to the invoice row
}

// Leaving asks whether to empty the cards: "N" keeps them for the next
// opening, "D" empties them.
TEST_F(FacfBrowse, LeavingAsksWhetherToEmptyTheCards) {
  (void)after(typical(4) + Keys{"Esc", "\"N\" Enter"});
  run({"Esc", "\"N\" Enter"}, "OP_FACF()");
  EXPECT_TRUE(seen("F-1001"));
  run({"Esc", "\"D\" Enter"}, "OP_FACF()");
  run({"Esc", "\"N\" Enter"}, "OP_FACF()");
  EXPECT_FALSE(seen("F-1001"));
}

}  // namespace
}  // namespace vd::facftest
