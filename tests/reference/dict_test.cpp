// The dictionary's lookups: a term by rubric and key, prefixes, soft seek,
// a table left where the caller had it, rubric settings.
#include "framework/data/catalog.h"
#include "framework/data/journal_gate.h"
#include "reference/dict/dict.h"
#include "tests/reference/part_fixture.h"

namespace vd::test {
namespace {

Row term(const char* rubric, const char* code, int width, const char* name, const char* apps = "M",
         bool upper = true) {
  return {{"RUB", xb::Value(rubric)},  {"TERM", xb::Value(code)}, {"LUNG", num(width)},
          {"UPPER", xb::Value(upper)}, {"TIP", xb::Value(apps)},  {"DEN", xb::Value(name)},
          {"NB_UPD", num(7)}};
}

class DictTest : public RefDataTest {
 protected:
  void SetUp() override {
    RefDataTest::SetUp();
    add_table(schema::dict());
    add_rows("dict", {
        term("Moneda      ", "EUR", 3, "Euro"),
        term("Moneda      ", "RON", 3, "Leu romanesc"),
        term("Moneda      ", "USD", 3, "Dolar"),
        term("Tip partener", "F", 1, "Furnizor"),
        term("Tip partener", "CX", 1, "Client", "Mt"),  // only its first letter counts
        term("Functia     ", "Sef depozit", 30, "Sef depozit", "t", false),
    });
  }

  std::string den(const char* text) { return text + std::string(40 - std::string(text).size(), ' '); }
};

TEST_F(DictTest, TermsByRubricAndKey) {
  struct Case {
    const char* key;
    bool found;
    const char* name;
  };
  const std::vector<Case> cases = {
      {"Moneda      EUR", true, "Euro"},
      {"Moneda      EU", true, "Euro"},          // a shorter key: the first term beginning with it
      {"Moneda      R", true, "Leu romanesc"},
      {"Moneda      ", true, "Euro"},            // the rubric alone: its first term
      {"Moneda      GBP", false, ""},
      {"Moneda      EURO", false, ""},           // longer than the rubric's width
      {"Tip partenerC", true, "Client"},         // TERM "CX" with width 1 is "C"
      {"Tip partenerCX", false, ""},
      {"Functia     Sef", true, "Sef depozit"},
      {"Culoare     R", false, ""},              // no such rubric
  };
  for (const Case& c : cases) {
    std::string name = "?";
    int nb = -1;
    EXPECT_EQ(VF_DICT(c.key, &name, &nb), c.found) << c.key;
    EXPECT_EQ(name, c.found ? den(c.name) : std::string(40, ' ')) << c.key;
    EXPECT_EQ(nb, c.found ? 7 : 0) << c.key;
  }
  EXPECT_EQ(dbf::WorkAreas::of(program()).area_of("dict"), 0);  // closed again
}

TEST_F(DictTest, SoftSeekGivesTheRowItStoppedOn) {
  program().settings().softseek = true;
  std::string name;
  int nb = 0;
  // Not in the rubric: the table stays on the rubric's first row.
  EXPECT_FALSE(VF_DICT("Moneda      GBP", &name, &nb));
  EXPECT_EQ(name, den("Euro"));
  EXPECT_EQ(nb, 7);
}

TEST_F(DictTest, ATableOpenBeforeStaysOnTheTermFound) {
  dbf::Table* t = open("dict");
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(t->go_top().ok());
  uint32_t top = t->recno();
  EXPECT_TRUE(VF_DICT("Moneda      USD"));
  EXPECT_EQ(program().eval("dict->TERM").str().substr(0, 3), "USD");
  // The current row answers without a search; a missing rubric leaves it.
  EXPECT_TRUE(VF_DICT("Moneda      USD"));
  EXPECT_FALSE(VF_DICT("Culoare     R"));
  EXPECT_EQ(program().eval("dict->TERM").str().substr(0, 3), "USD");
  ASSERT_TRUE(t->go_to(top).ok());
  // A deleted term is not found.
  ASSERT_TRUE(VF_DICT("Moneda      RON"));
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(t->lock_record().ok());
    ASSERT_TRUE(t->mark_deleted().ok());
    ASSERT_TRUE(t->commit().ok());
    ASSERT_TRUE(t->unlock().ok());
  }
  EXPECT_FALSE(VF_DICT("Moneda      RON"));
  H_CLOSEALIAS("dict");
}

TEST_F(DictTest, RubricSettingsAndNameFields) {
  std::optional<Rubric> r = dict_rubric("Tip partener");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->width, 1);
  EXPECT_TRUE(r->codes);
  EXPECT_EQ(r->apps, "Mt        ");  // the rubric's first row in order: CX
  r = dict_rubric("Functia");
  ASSERT_TRUE(r.has_value());
  EXPECT_FALSE(r->codes);
  EXPECT_FALSE(dict_rubric("Culoare").has_value());
  EXPECT_TRUE(DICT_NDEN());
  EXPECT_EQ(DICT_LDEN(), 40);
  EXPECT_TRUE(program().eval("VF_DICT('Moneda      RON')").logical());
  EXPECT_TRUE(program().eval("DICT_NDEN()").logical());
}

}  // namespace
}  // namespace vd::test
