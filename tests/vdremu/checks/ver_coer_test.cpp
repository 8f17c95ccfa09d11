// The global check: its report's head, its phases, its ending.
#include <filesystem>
#include <regex>

#include "framework/data/catalog.h"
#include "framework/data/journal.h"
#include "goods/catalog/umgrm_schema.h"
#include "tests/vdremu/checks/checks_fixture.h"
#include "vdremu/checks/checks.h"
#include "vdremu/checks/ver_lots.h"

namespace vdtest {
namespace {

using V = std::vector<std::string>;

std::vector<std::string> listing_files() {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(vd::catalog_path(vd::catalog_entry("lst"))))
    if (e.path().filename().string().rfind("COER", 0) == 0) out.push_back(e.path().filename().string());
  return out;
}

// Two units of measure with one code: the one finding of the otherwise
// coherent demo.
std::vector<vdinit::Record> duplicate_unit() {
  const vdinit::Record unit{{"COD", xb::Value("ZZZ")}, {"DENUM", xb::Value("Dublura")}};
  return {unit, unit};
}
constexpr const char* kDuplicateUnit = "Unitatea de masura: ZZZ este multipla !";

TEST_F(ChecksTest, ReportHoldsHeadFindingsAndStop) {
  add(vd::schema::um(), duplicate_unit());
  ASSERT_TRUE(run("VER_COER(.F.)", {}).logical()) << tail();
  const V lines = report_lines();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0].rfind("Societatea:      ", 0), 0u);
  EXPECT_EQ(lines[1], "Baza de date: data");
  EXPECT_EQ(lines[2].rfind("Statia de lucru: ", 0), 0u);
  EXPECT_EQ(lines[3], std::string(150, '-'));
  EXPECT_TRUE(std::regex_match(lines[4], std::regex(R"(Start \d{4}/\d\d/\d\d \d\d:\d\d:\d\d)"))) << lines[4];
  EXPECT_EQ(lines[5], kDuplicateUnit);
  EXPECT_TRUE(std::regex_match(lines[6], std::regex(R"(Stop  \d{4}/\d\d/\d\d \d\d:\d\d:\d\d)"))) << lines[6];
  EXPECT_EQ(run("ERR_NRRW()", {}).n(), 1);
  // The station's own file became the report.
  EXPECT_EQ(listing_files(), V{"COER.LST"});
}

// The demo as it is built: coherent, nothing to report.
TEST_F(ChecksTest, CleanDatabaseLeavesOnlyHeadAndStartStop) {
  ASSERT_TRUE(run("VER_COER(.F.)", {}).logical()) << tail();
  EXPECT_EQ(errors(), V{});
  EXPECT_EQ(report_lines().size(), 6u);
  EXPECT_EQ(run("ERR_NRRW()", {}).n(), 0);
}

TEST_F(ChecksTest, InterruptedPhaseEndsTheReport) {
  vd::vdremu::set_journal_wait(0);
  ASSERT_TRUE(vd::H_BEGTRANSACTION("JURMARFA").value_or(false));
  vb_->set_exhausted_handler([](con::VirtualBackend&) {});
  const bool done = vd::vdremu::VER_COER(false);
  vd::H_ENDTRANSACTION();
  vd::vdremu::set_journal_wait(30000);
  EXPECT_FALSE(done);
  const V lines = errors();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_NE(lines[lines.size() - 3].find("tranzactie JURMARFA neterminata, lot neverificat !"), std::string::npos);
  EXPECT_EQ(lines[lines.size() - 2], "           Verificare stocuri intrerupta !");
  EXPECT_EQ(lines.back(), "           Verificare coerenta globala intrerupta !");
  EXPECT_EQ(listing_files(), V{"COER.LST"});
}

// The progress window names the phase under way: another station's goods
// update holds the stock phase at its first lot, where the window is seen;
// then the update ends and the check goes on.
TEST_F(ChecksTest, TheProgressWindowNamesThePhaseUnderWay) {
  ASSERT_TRUE(vd::H_BEGTRANSACTION("JURMARFA").value_or(false));
  std::string during;
  vb_->set_idle_hook([&during](con::VirtualBackend&) {
    if (!during.empty()) return;
    during = vdtest::screen_text();
    vd::H_ENDTRANSACTION();
  });
  EXPECT_TRUE(vd::reftest::rt().eval("VER_COER(.F.)").logical());
  vb_->set_idle_hook(nullptr);
  ASSERT_FALSE(during.empty()) << "the stock phase waited for the update";
  EXPECT_NE(during.find("Faza 2/7 -Stocuri"), std::string::npos) << during;
  EXPECT_NE(during.find("Loturi de stoc/"), std::string::npos) << "and the phase's own progress\n" << during;
  EXPECT_EQ(during.find("Faza 1/7"), std::string::npos) << during;
  EXPECT_NE(during.find("\xDB\xDB\xDB\xDB\xB0\xB0\xB0\xB0"), std::string::npos) << "one phase done\n" << during;
}

TEST_F(ChecksTest, FromTheMenuAsksFirst) {
  add(vd::schema::um(), duplicate_unit());
  EXPECT_FALSE(run("VER_COER()", {"\"N\""}).logical());
  EXPECT_TRUE(saw("VERIFICARE COERENTA GLOBALA")) << tail();
  EXPECT_EQ(listing_files(), V{});
  EXPECT_TRUE(run("VER_COER()", {"\"D\""}).logical()) << tail();
  EXPECT_EQ(errors(), V{kDuplicateUnit});
}

}  // namespace
}  // namespace vdtest
