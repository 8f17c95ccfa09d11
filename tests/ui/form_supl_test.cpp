// Supplementary fields: descriptors of the fields after NB_UPD, their
// labels, groups and pictures, form items edited through a form, browse
// columns, and the list helpers.
#include "ui/form/form_supl.h"

#include <stdlib.h>

#include <filesystem>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/format.h"
#include "tests/ui/ui_test_support.h"
#include "ui/browse/browse.h"
#include "ui/form/form.h"

namespace vd::test {
namespace {

class SuplTest : public UiTest {
 protected:
  SuplTest() {
    char tmpl[] = "/tmp/vdsupl-XXXXXX";
    const char* made = mkdtemp(tmpl);
    dir = made ? made : "/tmp";
    reset_forms();
  }
  ~SuplTest() override {
    (void)dbf::WorkAreas::of(rt).close_all();
    reset_forms();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // A table with known fields, the counter, then the supplementary ones.
  void open_table(std::vector<dbf::Field> fields) {
    const std::string path = dir + "/SUP.DBF";
    ASSERT_TRUE(dbf::Table::create(path, fields).ok());
    ASSERT_TRUE(dbf::WorkAreas::of(rt).use(1, path, "SUP", {true, false}).ok());
  }
  void open_standard() {
    open_table({{"COD", 'C', 5, 0},     {"NB_UPD", 'N', 3, 0},  {"X_ADRESA", 'L', 1, 0},
                {"X_STRADA", 'C', 20, 0}, {"X_NR", 'C', 5, 0},  {"CULOARE", 'C', 40, 0},
                {"NOTE", 'M', 10, 0},    {"DATA", 'D', 8, 0},   {"SUMA", 'N', 10, 2},
                {"BUCATI", 'N', 4, 0},   {"ACTIV", 'L', 1, 0}});
  }
  static std::string slot(const xb::Value& d, CsSlot s) {
    const xb::Value& v = d.arr()[s - 1];
    return v.is_string() ? v.str() : xb::display(v, xb::Runtime::current().settings());
  }

  std::string dir;
};

TEST_F(SuplTest, DescriptorsLabelsGroupsAndPictures) {
  open_standard();
  xb::Value d = H_CSUPL(60);
  ASSERT_EQ(d.arr().size(), 7u) << "the group heading and the memo get no descriptor";
  struct Row {
    const char* name;
    const char* type;
    const char* label;
    const char* picture;
  };
  const Row rows[] = {
      {"X_STRADA", "C", "Adresa  :Strada", "@x XXXXXXXXXXXXXXXXXXXX"},
      {"X_NR", "C", "         Nr", "@x XXXXX"},
      {"CULOARE", "C", "Culoare", nullptr},
      {"DATA", "D", "Data", "@D"},
      {"SUMA", "N", "Suma", "9999999.99"},
      {"BUCATI", "N", "Bucati", "9999"},
      {"ACTIV", "L", "Activ", "@L"},
  };
  for (size_t i = 0; i < 7; ++i) {
    const xb::Value& x = d.arr()[i];
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(slot(x, CS_NAME), rows[i].name);
    EXPECT_EQ(slot(x, CS_TYPE), rows[i].type);
    EXPECT_EQ(slot(x, CS_LABEL), rows[i].label);
    if (rows[i].picture) {
      EXPECT_EQ(slot(x, CS_PICTURE), rows[i].picture);
    }
    EXPECT_EQ(x.arr()[CS_ORDER - 1].n(), 0);
  }
  EXPECT_EQ(slot(d.arr()[2], CS_PICTURE), "@x " + std::string(40, 'X'));
  EXPECT_EQ(d.arr()[0].arr()[CS_FIELDPOS - 1].n(), 4);
  EXPECT_EQ(slot(d.arr()[0], CS_VALUE), std::string(20, ' '));
  // A narrower form: the long field scrolls; without a width, texts get no picture.
  EXPECT_EQ(slot(H_CSUPL(40).arr()[2], CS_PICTURE), "@xS24 " + std::string(40, 'X'));
  EXPECT_EQ(slot(H_CSUPL().arr()[2], CS_PICTURE), "");
}

TEST_F(SuplTest, TextPicturesFromTheDictionary) {
  struct Case {
    int width;
    bool upper;
    int code_len;
    std::optional<int> form;
    const char* expect;
  };
  const Case cases[] = {
      {11, false, 3, 60, "@x XXX,XXX,XXX"},   // codes separated, no final comma
      {12, false, 3, 60, "@x XXX,XXX,XXX,"},  // a comma after each code
      {5, true, 5, 60, "!!!!!"},              // upper-case codes
      {7, false, 3, 60, "@x XXX,XXX"},        // 7 + 1 holds two codes
      {9, false, 3, 60, "@x XXXXXXXXX"},      // neither: plain text
      {30, true, 0, 40, "@S24 " "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!"},
      {30, false, 0, std::nullopt, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cs_text_picture(c.width, c.upper, c.code_len, c.form), c.expect) << c.width << "/" << c.code_len;
}

TEST_F(SuplTest, TableWithoutCounterEndsTheProgram) {
  open_table({{"COD", 'C', 5, 0}, {"X", 'C', 5, 0}});
  int level = 0;
  EXPECT_EQ(end_message([] { H_CSUPL(60); }, &level), "structura eronata: SUP");
  EXPECT_EQ(level, 1);
}

TEST_F(SuplTest, FormItemsEditTheDescriptors) {
  open_standard();
  xb::Value fields = H_CSUPL(60);
  xb::Value items = xb::Value::array();
  for (int i = 1; i <= 3; ++i) H_CSGETA(i, i, xb::Value::num(kNotValidated), items, fields);
  H_CSSAYA(4, 4, items);
  ASSERT_EQ(items.arr().size(), 7u);
  EXPECT_EQ(items.arr()[0].arr().size(), 4u) << "the label is a Say item";
  EXPECT_EQ(xb::display(eval_action(items.arr()[0].arr()[2]), rt.settings()), "Adresa  :S:");
  EXPECT_EQ(xb::display(eval_action(items.arr()[6].arr()[2]), rt.settings()), "Campuri neafisate: 04");
  EXPECT_EQ(items.arr()[1].arr()[G_NAME - 1].str(), "x_cs[1, 6]");
  EXPECT_EQ(items.arr()[1].arr()[G_COL - 1].n(), 13);

  keys("\"Lalelelor\" Down \"12\" Down \"rosu\" Ctrl-W");
  Window w = H_NEWGETWINDOW("", 3, 2, 12, 70, {}, {}, items);
  ASSERT_TRUE(H_POPUPWINDOW(w).logical());
  EXPECT_EQ(H_CSVREAD(fields, "x_strada").str(), "Lalelelor           ");
  EXPECT_EQ(H_CSVREAD(fields, "X_NR").str(), "12   ");
  EXPECT_EQ(H_CSVREAD(fields, "culoare").str().substr(0, 5), "rosu ");
}

TEST_F(SuplTest, StatusArgument) {
  open_standard();
  xb::Value fields = H_CSUPL(60);
  xb::Value items = xb::Value::array();
  H_CSGETA(1, 1, xb::Value::array({xb::Value::num(kValidated), xb::Value::num(kLocked)}), items, fields);
  EXPECT_EQ(H_SETGETSTATUS(items.arr()[1]), kValidated) << "the second element is for dictionary fields only";
  EXPECT_EQ(end_message([&] { H_CSGETA(1, 1, xb::Value("3"), items, fields); }),
            "parametru stare in h_csGetA()");
}

TEST_F(SuplTest, ListHelpers) {
  open_standard();
  xb::Value fields = H_CSUPL(60);
  EXPECT_EQ(H_CSINDEX(fields, "suma"), 5);
  EXPECT_EQ(H_CSINDEX(fields, "LIPSA"), 0);
  EXPECT_TRUE(H_CSVWRITE(fields, "SUMA", xb::Value::num(7.5)));
  EXPECT_FALSE(H_CSVWRITE(fields, "LIPSA", xb::Value::num(1)));
  EXPECT_DOUBLE_EQ(H_CSVREAD(fields, "SUMA").n(), 7.5);
  EXPECT_TRUE(H_CSVREAD(fields, "LIPSA").is_nil());

  auto item = [](int row) {
    return xb::Value::array({xb::Value::num(row), xb::Value::num(1), xb::Value(), xb::Value()});
  };
  xb::Value items = xb::Value::array({item(1), item(2), item(3)});
  xb::Value starts = xb::Value::array({xb::Value::num(2), xb::Value::num(3)});
  EXPECT_TRUE(CS_COMPRESS(items, starts));
  EXPECT_EQ(items.arr()[0].arr()[0].n(), 1);
  EXPECT_EQ(items.arr()[1].arr()[0].n(), 1);
  EXPECT_EQ(items.arr()[2].arr()[0].n(), 2);
  ASSERT_EQ(starts.arr().size(), 1u);
  EXPECT_EQ(starts.arr()[0].n(), 3);
  xb::Value past = xb::Value::array({xb::Value::num(9)});
  EXPECT_FALSE(CS_COMPRESS(items, past));
}

TEST_F(SuplTest, BrowseColumns) {
  open_standard();
  xb::Value fields = H_CSUPL(60);
  xb::Value cols = H_CSFCOL(fields);
  ASSERT_EQ(cols.arr().size(), 6u) << "the seventh would pass the screen's edge";
  auto heading = [&](size_t i) { return cols.arr()[i].arr()[FC_HEADING - 1].str(); };
  EXPECT_EQ(heading(0), "       Strada       ");  // text: min(20, width)
  EXPECT_EQ(heading(1), " Nr  ");
  EXPECT_EQ(heading(3), "   Data   ");
  EXPECT_EQ(heading(4), "   Suma   ");
  EXPECT_EQ(cols.arr()[0].arr()[FC_PICTURE - 1].str(), std::string(20, 'X'));

  dbf::Table* t = dbf::WorkAreas::of(rt).table(1);
  ASSERT_TRUE(t->append_blank().ok());
  ASSERT_TRUE(t->put("DATA", xb::Value(xb::Date::from_ymd(2024, 3, 5))).ok());
  ASSERT_TRUE(t->put("X_STRADA", xb::Value(std::string("Unirii"))).ok());
  EXPECT_EQ(eval_action(cols.arr()[3].arr()[FC_VALUE - 1]).str(), "2024.03.05");
  EXPECT_EQ(eval_action(cols.arr()[0].arr()[FC_VALUE - 1]).str().substr(0, 6), "Unirii");
  // Filters: text by substring, dates by prefix.
  const xb::Value& text_filter = cols.arr()[0].arr()[FC_FILTER - 1];
  EXPECT_TRUE(eval_action(text_filter, {xb::Value("Unirii"), xb::Value("nir")}).logical());
  const xb::Value& date_filter = cols.arr()[3].arr()[FC_FILTER - 1];
  EXPECT_TRUE(eval_action(date_filter, {xb::Value("2024.03.05"), xb::Value("2024.03")}).logical());
  EXPECT_FALSE(eval_action(date_filter, {xb::Value("2024.03.05"), xb::Value("03")}).logical());

  // Chosen by heading, while they fit; then dropped by priority.
  xb::Value chosen = xb::Value::array();
  H_CSHCOL(fields, xb::Value::array({xb::Value("ACTIV"), xb::Value("suma")}), chosen);
  ASSERT_EQ(chosen.arr().size(), 2u);
  EXPECT_EQ(chosen.arr()[0].arr()[FC_HEADING - 1].str(), "   Suma   ");
  xb::Value wide = H_CSFCOL(fields);
  wide.arr().push_back(H_CSFCOL(fields).arr()[0]);  // 21 more than the screen holds
  xb::Value prio = xb::Value::array();
  for (double p : {2, 3, 4, 5, 6, 7, 1}) prio.arr().push_back(xb::Value::num(p));
  H_CSDCOL(wide, prio);
  ASSERT_EQ(wide.arr().size(), 6u);
  EXPECT_EQ(wide.arr()[5].arr()[FC_HEADING - 1].str(), "Bucati") << "priority 1 (the copy) went";
  H_CSDCOL(wide, prio);
  EXPECT_EQ(wide.arr().size(), 6u) << "columns that fit stay";
}

}  // namespace
}  // namespace vd::test
