// A listing asked for where no printer or paper type can be chosen: the
// dialog does not open, and the user is told which type is missing.
#include <memory>

#include "framework/data/catalog.h"
#include "output/print/prtdlg.h"
#include "tests/output/print_fixture.h"
#include "ui/window/messages.h"

namespace vd::test {
namespace {

using xb::Value;

using Rows = std::vector<std::vector<std::pair<const char*, Value>>>;

// One printer type row; an empty USED (the PrinterTypeNotInUse case) makes the type count as
// missing, just like an empty table.
Rows printer(const char* used) {
  return {{{"CODE", Value("TXT")}, {"NAME", Value("Text")}, {"USED", Value(used)}, {"S6LPI", Value("1B,32,")},
           {"S10CPI", Value("1B,50,")}}};
}

// One A4 paper type, 80 wide and 66 long, marked U1 like the printer that is in use.
Rows paper() {
  return {{{"CODE", Value("A4")}, {"NAME", Value("A4")}, {"USED", Value("U1")}, {"WIDTH", Value::num(80)},
           {"LEN", Value::num(66)}}};
}

class PrintDialogTest : public PrintTest {
 public:
  // Exposes add_rows to the setup functions of the parameter cases, which receive the fixture by
  // reference.
  void rows(const char* alias, const Rows& r) { add_rows(alias, r); }

 protected:
  void SetUp() override {
    // No browse: the listing takes every article.
    scope_ = std::make_unique<xb::Runtime::PrivateScope>(rt);
    rt.make_private("X_WFILE", Value());
    add_articles({{"G1", "A001", "Surub", 1}});
    rt.make_public("ApelBat");
    H_SETBAT(true);
  }
  void TearDown() override {
    H_SETBAT(false);
    scope_.reset();
  }

  // The listing's outcome and the last message shown.
  std::pair<bool, std::string> list() {
    (void)work_areas().select(catalog_entry("art"));
    // Counting lines first means the message returned comes from this listing alone, or is empty
    // if it added none.
    const size_t before = batch_lines().size();
    // One column is enough; the listing either refuses before its dialog opens or writes the
    // article code.
    const bool printed = X_SELLIST(rt.eval("{H_NEWPCOLUMN(' Cod ', {|| ART->COD})}"));
    return {printed, batch_lines().size() > before ? batch_lines().back() : std::string()};
  }

  std::unique_ptr<xb::Runtime::PrivateScope> scope_;
};

struct Case {
  const char* name;
  void (*setup)(PrintDialogTest&);
  const char* message;
};

// Each case prepares the tables in its own way, then runs the same listing and expects a refusal
// naming the missing type.
class MissingTypeTest : public PrintDialogTest, public ::testing::WithParamInterface<Case> {};

TEST_P(MissingTypeTest, TheListingSaysWhichTypeIsMissing) {
  GetParam().setup(*this);
  const auto [printed, message] = list();
  EXPECT_FALSE(printed);
  EXPECT_NE(message.find(GetParam().message), std::string::npos) << "last message: " << message;
  // A refusal leaves no listing file behind in LISTE.
  for (const auto& e : fs::directory_iterator(dir + "LISTE")) EXPECT_NE(e.path().extension(), ".LST") << e.path();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissingTypeTest,
    ::testing::Values(
        Case{"BothTablesEmpty", [](PrintDialogTest&) {}, "Tip imprimanta INEXISTENTA !"},
        Case{"NoPaperType", [](PrintDialogTest& t) { t.rows("prts", printer("U1")); }, "Tip hartie INEXISTENTA !"},
        Case{"PrinterTypeNotInUse",
             [](PrintDialogTest& t) {
               t.rows("prts", printer(""));
               t.rows("paps", paper());
             },
             "Tip imprimanta INEXISTENTA !"},
        Case{"PrinterTypesNotCatalogued",
             [](PrintDialogTest& t) {
               t.rows("paps", paper());
               // The printer types are removed from the catalogue while the paper row is still
               // there, so only the printer type can be reported missing.
               catalog_remove(catalog_entry("prts"));
             },
             "Tip imprimanta INEXISTENTA !"},
        Case{"PaperTypesNotCatalogued",
             [](PrintDialogTest& t) {
               t.rows("prts", printer("U1"));
               catalog_remove(catalog_entry("paps"));
             },
             "Tip hartie INEXISTENTA !"}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// With both types offered the same listing is written.
TEST_F(PrintDialogTest, WithBothTypesTheListingIsWritten) {
  rows("prts", printer("U1"));
  rows("paps", paper());
  // The queued keys answer the dialog's destination field.
  keys("\"DISC\" Enter");
  const auto [printed, message] = list();
  EXPECT_TRUE(printed) << message;
  std::string written;
  for (const auto& e : fs::directory_iterator(dir + "LISTE"))
    if (e.path().extension() == ".LST") written += slurp(e.path().string());
  EXPECT_NE(written.find("A001"), std::string::npos) << visible(written);
}

// An empty destination left with Enter opens its list: the entry chosen
// fills it and the listing goes there; a list left with Esc leaves the
// field empty and refused.
TEST_F(PrintDialogTest, AnEmptyDestinationOpensItsList) {
  rows("prts", printer("U1"));
  rows("paps", paper());
  std::string opened;
  int waits = 0;
  // The hook runs each time the program waits for input: the first wait leaves the destination
  // empty with Enter, the second wait finds the list open, saves the screen and picks an entry,
  // and later waits get Esc.
  vt->set_idle_hook([&](con::VirtualBackend& b) {
    if (waits++ == 0) return (void)b.push_script("Ctrl-Y Enter");
    if (waits == 2)
      for (const std::string& r : UiTest::rows(0, 24)) opened += r + "\n";
    b.push_script(waits == 2 ? "Down Down Down Enter" : "Esc");
  });
  auto [printed, message] = list();
  EXPECT_TRUE(printed) << message;
  for (const char* entry : {"IMPRIMANTA", "TEXT", "ECRAN", "DISC"})
    EXPECT_NE(opened.find(entry), std::string::npos) << entry << "\n" << opened;
  EXPECT_EQ(message.find("Destinatie eronata !"), std::string::npos) << message;
  std::vector<std::string> written;
  for (const auto& e : fs::directory_iterator(dir + "LISTE"))
    if (e.path().extension() == ".LST") written.push_back(e.path().stem().string());
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].rfind("ECRAN", 0), std::string::npos) << "DISC keeps the listing's own code: " << written[0];

  // Second run: the list opens again and is left with Esc, which leaves the field empty.
  waits = 0;
  vt->set_idle_hook([&](con::VirtualBackend& b) {
    if (waits++ == 0) return (void)b.push_script("Ctrl-Y Enter");
    b.push_script("Esc");
  });
  const size_t before = batch_lines().size();
  std::tie(printed, message) = list();
  // The hook is cleared before the checks, so waits after this run are not fed keys.
  vt->set_idle_hook(nullptr);
  EXPECT_FALSE(printed);
  std::string all;
  // Only the messages from the second run are searched.
  for (size_t i = before; i < batch_lines().size(); ++i) all += batch_lines()[i] + "\n";
  EXPECT_NE(all.find("Destinatie eronata !"), std::string::npos) << all;
}

}  // namespace
}  // namespace vd::test
