// The printed receipt: the type's template filled from the receipt and
// its lots into a listing file, compared with its golden text; the
// receipts that cannot be printed say why.
#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>

#include "framework/commands/htools_dates.h"
#include "tests/receipts/tran/tran_valid_fixture.h"
#include "tests/support/golden.h"

namespace vd::tranvalidtest {
namespace {

using test::slurp;

std::chrono::system_clock::time_point fixed_now() { return test::local_time(2025, 3, 12, 10, 20, 30); }

class TranPrintTest : public TranValidTest {
 protected:
  std::string text_of_field(const char* name) {
    const Value v = field(dir_, schema::tran(), {{"NRTRAN", "250001"}}, name);
    return v.is_string() ? v.str() : std::string();
  }

  void SetUp() override {
    TranValidTest::SetUp();
    setenv("STATION", "01", 1);
    set_clock(fixed_now);
  }
  void TearDown() override {
    set_clock(nullptr);
    TranValidTest::TearDown();
  }

  // Prints the receipt to disk through the print dialog; the listing's text.
  std::string print(const std::string& number) {
    for (const auto& e : std::filesystem::directory_iterator(dir_ + "LISTE"))
      if (e.path().extension() == ".LST") std::filesystem::remove(e.path());
    EXPECT_TRUE(go_receipt(number));
    keys("\"DISC\" Enter");
    EXPECT_TRUE(rt().eval("TRAN_MODEL()").logical());
    for (const auto& e : std::filesystem::directory_iterator(dir_ + "LISTE"))
      if (e.path().extension() == ".LST") return slurp(e.path().string());
    return "";
  }
};

TEST_F(TranPrintTest, AValidatedReceiptPrintsItsTemplateWithItsLots) {
  start();
  (void)validate("250001", "V  ");
  const std::string got = print("250001");
  ASSERT_FALSE(got.empty()) << "no listing file";
  EXPECT_EQ(got, test::golden_in("receipts", "tran_250001.lst", got));
}

// The demo's receipt type (journal family MR, type NIR) validates like a
// domestic purchase and prints its own form.
TEST_F(TranPrintTest, TheDemoReceiptTypeValidatesAndPrints) {
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::open(dir_ + schema::tran().file, {true, false}, &t).ok());
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    Value k;
    (void)t->get("NRTRAN", &k);
    if (k.is_string() && k.str() == "250001") {
      ASSERT_TRUE(t->put("TIPDCM", Value("NIR  ")).ok());
    }
  }
  ASSERT_TRUE(t->close().ok());
  start();
  const std::vector<std::string> lines = validate("250001", "V  ");
  for (const std::string& l : lines) EXPECT_NE(l.rfind("***", 0), 0u) << l;
  const std::string got = print("250001");
  stop();
  EXPECT_EQ(text_of_field("STARE"), "V  ");
  EXPECT_NEAR(field(dir_, schema::tran(), {{"NRTRAN", "250001"}}, "VAL").n(), 329.62, 1e-9);
  EXPECT_NEAR(field(dir_, schema::lotm(), {{"NRTRAN", "250001"}, {"CODMAT", "TV09"}}, "PVIN").n(), 3.49, 1e-9);
  ASSERT_FALSE(got.empty()) << "no listing file";
  EXPECT_EQ(got, test::golden_in("receipts", "tran_demo_nir.lst", got));
}

struct RefusedCase {
  const char* name;
  const char* nrtran;
  const char* message;  // "" for an information, which batch runs do not collect
};

TEST_F(TranPrintTest, AReceiptThatCannotBePrintedSaysWhyAndWritesNothing) {
  change_state("250004", "X  ");
  const RefusedCase cases[] = {
      {"an incomplete receipt", "250004", ""},
      {"a type that does not exist", "250005", "Tip document: MRF  LIPS A INEXISTENT !"},
  };
  start();
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    H_SETBAT(false);
    H_SETBAT(true);
    EXPECT_EQ(print(c.nrtran), "");
    if (*c.message) {
      EXPECT_TRUE(shown(batch_lines(), c.message)) << testing::PrintToString(batch_lines());
    }
  }
}

}  // namespace
}  // namespace vd::tranvalidtest
