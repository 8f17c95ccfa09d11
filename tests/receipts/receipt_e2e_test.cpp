// A receipt typed from the receipts' entry to its stored lots, with every
// module the program has (no stand-ins), on the demo database seen
// through a 25 x 80 virtual console; and the lot registers over the demo's
// receipts.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "documents/functions.h"
#include "framework/session/hend.h"
#include "framework/data/journal.h"
#include "goods/catalog/functions.h"
#include "goods/stock/functions.h"
#include "goods/taxes/functions.h"
#include "receipts/functions.h"
#include "receipts/lotm/lotm_schema.h"
#include "receipts/tran/tran_schema.h"
#include "tests/reference/refpattern_fixture.h"
#include "platform/xbase/text.h"
#include "tools/vdinit/demo_db.h"

namespace vd::receipte2e {
namespace {

using reftest::rt;
using xb::Value;

xb::Date day(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }

// The records of a table whose first field begins with key, read from
// its files: field name to value.
std::vector<std::map<std::string, Value>> stored(const std::string& dir, const schema::TableLayout& l,
                                                 const std::string& key) {
  std::vector<std::map<std::string, Value>> out;
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(dir + l.file, {false, true}, &t).ok()) return out;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    Value k;
    (void)t->get(l.fields[0].name, &k);
    if (t->deleted() || !k.is_string() || k.str().rfind(key, 0) != 0) continue;
    std::map<std::string, Value> r;
    for (const dbf::Field& f : t->fields()) (void)t->get(f.name, &r[f.name]);
    out.push_back(std::move(r));
  }
  (void)t->close();
  return out;
}

std::string text_of(const std::map<std::string, Value>& r, const char* f) {
  auto it = r.find(f);
  return it != r.end() && it->second.is_string() ? it->second.str() : "<none>";
}
double number_of(const std::map<std::string, Value>& r, const char* f) {
  auto it = r.find(f);
  return it != r.end() && it->second.is_number() ? it->second.n() : -1;
}

class ReceiptE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/receipte2e-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    dir_ = root_ + "/data/";
    (void)dbf::WorkAreas::of(rt());
    vdinit::Options o;
    o.force = true;
    o.working_month = day(2030, 1, 1);
    ASSERT_TRUE(vdinit::build(dir_, o).ok());
    auto backend = std::make_unique<con::VirtualBackend>(25, 80);
    vb_ = backend.get();
    con::set_console(std::make_unique<con::Console>(std::move(backend)));
    reftest::start_program(dir_);
    register_documents_functions(rt().registry());
    register_taxes_functions(rt().registry());
    register_stocklib_functions(rt().registry());
    register_catalog_functions(rt().registry());
    register_receipts_functions(rt().registry());
    for (const char* v : {"DATACURENTA", "DATAMARFA"}) rt().make_public(v);
    rt().assign("DATACURENTA", Value(day(2030, 1, 20)));
    rt().assign("DATAMARFA", Value(day(2030, 1, 1)));
    // The chart of accounts, attached from the accounting product's
    // database as the program attaches it at start.
    // The test's start leaves the company unnamed: its warning is passed.
    EXPECT_TRUE(run("X_MAPW('C', 'vPLAX', {'cont'}, 'd')", {}).logical());
  }

  void TearDown() override {
    reftest::stop_program();
    reset_journal_state();
    if (vb_) vb_->set_idle_hook(nullptr);
    con::set_console(nullptr);
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }

  std::string screen() const {
    std::string out;
    for (int r = 0; r < con::console().screen().rows(); ++r) out += con::console().screen().row_text(r) + "\n";
    return out;
  }

  // Runs a call; each wait with the keys used up gets the next step (Esc
  // once they run out).  A timed message on the bottom row passes alone.
  Value run(const std::string& call, std::vector<std::string> steps) {
    seen_.clear();
    messages_.clear();
    int idles = 0;
    auto pending = std::make_shared<std::vector<std::string>>(std::move(steps));
    vb_->set_idle_hook([this, pending, idles](con::VirtualBackend& vb) mutable {
      const std::string s = screen();
      seen_ += s + "---- " + std::to_string(con::console().screen().cursor_row()) + "," +
               std::to_string(con::console().screen().cursor_col()) + "\n";
      const std::string bottom = con::console().screen().row_text(24);
      if (bottom.find(" ...") != std::string::npos) {
        messages_ += bottom + "\n";
        return;
      }
      if (++idles > 80) return;
      std::string error;
      if (!vb.push_script(pending->empty() ? "Esc" : pending->front(), &error)) ADD_FAILURE() << error;
      if (!pending->empty()) pending->erase(pending->begin());
    });
    vb_->set_exhausted_handler([](con::VirtualBackend& vb) { vb.push_script("Esc"); });
    Value result;
    try {
      result = rt().eval(call);
    } catch (const ProgramEnd& e) {
      ADD_FAILURE() << "program ended: " << e.message << "\n" << seen_.substr(seen_.size() > 4000 ? seen_.size() - 4000 : 0);
    }
    vb_->set_exhausted_handler(nullptr);
    vb_->set_idle_hook(nullptr);
    return result;
  }

  bool saw(const std::string& t) const {
    return seen_.find(t) != std::string::npos || messages_.find(t) != std::string::npos;
  }

  std::string root_, dir_;
  con::VirtualBackend* vb_ = nullptr;
  std::string seen_, messages_;
};

// Journal MRF, type NIRC: the header typed and saved, the lines window
// starts a line by itself, two lots with purchase price and markup, the
// free text saved with the header; then the files hold what was typed and
// the prices the lot form built.
TEST_F(ReceiptE2E, ADomesticReceiptIsTypedWithItsLotsAndReadBack) {
  run("OP_TRAN()", {"Enter",                                    // journal MRF
                    "Right Right Right Enter",                  // Adaugare
                    "Down Down Down Down Down Down Enter",       // type NIRC, the last
                    "Enter Enter Enter \"D1\" Enter",          // number, model, date, location
                    "Enter \"1001\" Enter",                     // supplier
                    "Enter \"FA 9\" Enter Enter Enter",          // its document, date, due date
                    "\"1Aa\" Enter \"119\" Enter \"19\" Enter",  // VAT code, total, VAT
                    // the expenses rows, cost centre and order: the last Enter saves
                    "Enter Enter Enter Enter Enter Enter Enter Enter Enter",
                    // lots: article, quantity, purchase price, expenses, markup %, the rest
                    "\"ALIM001\" Enter", "\"10\" Enter \"2.5\" Enter Enter Enter \"20\" Enter Enter Enter Enter",
                    "\"ALIM002\" Enter", "\"5\" Enter \"3.6\" Enter Enter Enter \"25\" Enter Enter Enter Enter",
                    "Esc",                                      // no third lot
                    "Shift-Tab", "\"Verificat. \"", "Ctrl-W",    // the free text
                    "Esc"});                                    // no validation now
  // The location's name follows the code typed.
  EXPECT_TRUE(saw("din 20/01/2030 Gestiunea: D1   Depozit centr")) << seen_;
  EXPECT_TRUE(saw("ADAUGARE LOT DE INTRARE/STOC")) << seen_;
  // Back in the lines window both lots show, the one just added last.
  EXPECT_TRUE(saw("D1   ALIM001               10.000         2.50")) << seen_;
  EXPECT_TRUE(saw("VALIDARE / ANULARE")) << seen_;

  const auto receipts = stored(dir_, schema::tran(), "MRF");
  ASSERT_EQ(receipts.size(), 4u);
  const auto& r = receipts.back();
  EXPECT_EQ(text_of(r, "NRTRAN"), "300004");
  EXPECT_EQ(text_of(r, "TIPDCM"), "NIRC ");
  EXPECT_EQ(r.at("DATAINT").date(), day(2030, 1, 20));
  EXPECT_EQ(text_of(r, "GEST"), "D1  ");
  EXPECT_EQ(text_of(r, "FURNIZOR"), "1001   ");
  EXPECT_EQ(text_of(r, "NRDOC").substr(0, 5), "FFA 9");
  EXPECT_EQ(text_of(r, "OPTVA"), "1Aa  ");
  EXPECT_EQ(number_of(r, "VAL"), 119);
  EXPECT_EQ(number_of(r, "TVA"), 19);
  EXPECT_EQ(text_of(r, "STARE"), "   ");
  EXPECT_EQ(text_of(r, "TXTLIBER").substr(0, 20), "Verificat. Marfa a f");

  struct Lot {
    const char* article;
    double quantity, pach, pini, pinr, pliv, pvin;
  };
  // Delivery = recording price plus the markup; sale = delivery plus 11% VAT.
  const Lot want[] = {{"ALIM001", 10, 2.5, 2.5, 2.5, 3.0, 3.33}, {"ALIM002", 5, 3.6, 3.6, 3.6, 4.5, 5.0}};
  const auto lots = stored(dir_, schema::lotm(), "300004");
  ASSERT_EQ(lots.size(), 2u);
  for (size_t i = 0; i < lots.size(); ++i) {
    SCOPED_TRACE(want[i].article);
    EXPECT_EQ(xb::text::trim(text_of(lots[i], "CODMAT")), want[i].article);
    EXPECT_EQ(text_of(lots[i], "GEST"), "D1  ");
    EXPECT_EQ(text_of(lots[i], "TIP"), "C");
    EXPECT_DOUBLE_EQ(number_of(lots[i], "STOCI"), want[i].quantity);
    EXPECT_DOUBLE_EQ(number_of(lots[i], "PACH"), want[i].pach);
    EXPECT_DOUBLE_EQ(number_of(lots[i], "PINI"), want[i].pini);
    EXPECT_DOUBLE_EQ(number_of(lots[i], "PINR"), want[i].pinr);
    EXPECT_DOUBLE_EQ(number_of(lots[i], "PLIV"), want[i].pliv);
    EXPECT_DOUBLE_EQ(number_of(lots[i], "PVIN"), want[i].pvin);
  }
}

// Journal MRI, type NIRI: 400 EUR at 5 lei with a customs document whose
// total is its duty and VAT; the lot's currency price times the rate is
// its purchase price, the duty's 10% goes into the recording price.
TEST_F(ReceiptE2E, AnImportReceiptsLotTakesItsCustomsDuty) {
  run("OP_TRAN()", {"Down", "Enter",                            // journal MRI
                    "Right Right Right Enter", "Down Down Down Down Down Down Enter",  // type NIRI
                    "Enter Enter Enter \"D1\" Enter", "Enter \"1002\" Enter", "Enter \"INV 7\" Enter Enter Enter",
                    "\"400\" Enter \"EUR\"", "Ctrl-Y \"5\" Enter Enter",  // currency value, currency, rate
                    // customs firm, document kind and number, date, due date
                    "\"1001\" Enter \"F\" \"DV 1\" Enter \"20012030\" Enter",
                    "\"500\" Enter \"100\" Enter Enter \"400\" Enter",  // total, duty, excise, VAT
                    "Enter Enter Enter Enter Enter Enter Enter",            // expenses: the last Enter saves
                    // article, quantity, currency price; customs value 100%, duty 10%; markup 20%
                    "\"ALIM006\" Enter", "\"200\" Enter \"2\" Enter Enter",
                    "Enter Enter \"10\" Enter Enter Enter Enter Enter Enter Enter", "\"20\" Enter Enter Enter Enter",
                    "Esc", "Esc", "Esc"});
  const auto receipts = stored(dir_, schema::tran(), "MRI");
  ASSERT_EQ(receipts.size(), 2u);
  const auto& r = receipts.back();
  EXPECT_EQ(text_of(r, "NRTRAN"), "I00002");
  EXPECT_EQ(text_of(r, "TIPDCM"), "NIRI ");
  EXPECT_EQ(number_of(r, "VALDOL"), 400);
  EXPECT_EQ(text_of(r, "MONEDA"), "EUR");
  EXPECT_EQ(number_of(r, "VAL"), 2000);
  EXPECT_EQ(text_of(r, "FURVAMA"), "1001   ");
  EXPECT_EQ(text_of(r, "NRVAMA").substr(0, 5), "FDV 1");
  EXPECT_EQ(r.at("DATAVAMA").date(), day(2030, 1, 20));
  EXPECT_EQ(number_of(r, "VALVAMA"), 500);
  EXPECT_EQ(number_of(r, "TXVAMA"), 100);
  EXPECT_EQ(number_of(r, "TVAVAMA"), 400);

  const auto lots = stored(dir_, schema::lotm(), "I00002");
  ASSERT_EQ(lots.size(), 1u);
  const auto& l = lots.front();
  EXPECT_EQ(xb::text::trim(text_of(l, "CODMAT")), "ALIM006");
  EXPECT_EQ(text_of(l, "TIP"), "I");
  EXPECT_DOUBLE_EQ(number_of(l, "STOCI"), 200);
  EXPECT_DOUBLE_EQ(number_of(l, "PACHDOL"), 2);
  EXPECT_DOUBLE_EQ(number_of(l, "PACH"), 10);
  EXPECT_DOUBLE_EQ(number_of(l, "PINVAMA"), 10);
  EXPECT_DOUBLE_EQ(number_of(l, "PINI"), 11);
  EXPECT_DOUBLE_EQ(number_of(l, "PINR"), 11);
  EXPECT_DOUBLE_EQ(number_of(l, "PLIV"), 13.2);
  EXPECT_DOUBLE_EQ(number_of(l, "PVIN"), 14.65);
}

// The receipt lots register lists the lots of the demo's validated
// receipts, not those of the one still open.
TEST_F(ReceiptE2E, TheReceiptLotsRegisterListsTheValidatedReceiptsLots) {
  run("OP_LOTM('I')", {});
  struct Row {
    const char* lot;  // journal, location, article, type, receipt
    bool listed;
  };
  const Row rows[] = {{"MRF   D1   ALIM001         NIRC  300001", true},
                      {"MRF   M1   BIRO002         NIRC  300002", true},
                      {"MRI   D1   ALIM006         NIRI  I00001", true},
                      {"MRP   M1   SERV001         SERV  P00002", true},
                      {"CURAT01", false}};
  for (const Row& r : rows) EXPECT_EQ(saw(r.lot), r.listed) << r.lot << "\n" << seen_;
}

}  // namespace
}  // namespace vd::receipte2e
