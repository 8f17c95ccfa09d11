// Departments on a table without the fiscal-code field and with a
// supplementary field: the form leaves the fiscal-code row out and the
// picker shows the supplementary field when [SECTII] HLP_COL names it.
#include <gtest/gtest.h>

#include "framework/data/submemo.h"
#include "framework/session/xparam.h"
#include "tests/reference/console_db_fixture.h"

namespace vd::reftest {
namespace {

using V = xb::Value;

// sect without CIF, with the supplementary field ZONA after NB_UPD.
schema::TableLayout departments_without_cif() {
  schema::TableLayout l = schema::sect();
  std::erase_if(l.fields, [](const dbf::Field& f) { return f.name == "CIF"; });
  l.fields.push_back({"ZONA", 'C', 6, 0});
  return l;
}

dbf::Status build(const std::string& dir, const std::string& parameters) {
  dbf::Status s = build_db(dir);
  const schema::TableLayout l = departments_without_cif();
  if (s.ok()) s = schema::create_table(l, dir);
  if (s.ok()) s = append(dir, l, {{{"COD", V("S1")}, {"DENUM", V("Vanzari")}, {"ZONA", V("NORD")}}});
  if (s.ok() && !parameters.empty()) {
    std::string memo;
    H_PUTSUBMEMO(memo, kParamSubmemo, parameters);
    s = append(dir, schema::stat(), {{{"DESCR", V(memo)}}});
  }
  return s;
}

class Departments : public ConsoleDbTest {
 protected:
  void start(const std::string& parameters) {
    ASSERT_NO_FATAL_FAILURE(open_program("/tmp/vdsect-XXXXXX", [parameters](const std::string& d) {
      return build(d, parameters);
    }));
  }
  void TearDown() override { close_program(); }
  bool saw(const std::string& text) const { return seen_.find(text) != std::string::npos; }
};

TEST_F(Departments, WithoutTheFiscalCodeFieldTheFormHasNoSuchRowAndSaves) {
  ASSERT_NO_FATAL_FAILURE(start(""));
  keys("\"S2\" Enter \"Productie\" Enter \"Hala\" Ctrl-W");
  then({"\"D\" Enter"}, 10);
  EXPECT_TRUE(rt().eval("OP_SECT(\"A\")").logical());
  EXPECT_FALSE(saw("Cod id.fiscala:")) << seen_;
  EXPECT_TRUE(saw("Descriere: Hala")) << seen_;
  EXPECT_EQ(stored(dir_, departments_without_cif(), "S2", "DENUM").str(), padr_text("Productie", 30));
}

// The line of the screens seen that holds text ("" when none).
std::string line_with(const std::string& screens, const std::string& text) {
  const size_t at = screens.find(text);
  if (at == std::string::npos) return "";
  const size_t begin = screens.rfind('\n', at), end = screens.find('\n', at);
  return screens.substr(begin == std::string::npos ? 0 : begin + 1, end == std::string::npos ? end : end - begin - 1);
}

TEST_F(Departments, TheDescriptionIsTwoLinesOverARulerAndTheFormHoldsTheSupplementaryField) {
  ASSERT_NO_FATAL_FAILURE(start(""));
  keys("\"S2\" Enter \"Productie\" Enter \"Hala mare\" Enter \"Etaj 2\" Enter \"SUD\" Ctrl-W");
  then({"\"D\" Enter"}, 10);
  EXPECT_TRUE(rt().eval("OP_SECT(\"A\")").logical());
  EXPECT_TRUE(saw("Descriere: Hala mare")) << seen_;
  EXPECT_TRUE(saw("12345678901234567890123456789012345678901234567890")) << seen_;
  EXPECT_EQ(stored(dir_, departments_without_cif(), "S2", "DESCR").str(),
            padr_text("Hala mare", 50) + padr_text("Etaj 2", 50));
  EXPECT_EQ(stored(dir_, departments_without_cif(), "S2", "ZONA").str(), "SUD   ");
  // The supplementary field has a row of its own inside the window, not
  // its bottom border.
  const std::string row = line_with(seen_, "SUD");
  ASSERT_FALSE(row.empty()) << seen_;
  EXPECT_EQ(row.find("\u2500"), std::string::npos) << row;
  EXPECT_EQ(row.find("\u2550"), std::string::npos) << row;
  // Inside the window, under the ruler: the side border stands beside it.
  const std::string ruler = line_with(seen_, "12345678901234567890");
  const size_t side = ruler.find_first_not_of(' ');
  ASSERT_NE(side, std::string::npos) << ruler;
  ASSERT_GT(row.size(), side) << row;
  EXPECT_EQ(row[side], ruler[side]) << "the border beside the field\n" << row << "\n" << ruler;
  EXPECT_EQ(row.find("123456"), std::string::npos) << "the field has a row of its own\n" << row;
  EXPECT_NE(line_with(seen_, "Etaj 2").find("Etaj 2"), std::string::npos);
}

TEST_F(Departments, ThePickerShowsTheSupplementaryFieldsTheParameterNames) {
  ASSERT_NO_FATAL_FAILURE(start("[SECTII]\nHLP_COL = {\"Zona\"}\n"));
  then({"Esc"}, 5);
  EXPECT_FALSE(rt().eval("HLP_SECT(5, 10, 20, .F.)").logical());
  EXPECT_TRUE(saw("Vanzari")) << seen_;
  EXPECT_TRUE(saw("NORD")) << seen_;
}

TEST_F(Departments, WithoutTheParameterThePickerKeepsItsTwoColumns) {
  ASSERT_NO_FATAL_FAILURE(start(""));
  then({"Esc"}, 5);
  EXPECT_FALSE(rt().eval("HLP_SECT(5, 10, 20, .F.)").logical());
  EXPECT_TRUE(saw("Vanzari")) << seen_;
  EXPECT_FALSE(saw("NORD")) << seen_;
}

// With a supplementary field the departments' bar opens on its second
// item after "Fereastra", whose second layout adds the field's column.
TEST_F(Departments, TheBrowseOffersTheSupplementaryFieldsLayout) {
  ASSERT_NO_FATAL_FAILURE(start(""));
  H_MPRESENT(false);
  then({"Left Enter", "Down Enter", "Esc"});
  EXPECT_TRUE(rt().eval("OP_SECT(\"\")").logical());
  vb_->set_idle_hook(nullptr);
  EXPECT_TRUE(saw("Fereastra")) << seen_;
  EXPECT_TRUE(saw("Cod, denumire")) << seen_;
  // With "Fereastra" on it the bar takes the short texts, so all fit.
  EXPECT_TRUE(saw("\xB3" "Listare sel. \xB3" "Esc-rev. ")) << seen_;
  EXPECT_FALSE(saw("Esc-revenire")) << seen_;
  EXPECT_TRUE(saw(" Campuri suplimentare")) << seen_;
  const std::string before = seen_.substr(0, seen_.find(" Campuri suplimentare"));
  EXPECT_EQ(before.find("NORD"), std::string::npos) << "the own layout has no supplementary column\n" << before;
  EXPECT_NE(line_with(seen_.substr(seen_.find(" Campuri suplimentare")), "NORD").find("Vanzari"), std::string::npos)
      << seen_;
}

}  // namespace
}  // namespace vd::reftest
