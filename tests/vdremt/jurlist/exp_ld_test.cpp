// EXP_LD: the spreadsheet XML of a layout with its grouping levels as
// subtotal levels (against a golden file), as columns or left out, the
// file opened through RUND, and the refusals.
#include "framework/data/journal_gate.h"
#include "tests/vdremt/jurlist/jurlist_fixture.h"

namespace vdtest {
namespace {

class ExpLdTest : public JurListTest {
 protected:
  // Runs the shared fixture first and stops if it failed, so the client level is only added to a
  // database that has the fixture's layout rows.
  void SetUp() override {
    JurListTest::SetUp();
    if (HasFatalFailure()) return;
    // A second grouping level inside the operation code: the client.
    const PRow client{"XGCLI", "S", "3", "16", "", false, "TxD2", "Client", "", ""};
    // Order 915 falls between the fixture's XOP subtotal row (910) and XNR (920), so the client
    // becomes a second subtotal level inside the operation code, in layout 3 only.
    ASSERT_TRUE(vdinit::add_records(dir_, vdinit::uf::layout_of(vdinit::uf::p_kind()), {p_row(client, 915)}).ok());
    // JL_OPENED starts as an empty public, and RUND is rewritten to copy X_1 into it, so a test
    // can read which file RUND was given; it stays "" when RUND never runs.
    rt().make_public("JL_OPENED");
    rt().assign("JL_OPENED", Value(""));
    replace_rund("JL_OPENED := X_1\r\n");
  }

  // The general command RUND as the test sees it.
  void replace_rund(const std::string& script) {
    // The gate lets the fixture change the general commands table outside the journal.
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    vd::AliasGuard gcmd({"gcmd"}, "E");
    ASSERT_TRUE(gcmd.ok());
    dbf::Table* t = vd::nl::areas().table(vd::nl::areas().area_of("gcmd"));
    // Every gcmd record whose trimmed COD is RUND gets the script, not just the first; the loop
    // ends on eof or on a failing move.
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      Value code;
      ASSERT_TRUE(t->get("COD", &code).ok());
      if (vd::nl::trim(code.str()) == "RUND") {
        ASSERT_TRUE(t->put("CMD", Value(script)).ok());
      }
    }
    // Commits so the new CMD text is stored before any test runs RUND.
    ASSERT_TRUE(t->commit().ok());
  }

  // For mode "_T" this gives "T2_T_" plus the station id plus ".XML" in the temporary folder.
  std::string file(const char* mode) { return temporary("T2" + std::string(mode) + "_" + vd::H_STATID() + ".XML"); }

  std::string exported(const char* mode) {
    // Masks each "Data:" date and time stamp as "Data:<azi> <ora>", so the text compares equal
    // with the golden file on any run.
    return std::regex_replace(vd::test::slurp(file(mode)), std::regex("Data:[0-9/]+ [0-9:]+"), "Data:<azi> <ora>");
  }

  // The rows' labels and values in the order written, one text a row.
  static std::vector<std::string> rows_of(const std::string& xml) {
    std::vector<std::string> out;
    // [\s\S]*? lets a row span line breaks and stops at its own </Row>.
    const std::regex row("<Row[^>]*>([\\s\\S]*?)</Row>"), data("<Data[^>]*>([^<]*)</Data>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), row); it != std::sregex_iterator(); ++it) {
      const std::string inner = (*it)[1];
      std::string line;
      for (auto d = std::sregex_iterator(inner.begin(), inner.end(), data); d != std::sregex_iterator(); ++d)
        line += (line.empty() ? "" : "|") + (*d)[1].str();
      // A row without Data cells is still pushed as an empty line, so row indices keep the file's
      // order.
      out.push_back(line);
    }
    return out;
  }
};

TEST_F(ExpLdTest, TwoSubtotalLevelsOpenAtTheFirstRowAndCloseInnermostFirst) {
  open_journal("T2", "Jurnal de vanzari");
  run("EXP_LD('JV', '3', .T.)");
  EXPECT_EQ(var("JL_OPENED").str(), file("_T")) << "opened through RUND";
  const std::string got = exported("_T");
  ASSERT_FALSE(got.empty());
  const std::vector<std::string> rows = rows_of(got);
  // Gives the index of the first row whose text starts with the given text, or -1 when no row
  // does.
  auto at = [&](const std::string& text) {
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].rfind(text, 0) == 0) return static_cast<long>(i);
    return -1L;
  };
  // Both levels open before the first row, both close before the total.
  EXPECT_LT(at("1Ax"), at("Alfa Comert SRL"));
  EXPECT_LT(at("Alfa Comert SRL"), at("000090"));
  // The inner client subtotal closes before the operation subtotal, which closes before the grand
  // total.
  EXPECT_LT(at("Subtotal Gama Export SA:"), at("Subtotal 2Sb:"));
  EXPECT_LT(at("Subtotal 2Sb:"), at("Total general:"));
  EXPECT_EQ(vd::test::visible(got), vd::test::visible(golden("t2_layout3_T.xml", got)));
}

TEST_F(ExpLdTest, LevelsAsColumnsOrLeftOut) {
  open_journal("T2", "Jurnal de vanzari");
  // Without the third argument the export goes to the "_C" file and the levels become columns.
  run("EXP_LD('JV', '3')");
  const std::string columns = exported("_C");
  ASSERT_FALSE(columns.empty());
  EXPECT_NE(columns.find("Operatie TVA"), std::string::npos) << "the level is a column";
  EXPECT_EQ(columns.find("SUBTOTAL"), std::string::npos);
  // .F. leaves the levels out; 'XDATA' names the column where the sheet is split.
  run("EXP_LD('JV', '3', .F., 'XDATA')");
  const std::string none = exported("_F");
  ASSERT_FALSE(none.empty());
  EXPECT_EQ(none.find("Operatie TVA"), std::string::npos) << "the level is left out";
  EXPECT_EQ(none.find("Subtotal"), std::string::npos);
  EXPECT_NE(none.find("<SplitVertical>"), std::string::npos) << "frozen at the date";
}

TEST_F(ExpLdTest, RefusalsProduceNothing) {
  open_journal("T2", "Jurnal de vanzari");
  // Unattended mode collects the refusal messages instead of showing them.
  vd::H_SETBAT(true);
  struct Case {
    const char* call;
    const char* message;
  };
  // The refused calls are: level 5, which has no rows; a journal code with a trailing space; a
  // non-logical third argument; and a numeric fourth argument. The last case is a valid call to a
  // layout with no columns for JC.
  for (const Case& c : {Case{"EXP_LD('JV', '5')", "Functia exp_ld() -argumente eronate!"},
                        Case{"EXP_LD('JC ', '1')", "Functia exp_ld() -argumente eronate!"},
                        Case{"EXP_LD('JV', '1', 'D')", "Functia exp_ld() -argumente eronate!"},
                        Case{"EXP_LD('JV', '1', .T., 7)", "Functia exp_ld() -argumente eronate!"},
                        Case{"EXP_LD('JC', '4', .T.)", "Nu exista coloane definite!"}}) {
    run(c.call);
    ASSERT_FALSE(messages().empty()) << c.call;
    EXPECT_NE(messages().back().find(c.message), std::string::npos) << c.call << ": " << messages().back();
  }
  // No refusal reached RUND, so nothing was opened.
  EXPECT_EQ(var("JL_OPENED").str(), "");
}

}  // namespace
}  // namespace vdtest
