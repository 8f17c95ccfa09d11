// The printed receipt: the type's template filled from the receipt and
// its lots into a listing file, compared with its golden text; the
// receipts that cannot be printed say why.
#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>

#include "framework/commands/htools_dates.h"
#include "tests/receipts/tran_valid_fixture.h"
#include "tests/support/source_dir.h"

namespace vd::tranvalidtest {
namespace {

std::chrono::system_clock::time_point fixed_now() {
  std::tm tm{};
  tm.tm_year = 2025 - 1900, tm.tm_mon = 2, tm.tm_mday = 12, tm.tm_hour = 10, tm.tm_min = 20, tm.tm_sec = 30;
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The golden file; VDREM_UPDATE_GOLDEN writes the text given instead.
std::string golden(const std::string& name, const std::string& actual) {
  const std::string path = std::string(test::source_dir()) + "/tests/receipts/golden/" + name;
  if (getenv("VDREM_UPDATE_GOLDEN")) std::ofstream(path, std::ios::binary) << actual;
  return slurp(path);
}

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
  EXPECT_EQ(got, golden("tran_250001.lst", got));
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
  EXPECT_EQ(got, golden("tran_demo_nir.lst", got));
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
