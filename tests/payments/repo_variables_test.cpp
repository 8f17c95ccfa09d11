// User report forms over the documents' tables of the demo, printed with
// the families' own variables functions: a form whose first column fills
// the document's variables before each record still lists every row of
// the browse, with the total of them.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "output/print/lst.h"
#include "output/repo/frm.h"
#include "output/repo/repo.h"
#include "payments/functions.h"
#include "tests/support/demo_e2e.h"
#include "framework/data/netlib_util.h"
#include "tests/support/golden.h"
#include "ui/browse/browse.h"

namespace vdtest {
namespace {

using xb::Value;

class RepoVariablesTest : public DemoE2E {
 protected:
  void SetUp() override {
    DemoE2E::SetUp();
    vd::register_payments_functions(vd::reftest::rt().registry());
    // The browse given to the report tool as X_WFILE goes with the test:
    // the runtime outlives it, and a later listing must not print it.
    scope_ = std::make_unique<xb::Runtime::PrivateScope>(vd::reftest::rt());
  }
  void TearDown() override {
    scope_.reset();
    DemoE2E::TearDown();
  }

  // A browse of the table in its first order, showing its record numbers.
  vd::Window browse(const std::string& alias) {
    xb::Runtime& rt = vd::reftest::rt();
    const Value cols = Value::array({vd::H_NEWFCOLUMN(Value("Rec"), rt.eval("{|| RECNO()}"))});
    return vd::H_NEWFILEWINDOW("", 3, 0, 20, 79, {}, {}, cols,
                               Value::array({Value(alias), Value::num(1), Value::num(1), Value::num(1)}));
  }

  // The record numbers of the table's live records in its first order.
  std::vector<uint32_t> live_records(const std::string& alias) {
    std::vector<uint32_t> out;
    dbf::Table* t = dbf::WorkAreas::of(vd::reftest::rt()).table(vd::nl::areas().area_of(alias));
    if (!t || !t->set_order(1).ok()) return out;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1))
      if (!t->deleted()) out.push_back(t->recno());
    return out;
  }

  std::unique_ptr<xb::Runtime::PrivateScope> scope_;
};

// Each row: the record's number between marks, and a column of ones
// totalled, so the total counts the rows listed.
vd::frm::Form counting_form(const std::string& variables_fn) {
  vd::frm::Form f;
  f.title = "Inregistrari";
  f.page_width = 80, f.page_len = 60, f.left = 2;
  f.columns = {{10, false, 0, variables_fn + "(),'#' + LTRIM(STR(RECNO())) + '#'", "Inreg."},
               {6, true, 0, "1", "Nr"}};
  return f;
}

TEST_F(RepoVariablesTest, AFormThatFillsTheDocumentsVariablesListsEveryRowWithItsTotal) {
  struct Case {
    const char *alias, *fn, *prefix;
  };
  const Case cases[] = {{"fac", "XF_VARIABILE", "TVF1"},
                        {"facr", "XF_VARIABILE", "TVF2"},
                        {"tran", "XR_VARIABILE", "TVR1"},
                        {"lotm", "XR_VARIABILE", "TVR2"},
                        {"inc", "XI_VARIABILE", "TVI1"}};
  const std::string forms = vd::repo::forms_folder();
  ASSERT_FALSE(forms.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alias);
    std::ofstream(forms + c.prefix + "_V.FRM", std::ios::binary) << vd::frm::write(counting_form(c.fn));
    ASSERT_TRUE(open({c.alias}));
    const std::vector<uint32_t> want = live_records(c.alias);
    ASSERT_GE(want.size(), 2u) << "the demo has rows in " << c.alias;
    ASSERT_TRUE(vd::nl::areas().select(vd::nl::areas().area_of(c.alias)).ok());
    const vd::Window w = browse(c.alias);
    vd::reftest::rt().make_private("X_WFILE", w.value());
    const std::string list = std::string(c.prefix) + "U";
    std::filesystem::remove(vd::listing_path(list));
    run("X_REPO('" + std::string(c.prefix) + "', '" + list + "', 'Test')", {"Enter", "\"DISC\" Enter", "Enter"});
    const std::string got = vd::test::slurp(vd::listing_path(list));
    for (uint32_t r : want)
      EXPECT_NE(got.find("#" + std::to_string(r) + "#"), std::string::npos) << "record " << r << "\n" << got;
    EXPECT_EQ(got.find("#0#"), std::string::npos) << got;
    const size_t total = got.find("Total:");
    ASSERT_NE(total, std::string::npos) << got;
    EXPECT_NE(got.find(" " + std::to_string(want.size()), total), std::string::npos) << got.substr(total);
  }
}

// The demo's receipts by journal: each receipt's date printed whole.
TEST_F(RepoVariablesTest, TheReceiptsByJournalPrintTheirWholeDates) {
  ASSERT_TRUE(open({"tran"}));
  const int area = vd::nl::areas().area_of("tran");
  ASSERT_TRUE(vd::nl::areas().select(area).ok());
  std::vector<std::string> dates;
  for (uint32_t r : live_records("tran")) {
    ASSERT_TRUE(vd::nl::areas().table(area)->go_to(r).ok());
    dates.push_back(vd::reftest::rt().eval("DTOC(DATAINT)").str());
  }
  ASSERT_FALSE(dates.empty());
  ASSERT_EQ(dates[0].size(), 10u) << dates[0];
  vd::reftest::rt().make_private("X_WFILE", browse("tran").value());
  std::filesystem::remove(vd::listing_path("TRANU"));
  run("X_REPO('tran', 'TRANU', 'Receptii')", {"Enter", "\"DISC\" Enter", "Enter"});
  const std::string got = vd::test::slurp(vd::listing_path("TRANU"));
  EXPECT_NE(got.find("Receptii pe jurnale"), std::string::npos) << got;
  for (const std::string& d : dates) EXPECT_NE(got.find(d), std::string::npos) << d << "\n" << got;
}

// The demo's forms over the invoices and the cash documents: each row
// names its partner, found by the family's variables function, and the
// totals are the sums of the documents' own amounts.
TEST_F(RepoVariablesTest, TheDemosInvoiceAndCashFormsNameThePartnersAndAddUp) {
  struct Case {
    const char *alias, *prefix, *list, *title;
    std::vector<const char*> totals;  // summed over the live records
    std::vector<const char*> partners;
  };
  const Case cases[] = {
      {"fac", "FACU", "FACU", "Facturi si iesiri", {"VALLIV", "VALINC - VALLIV", "VALINC"}, {"ALFA COM SRL"}},
      {"inc", "inc", "INCU", "Incasari si plati", {"IIF(TIPIP == 'I', SUMA, 0)", "IIF(TIPIP == 'P', SUMA, 0)"},
       {"ALFA COM SRL", "BETA IMPEX SA"}},
  };
  xb::Runtime& rt = vd::reftest::rt();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alias);
    ASSERT_TRUE(open({c.alias}));
    const int area = vd::nl::areas().area_of(c.alias);
    ASSERT_TRUE(vd::nl::areas().select(area).ok());
    std::vector<double> sums(c.totals.size(), 0);
    for (uint32_t r : live_records(c.alias)) {
      ASSERT_TRUE(vd::nl::areas().table(area)->go_to(r).ok());
      for (size_t i = 0; i < sums.size(); ++i) sums[i] += rt.eval(c.totals[i]).n();
    }
    rt.make_private("X_WFILE", browse(c.alias).value());
    std::filesystem::remove(vd::listing_path(c.list));
    run("X_REPO('" + std::string(c.prefix) + "', '" + c.list + "', 'Test')", {"Enter", "\"DISC\" Enter", "Enter"});
    const std::string got = vd::test::slurp(vd::listing_path(c.list));
    EXPECT_NE(got.find(c.title), std::string::npos) << got;
    for (const char* p : c.partners) EXPECT_NE(got.find(p), std::string::npos) << p << "\n" << got;
    const size_t total = got.find("Total:");
    ASSERT_NE(total, std::string::npos) << got;
    const std::string line = got.substr(total, got.find('\n', total) - total);
    for (double sum : sums) {
      char text[32];
      std::snprintf(text, sizeof text, " %.2f", sum);
      EXPECT_NE(line.find(text), std::string::npos) << text << " in\n" << line << "\n" << got;
    }
  }
}

}  // namespace
}  // namespace vdtest
