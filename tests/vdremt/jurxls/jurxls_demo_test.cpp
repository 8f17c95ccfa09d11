// The demo's way to the spreadsheet: operation 01 of T1 extracts the
// month's receipts, operation 02 writes the journal into the demo's
// purchases template under the export entry t1x.
#include <filesystem>
#include <fstream>

#include "framework/commands/htools_dates.h"
#include "framework/commands/xsales.h"
#include "framework/session/batch.h"
#include "tests/userfiles/record/record_fixture.h"
#include "tests/vdremt/jurxls/xlsx_reader.h"
#include "output/xlsx/workbook.h"
#include "vdremt/functions.h"

namespace vdtest {
namespace {

using xb::Value;

class DemoJournalSheet : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    if (HasFatalFailure()) return;
    if (!openpyxl_present()) GTEST_SKIP() << "python3-openpyxl is not installed";
    vd::register_vdremt_functions(rt().registry());
    const xb::Date first = vdinit::Options::first_of_this_month();
    int y, m, d;
    first.to_ymd(y, m, d);
    for (const char* v : {"DATA_INC", "DATA_SF", "X_1", "NUMEPERIOADA", "APELBAT"}) rt().make_public(v);
    rt().assign("PERIOADA", Value(vd::H_DTOC(first, "aaaa.ll")));
    rt().assign("NUMEPERIOADA", Value("Luna curenta"));
    rt().assign("DATA_INC", Value(first));
    rt().assign("DATA_SF", Value(xb::Date::from_ymd(y, m, vd::days_in_month(y, m))));
    rt().assign("X_1", Value::num(0));
    vd::H_SETBAT(true);
    xb::Value kinds = var("X_FISIERE");
    kinds.arr().push_back(Value::array({Value("T1"), Value("Jurnal de cumparari"), Value(""), Value(), Value::num(0)}));
    rt().assign("X_FISIERE", kinds);
    ASSERT_TRUE(vd::H_USEALIAS("t1", Value(), "S"));
    ASSERT_GT(vd::sal::X_SETFIS(static_cast<int>(kinds.arr().size())), 0);
  }
  void TearDown() override {
    vd::H_SETBAT(false);
    RecordTest::TearDown();
  }

  // An operation as the file window runs it.
  void operation(const char* nr) {
    xb::Runtime::PrivateScope scope(rt());
    rt().make_private("X_OPER", Value("O"));
    rt().make_private("X_NROPER", Value(nr));
    rt().make_private("X_ARTCALC", Value(true));
    vd::AliasGuard tfl({"tfl"}, "SR");
    (void)vd::nl::areas().select(vd::sal::X_FIL());
    ASSERT_TRUE(vd::H_FILLOCK());
    run(std::string("SAL_OPERATIE('O', '") + nr + "', .T.)");
    (void)vd::nl::areas().select(vd::sal::X_FIL());
    vd::H_UNLOCK();
  }
};

TEST_F(DemoJournalSheet, OperationTwoWritesTheJournalIntoItsSpreadsheet) {
  operation("01");
  operation("02");
  const std::string file = vd::catalog_file_name(vd::catalog_entry("t1x")) + ".xlsx";
  ASSERT_TRUE(std::filesystem::exists(file)) << file;
  ReadBook b = read_back(file);
  ASSERT_TRUE(b.ok);
  EXPECT_EQ(b.cells["A2"].value, "JURNAL PENTRU CUMPARARI - Luna curenta");
  // The first document under the group headings, and the grand total.
  EXPECT_EQ(b.cells["A10"].value, "1");
  EXPECT_FALSE(b.cells["D10"].value.empty());
  bool grand = false;
  for (const auto& [ref, cell] : b.cells) grand = grand || (ref[0] == 'A' && cell.value == "TOTAL GENERAL:");
  EXPECT_TRUE(grand);
  EXPECT_EQ(b.names["_1A"], "'Jurnal'!$B:$B");
}

// On a text terminal the demo's "RUND" shows a text file in the viewer; a
// workbook (a ZIP archive) is not text: the message says where it went.
TEST_F(RecordTest, TheDemosOpenFileCommandNamesAWorkbookAndShowsAText) {
  const std::string folder = vd::catalog_path(vd::catalog_entry("tmp"));
  std::unique_ptr<vd::xlsx::Workbook> wb =
      vd::xlsx::Workbook::open(vd::catalog_path(vd::catalog_entry("lst")) + "jurnCct.xlsx", nullptr);
  ASSERT_NE(wb, nullptr);
  ASSERT_TRUE(wb->save(folder + "JURNAL.xlsx", nullptr));
  {
    std::ofstream text(folder + "NOTE.TXT", std::ios::binary);
    text << "Rind de text\r\n";
  }
  struct Case {
    std::string file, expected, absent;
  };
  for (const Case& c : {Case{folder + "JURNAL.xlsx", "Fisierul a fost scris in " + folder + "JURNAL.xlsx", "PK"},
                        Case{folder + "NOTE.TXT", "Rind de text", "Fisierul a fost scris"}}) {
    SCOPED_TRACE(c.file);
    xb::Runtime::PrivateScope scope(rt());
    rt().make_private("X_1", Value(c.file));
    then_afresh({"Esc", "Esc"});
    run("GCMD_EXEC('RUND', '', '')");
    EXPECT_NE(seen_.find(c.expected), std::string::npos) << seen_;
    EXPECT_EQ(seen_.find(c.absent), std::string::npos) << seen_;
  }
}

}  // namespace
}  // namespace vdtest
