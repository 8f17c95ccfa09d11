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

}  // namespace
}  // namespace vd::reftest
