// Invoices and returns typed from the issues' entry to their stored lines,
// with every module the program has (no stand-ins), on the demo database
// seen through a 25 x 80 virtual console.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "documents/functions.h"
#include "framework/data/journal.h"
#include "framework/session/hend.h"
#include "goods/catalog/functions.h"
#include "goods/stock/functions.h"
#include "goods/taxes/functions.h"
#include "issues/fac/fac_schema.h"
#include "issues/functions.h"
#include "platform/xbase/text.h"
#include "receipts/functions.h"
#include "tests/reference/refpattern_fixture.h"
#include "tools/vdinit/demo_db.h"

namespace vd::issuee2e {
namespace {

using reftest::rt;
using xb::Value;

xb::Date day(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }

using Row = std::map<std::string, Value>;

// The live records of a table, field name to value, in file order.
std::vector<Row> stored(const std::string& dir, const schema::TableLayout& l) {
  std::vector<Row> out;
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(dir + l.file, {false, true}, &t).ok()) return out;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    if (t->deleted()) continue;
    Row r;
    for (const dbf::Field& f : t->fields()) (void)t->get(f.name, &r[f.name]);
    out.push_back(std::move(r));
  }
  (void)t->close();
  return out;
}

std::string text_of(const Row& r, const char* f) {
  auto it = r.find(f);
  return it != r.end() && it->second.is_string() ? it->second.str() : "<none>";
}
double number_of(const Row& r, const char* f) {
  auto it = r.find(f);
  return it != r.end() && it->second.is_number() ? it->second.n() : -1;
}

// The lines of one document (TIP + NRFAC).
std::vector<Row> lines_of(const std::string& dir, const std::string& doc) {
  std::vector<Row> out;
  for (Row& r : stored(dir, schema::facr()))
    if (text_of(r, "TIP") + text_of(r, "NRFAC") == doc) out.push_back(std::move(r));
  return out;
}

class IssueE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/issuee2e-XXXXXX";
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
    register_issues_functions(rt().registry());
    for (const char* v : {"DATACURENTA", "DATAMARFA"}) rt().make_public(v);
    rt().assign("DATACURENTA", Value(day(2030, 1, 20)));
    rt().assign("DATAMARFA", Value(day(2030, 1, 1)));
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
      seen_ += screen() + "---- " + std::to_string(con::console().screen().cursor_row()) + "," +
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
      ADD_FAILURE() << "program ended: " << e.message << "\n" << tail();
    }
    vb_->set_exhausted_handler(nullptr);
    vb_->set_idle_hook(nullptr);
    return result;
  }

  std::string tail() const { return seen_.substr(seen_.size() > 6000 ? seen_.size() - 6000 : 0); }
  bool saw(const std::string& t) const {
    return seen_.find(t) != std::string::npos || messages_.find(t) != std::string::npos;
  }

  // Marks a stored document validated final, as the validation leaves it.
  void validate(const std::string& doc) {
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + schema::fac().file, {true, false}, &t).ok());
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      Value tip, nr;
      (void)t->get("TIP", &tip);
      (void)t->get("NRFAC", &nr);
      if (tip.str() + nr.str() == doc) {
        ASSERT_TRUE(t->put("STARE", Value("V  ")).ok());
      }
    }
    ASSERT_TRUE(t->close().ok());
  }

  std::string root_, dir_;
  con::VirtualBackend* vb_ = nullptr;
  std::string seen_, messages_;
};

// Journal MVF, type FACT (with the lot split): 150 kg of flour asked from
// the first lot of the warehouse, which holds 100, are split over the
// warehouse's two lots of flour in receipt order; the lines window shows
// both lines and the numbering command gave the invoice its numbers.
TEST_F(IssueE2E, AnInvoiceOverSeveralLotsIsSplitIntoTheirLines) {
  // The form takes one key a wait: a step a key.
  run("OP_FAC()", {"Right Right Right Enter",   // Adaugare
                   "Up Up Up Up Enter",         // from the return the browse stands on up to FACT A
                   "Enter", "Enter", "Enter", "Enter", "Enter",  // series, number, date, due date, model
                   "\"1001\" Enter",           // the client
                   "Enter",                     // the VAT operation: saves, into the free text
                   "Tab",                       // to the lines: a line is started
                   "\"ALIM001\" Enter", "Enter",  // article, description: the lot picker opens
                   "Enter",                     // the first lot of flour in the warehouse
                   "Enter", "\"150\" Enter", "Enter",  // to the quantity, 150 asked, the price
                   "Esc",                       // no more lines
                   "Esc", "Esc"});              // leave the lines and the validation menu
  const std::vector<Row> docs = stored(dir_, schema::fac());
  ASSERT_FALSE(docs.empty());
  const Row& doc = docs.back();
  EXPECT_EQ(text_of(doc, "NRJUR"), "MVF  ");
  EXPECT_EQ(text_of(doc, "TIP") + text_of(doc, "NRFAC"), "FACT 000004") << tail();
  EXPECT_EQ(text_of(doc, "NRRS"), "ALF000000000004");
  EXPECT_EQ(text_of(doc, "CODBENEF"), "1001   ");

  const std::vector<Row> lines = lines_of(dir_, "FACT 000004");
  ASSERT_EQ(lines.size(), 2u) << tail();
  struct Want {
    const char* lot;
    double quantity;
  } want[] = {{"300001", 100}, {"P00001", 50}};
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(want[i].lot);
    EXPECT_EQ(text_of(lines[i], "NRTRAN"), want[i].lot);
    EXPECT_EQ(text_of(lines[i], "GEST"), "D1  ");
    EXPECT_DOUBLE_EQ(number_of(lines[i], "CANT"), want[i].quantity);
    // One split: one mark on both lines.
    EXPECT_EQ(text_of(lines[i], "SPLIT"), text_of(lines[0], "SPLIT"));
  }
  EXPECT_NE(xb::text::trim(text_of(lines[0], "SPLIT")), "");
  EXPECT_TRUE(saw("ALIM001         ALIM   D1   300001      100.000")) << tail();
  EXPECT_TRUE(saw("ALIM001         ALIM   D1   P00001       50.000")) << tail();
}

// A return of a final invoice: its lines are offered, the one chosen is
// copied with the quantity given back onto the return.
TEST_F(IssueE2E, AReturnTakesItsLineFromTheInvoiceItRefersTo) {
  validate("FACT 000002");
  run("OP_FAC()", {"Right Right Right Enter",   // Adaugare
                   "Enter",                     // the type the browse stands on: RETUR of MVR
                   "\"000002\" Enter",          // the invoice referred to gives the client
                   "Enter", "Enter", "Enter",   // number, date, model: saved, the lines start
                   "Enter",                     // the invoice's first line
                   "Enter", "Enter", "Enter", "Enter",  // its form accepted as copied
                   "Esc",                       // no more lines
                   "Esc", "Esc"});
  EXPECT_TRUE(saw("Factura: FACT 000002")) << tail();
  const std::vector<Row> docs = stored(dir_, schema::fac());
  ASSERT_FALSE(docs.empty());
  const Row& doc = docs.back();
  EXPECT_EQ(text_of(doc, "NRJUR"), "MVR  ") << tail();
  EXPECT_EQ(text_of(doc, "NRSEC"), "000002");
  EXPECT_EQ(text_of(doc, "CODBENEF"), "1002   ");
  const std::vector<Row> lines = lines_of(dir_, text_of(doc, "TIP") + text_of(doc, "NRFAC"));
  ASSERT_EQ(lines.size(), 1u) << tail();
  EXPECT_EQ(xb::text::trim(text_of(lines[0], "CODMAT")), "BIRO002");
  EXPECT_EQ(text_of(lines[0], "GEST"), "M1  ");
  EXPECT_DOUBLE_EQ(number_of(lines[0], "CANT"), -50);
}

}  // namespace
}  // namespace vd::issuee2e
