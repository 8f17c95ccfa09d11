// The receipt lookups: existence by number, the origin names, the unpaid
// parts of a partner (the summary for scripts and the F2 list) and the
// receipt pick lists of the payments.
#include <filesystem>

#include "framework/data/netlib.h"
#include "platform/console/keys.h"
#include "receipts/tranl/tran_lookup.h"
#include "reference/rates/legal.h"
#include "tests/receipts/tran/tran_test_base.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"

namespace vd::trantest {
namespace {

struct Row {
  const char* number;
  xb::Date date;
  const char* kind;
  const char* supplier;
  double val, valrev, pla;
  const char* list;
  const char* state;
  xb::Date due;
};

vdinit::Record record(const Row& r) {
  return {{"NRJUR", Value("MRF")},         {"NRTRAN", Value(r.number)},       {"TIPDCM", Value("NIRC ")},
          {"MODEL", Value("A")},           {"DATAINT", Value(r.date)},        {"TIPFURN", Value(r.kind)},
          {"FURNIZOR", Value(r.supplier)}, {"NRDOC", Value(std::string("F") + r.number)},
          {"DATADOC", Value(r.date)},      {"FDSCAD", Value(r.due)},          {"VAL", Value::num(r.val, 2)},
          {"VALREV", Value::num(r.valrev, 2)}, {"PLA", Value::num(r.pla, 2)}, {"CODL", Value(r.list)},
          {"STARE", Value(r.state)},       {"NB_UPD", Value::num(4)}};
}

class TranLookupTest : public TranTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(TranTest::SetUp());
    const xb::Date none{};
    // Partner F-1003 (the application date is 2026-03-15): L1 settled
    // (100 + 5 revaluation paid 105), L2 5.00 open and 10 days overdue, L3
    // not validated, L4 not payable, L6 80.00 open without a due date.
    // L5 is another supplier's whose customs document belongs to 1003.
    append_receipts({record({"L00001", day(2026, 3, 1), "F", "1003", 100, 5, 105, "F", "V  ", day(2026, 3, 10)}),
                     record({"L00002", day(2026, 3, 2), "F", "1003", 100, 5, 100, "F", "V  ", day(2026, 3, 5)}),
                     record({"L00003", day(2026, 3, 3), "F", "1003", 200, 0, 0, "F", "   ", none}),
                     record({"L00004", day(2026, 3, 4), "F", "1003", 300, 0, 0, "", "V  ", none}),
                     record({"L00005", day(2026, 3, 5), "F", "9002", 50, 0, 0, "F", "V  ", day(2026, 3, 1)}),
                     record({"L00006", day(2026, 3, 6), "F", "1003", 80, 0, 0, "F", "V  ", none}),
                     // F-9003: an open one, three settled, an open one.
                     record({"M00001", day(2026, 2, 1), "F", "9003", 70, 0, 0, "F", "V  ", none}),
                     record({"M00002", day(2026, 2, 2), "F", "9003", 10, 0, 10, "F", "V  ", none}),
                     record({"M00003", day(2026, 2, 3), "F", "9003", 10, 0, 10, "F", "V  ", none}),
                     record({"M00004", day(2026, 2, 4), "F", "9003", 10, 0, 10, "F", "V  ", none}),
                     record({"M00005", day(2026, 2, 5), "F", "9003", 10, 0, 0, "F", "V  ", none}),
                     // VAT on payment, 15.00 of its VAT not yet due.
                     record({"L00007", day(2026, 3, 7), "F", "9005", 0, 0, 0, "F", "V  ", none})});
    poke("L00007", "OPTVA", Value("Iz"));
    poke("L00007", "TVA", Value::num(19, 2));
    poke("L00007", "TVAP", Value::num(4, 2));
    poke("L00005", "FURVAMA", Value("1003"));
    poke("L00005", "VALVAMA", Value::num(40, 2));
    poke("L00005", "PLAVAMA", Value::num(10, 2));
    poke("L00005", "NRVAMA", Value("DVAMA1"));
    poke("L00005", "DATAVAMA", Value(day(2026, 3, 5)));
    poke("L00005", "VDSCAD", Value(day(2026, 3, 20)));
  }

  void set_limit(int n) {
    append_shared(schema::cf(), "", {{{"COD", Value("NRFAC_PLA_F2")}, {"TIP", Value("C")},
                                      {"VALOARE", Value::num(n, 4)}}});
  }

  std::string screen() const {
    std::string out;
    for (int r = 0; r < con::console().screen().rows(); ++r) out += con::console().screen().row_text(r) + "\n";
    return out;
  }

  // Each wait keeps the screen and gives the next keys (Esc once they run
  // out, a bounded number of times).
  void then(std::vector<std::string> more) {
    screens_.clear();
    auto pending = std::make_shared<std::vector<std::string>>(std::move(more));
    auto idles = std::make_shared<int>(0);
    vb_->set_idle_hook([this, pending, idles](con::VirtualBackend& vb) {
      screens_.push_back(screen());
      std::string next = pending->empty() ? "Esc" : pending->front();
      if (!pending->empty()) pending->erase(pending->begin());
      if (++*idles < 20) vb.push_script(next);
    });
  }

  // The keys a pick list typed back for its caller.
  std::vector<int> typed() {
    vb_->set_idle_hook(nullptr);
    std::vector<int> out;
    for (int k; (k = H_INKEY(std::nullopt)) != 0;) out.push_back(k);
    return out;
  }

  std::string text_of_current() {
    dbf::Table* t = tran_table();
    Value v;
    return t && !t->eof() && t->get("NRTRAN", &v).ok() && v.is_string() ? v.str() : "-";
  }

  std::vector<std::string> screens_;
};

TEST_F(TranLookupTest, ExistenceByNumberAndByJournalKeepsThePositionAndGivesTheCounter) {
  struct Case {
    const char* expr;
    bool found;
    bool soft;
    const char* left_on;  // the receipt current afterwards
  } cases[] = {
      {"VF_TRAN('L00002', @N, @U)", true, false, "L00002"},
      {"VF_TRAN('L0000', @N, @U)", true, false, "L00001"},  // a prefix finds the first
      {"VF_TRAN('L00009', @N, @U)", false, false, "M00003"},  // not found: put back
      {"VF_TRAN('L00009', @N, @U)", false, true, "M00001"},   // soft: the next one
      {"VF_TRAN5('MRF  L00006', @N, @U)", true, false, "L00006"},
      {"VF_TRAN5('MRX  L00006', @N, @U)", false, false, "M00003"},
  };
  rt().make_public("N");
  rt().make_public("U");
  for (const Case& c : cases) {
    ASSERT_TRUE(stand_on("M00003"));
    rt().settings().softseek = c.soft;
    set("U", Value::num(-1));
    EXPECT_EQ(eval(c.expr).logical(), c.found) << c.expr;
    rt().settings().softseek = false;
    EXPECT_EQ(text_of_current(), c.left_on) << c.expr;
    EXPECT_EQ(num("U"), c.found || c.soft ? 4 : 0) << c.expr;
    EXPECT_EQ(tran_table()->order(), 1) << c.expr;
  }
}

TEST_F(TranLookupTest, OriginNames) {
  for (auto [origin, name] : std::vector<std::pair<const char*, const char*>>{
           {"I", "IMPORT      "}, {"C", "INTERN      "}, {"P", "PRODUCTIE   "}, {"S", "SERVICI     "},
           {"X", "            "}, {"", "            "}})
    EXPECT_EQ(eval(std::string("TRAN_PROV('") + origin + "')").str(), name) << origin;
}

TEST_F(TranLookupTest, UnpaidSummaryOfAPartner) {
  struct Case {
    const char* partner;
    int limit;  // NRFAC_PLA_F2, -1 undefined
    double total, due;
    int days;
  } cases[] = {
      // 5 (L2, due 03-05) + 30 customs of L5 (due 03-20) + 80 (L6, no due)
      {"F1003", -1, 115, 5, 10},
      {"F-1003", -1, 115, 5, 10},
      {"F9002", -1, 50, 50, 14},  // its own part only, not 1003's customs
      {"F9003", -1, 80, 0, 0},
      {"F9004", -1, 0, 0, 0},
  };
  rt().make_public("T");
  rt().make_public("D");
  rt().make_public("Z");
  for (const Case& c : cases) {
    set("T", Value());
    EXPECT_DOUBLE_EQ(eval(std::string("XR_SUMNEPLA('") + c.partner + "', @T, @D, @Z)").n(), c.total) << c.partner;
    EXPECT_DOUBLE_EQ(num("T"), c.total) << c.partner;
    EXPECT_DOUBLE_EQ(num("D"), c.due) << c.partner;
    EXPECT_EQ(num("Z"), c.days) << c.partner;
  }
  // Without a partner: the current receipt's supplier, from its date back.
  ASSERT_TRUE(stand_on("L00002"));
  EXPECT_DOUBLE_EQ(eval("XR_SUMNEPLA(, @T, @D, @Z)").n(), 5);
  EXPECT_EQ(text_of_current(), "L00002");
  ASSERT_TRUE(stand_on("L00006"));
  EXPECT_DOUBLE_EQ(eval("XR_SUMNEPLA(NIL, @T, @D, @Z)").n(), 115);
  // Three fully paid receipts in a row end the walk back.
  set_limit(3);
  EXPECT_DOUBLE_EQ(eval("XR_SUMNEPLA('F9003', @T, @D, @Z)").n(), 10);
  EXPECT_DOUBLE_EQ(eval("XR_SUMNEPLA('F1003', @T, @D, @Z)").n(), 115);
}

TEST_F(TranLookupTest, UnpaidSummaryReportsATableThatCannotBeOpened) {
  H_CLOSEALIAS({"tran"});
  std::filesystem::rename(dir_ + "TRAN.DBF", dir_ + "TRAN.OLD");
  rt().make_public("X_ERR");
  eval("ERRORBLOCK({|oErr| X_ERR := oErr:operation + ' ' + oErr:filename, .F.})");
  const Value r = eval("XR_SUMNEPLA('F1003')");
  EXPECT_TRUE(r.is_logical() && !r.logical()) << messages();
  EXPECT_EQ(text("X_ERR"), "XR_SUMNEPLA tran");
}

TEST_F(TranLookupTest, TheUnpaidListOfTheCurrentSupplier) {
  ASSERT_TRUE(stand_on("L00003"));
  then({});
  EXPECT_TRUE(eval("HLP_TRANNEIN(2, 0, 20)").logical());
  ASSERT_FALSE(screens_.empty());
  const std::string s = screens_.front();
  for (const char* part :
       {"Fact. neplatite: F-1003/ Tip: F&", "  Tip  Nr.rec       Nr.fac.           Data        De platit    Zi intirz.",
        "TOTAL NEPLATIT:                                         115,00",
        " NIRC  L00006 FL00006              2026.03.06            80,00",
        " NIRC  L00005 DVAMA1               2026.03.05            30,00",
        " NIRC  L00002 FL00002              2026.03.02             5,00         10"})
    EXPECT_NE(s.find(part), std::string::npos) << part << "\n" << s;
  for (const char* absent : {"L00001", "L00003", "L00004", "M0000"})
    EXPECT_EQ(s.find(absent), std::string::npos) << absent << "\n" << s;
  // The receipts' order and position are back.
  EXPECT_EQ(text_of_current(), "L00003");
  EXPECT_EQ(tran_table()->order(), 1);
  // Three fully paid receipts in a row end the list.
  set_limit(3);
  ASSERT_TRUE(stand_on("M00002"));
  then({});
  EXPECT_TRUE(eval("HLP_TRANNEIN(2, 0, 20)").logical());
  ASSERT_FALSE(screens_.empty());
  EXPECT_NE(screens_.front().find(" M00005 "), std::string::npos) << screens_.front();
  EXPECT_EQ(screens_.front().find(" M00001 "), std::string::npos) << screens_.front();
  // A receipt without a supplier has nothing to list: a beep, no window.
  poke("L00003", "FURNIZOR", Value(""));
  ASSERT_TRUE(stand_on("L00003"));
  then({});
  EXPECT_TRUE(eval("HLP_TRANNEIN()").logical());
  for (const std::string& s : screens_) EXPECT_EQ(s.find("Fact. neplatite"), std::string::npos) << s;
}

std::string text_of_typed(const std::vector<int>& keys) {
  std::string out;
  for (int k : keys) out += k == con::K_CTRL_Y ? "^Y" : k == con::K_ENTER ? "<Enter>" : std::string(1, char(k));
  return out;
}

TEST_F(TranLookupTest, PaymentPickListsShowWhatIsStillToPay) {
  struct Case {
    const char* expr;
    std::vector<std::string> keys;
    std::vector<const char*> shown, hidden;  // on the last screen
    const char* typed;                       // by the choice
  } cases[] = {
      // It opens on the supplier's latest receipt; Up shows the one before.
      {"HLP_TRAN(2, 0, 20, .T., 'F', '', 'F1003', .T.)",
       {"Up", "Enter"},
       {"Nr.rec", " Data rec ", "Furnizor ", "Document furnizor", "De plata mon", "Mon", "De plata lei",
        "L00002 2026.03.02 F-1003    L00002                    0.00             5.00 V",
        "L00006 2026.03.06 F-1003    L00006                    0.00            80.00 V"},
       {"L00001", "L00003", "L00004", "L00005", "M0000", "Gest", "T.doc", "Data fur"},
       "^YL00002<Enter>"},
      {"HLP_TRAN(2, 0, 20, .F., 'F', '', 'F-9002')", {"Enter"}, {"  De plata  ", "L00005", "F-9002"}, {"L00006"},
       "^YL00005"},
      // The customs documents of firm 1003: another supplier's receipt.
      {"HLP_TRAN(2, 0, 20, .F., 'V', '', 'F-1003')", {"Enter"},
       {"F.vama ", "   Document vama  ", "Data vam", "L00005 2026.03.05 1003    DVAMA1", "30.00"},
       {"L00006", "L00002"}, "^YL00005"},
      {"HLP_TRAN(2, 0, 20, .F., 'C', '', 'F-1003')", {"Enter"}, {"F.chelt", "Document cheltuiel", "Data che"},
       {"L0000"}, ""},
      // Without a partner it opens on the receipt the caller stood on.
      {"HLP_TRAN(2, 0, 20, .T.)", {"Enter"},
       {"Gest", "T.doc", "Valoare lei ", "M00001 2026.02.01 F-9003           70.00 V"}, {"De plata"},
       "^YM00001<Enter>"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(stand_on("M00001"));
    then(c.keys);
    EXPECT_EQ(eval(c.expr).logical(), *c.typed != '\0') << c.expr;  // nothing listed, nothing chosen
    ASSERT_FALSE(screens_.empty()) << c.expr;
    const std::string s = screens_.back();
    for (const char* part : c.shown) EXPECT_NE(s.find(part), std::string::npos) << c.expr << " " << part << "\n" << s;
    for (const char* part : c.hidden) EXPECT_EQ(s.find(part), std::string::npos) << c.expr << " " << part << "\n" << s;
    EXPECT_EQ(text_of_typed(typed()), c.typed) << c.expr;
    EXPECT_EQ(text_of_current(), "M00001") << c.expr;
  }
  // The road-transport list opens on the application date's first receipt
  // and types the number without Enter, only when asked to.
  set("DATACURENTA", Value(day(2026, 2, 3)));
  for (const auto& [expr, keys] : std::vector<std::pair<const char*, const char*>>{
           {"HLP_TRANET(2, 0, 20, .T.)", "^YM00003"}, {"HLP_TRANET(2, 0, 20, .F.)", ""}}) {
    then({"Enter"});
    EXPECT_TRUE(eval(expr).logical()) << expr;
    ASSERT_FALSE(screens_.empty());
    for (const char* h : {" Tip ", "Nr.rec", "   Data   ", "Furnizor ", "MasaB BRF", "Valoare BRFR", "Faza", "EtSt",
                          "RecSt"})
      EXPECT_NE(screens_.front().find(h), std::string::npos) << expr << " " << h << "\n" << screens_.front();
    EXPECT_EQ(text_of_typed(typed()), keys) << expr;
  }
  // Receipts with VAT on payment and some of it not yet due.
  ASSERT_TRUE(stand_on("M00001"));
  then({"Enter"});
  EXPECT_TRUE(eval("HLP_TRANTVAP(2, 0, 20, .T.)").logical());
  ASSERT_FALSE(screens_.empty());
  for (const char* h : {"OpTva", " TVA neexig.", "Document furnizor", "L00007", "Iz", "15.00"})
    EXPECT_NE(screens_.back().find(h), std::string::npos) << h << "\n" << screens_.back();
  for (const char* h : {"M0000", "L00006"}) EXPECT_EQ(screens_.back().find(h), std::string::npos) << h;
  EXPECT_EQ(text_of_typed(typed()), "^YL00007<Enter>");
  // Esc leaves without a choice.
  then({"Esc"});
  EXPECT_FALSE(eval("HLP_TRANTVAP(2, 0, 20, .T.)").logical());
  EXPECT_TRUE(typed().empty());
}

// F1 on a browse column holding a receipt number: the list opens on that
// receipt, with none of the filters that hide settled receipts.
TEST_F(TranLookupTest, FromACallersColumnTheListStartsOnItsNumber) {
  ASSERT_TRUE(H_USEALIAS("tjur", Value(), "S"));
  auto any = native_block([](xb::Runtime&, std::span<Value>) { return Value(true); });
  Value cols = Value::array({H_NEWFCOLUMN(
      Value("Nr.rec"), native_block([](xb::Runtime&, std::span<Value>) { return Value("L00001"); }), {}, {}, any, {},
      {}, native_block([](xb::Runtime&, std::span<Value>) {
        return rt().eval("HLP_TRAN(3, 0, 20, .F., 'F', '', '', .T.)");
      }))});
  Window w = H_NEWFILEWINDOW("", 1, 0, 22, 79, {}, {}, cols,
                             Value::array({Value("tjur"), Value::num(1), Value::num(1), Value::num(1)}));
  then({"F1", "Esc", "Esc"});
  {
    xb::Runtime::PrivateScope scope(rt());
    rt().make_private("X_WFILE", w.value());
    (void)H_POPUPWINDOW(w);
  }
  std::string pick;
  for (const std::string& s : screens_)
    if (s.find("Receptii si intrari") != std::string::npos) pick = s;
  ASSERT_FALSE(pick.empty());
  // The first line is the receipt asked for, settled as it is.
  const size_t first = pick.find("L0000", pick.find("Receptii si intrari"));
  ASSERT_NE(first, std::string::npos) << pick;
  EXPECT_EQ(pick.substr(first, 6), "L00001") << pick;
  EXPECT_NE(pick.find("L00003"), std::string::npos) << pick;  // not validated, shown too
}

}  // namespace
}  // namespace vd::trantest
