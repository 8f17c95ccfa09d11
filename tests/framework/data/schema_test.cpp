// Table layouts: every layout makes a sound table with its memo and index
// files, and the catalogue writer's records read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "framework/data/schema.h"
#include "tests/framework/data/datadir_fixture.h"

namespace vd {
namespace {

namespace fs = std::filesystem;

TEST(Schema, EveryLayoutMakesASoundTable) {
  test::fresh_run();  // index keys such as DTOS(LDATE) need the evaluator
  test::ScratchDir dir;
  std::set<std::string> aliases;
  // Each layout must have a unique alias and be found again by it. It must create a table whose
  // fields match the layout, with a .FPT memo file exactly when the layout has memo fields.
  for (const schema::TableLayout* t : schema::framework_tables()) {
    SCOPED_TRACE(t->alias);
    EXPECT_TRUE(aliases.insert(t->alias).second) << "one layout per alias";
    EXPECT_EQ(schema::find(t->alias), t);
    ASSERT_TRUE(schema::create_table(*t, dir.path()).ok());
    EXPECT_EQ(fs::exists(dir.path() + t->file + ".FPT"), t->has_memo());
    std::unique_ptr<dbf::Table> table;
    ASSERT_TRUE(dbf::Table::open(dir.path() + t->file, {true, false}, &table).ok());
    EXPECT_EQ(table->fields(), t->fields);
    for (const auto& i : t->indexes) ASSERT_TRUE(table->attach_index(dir.path() + i.file).ok()) << i.file;
    // Orders count from 1 while the layout's index list counts from 0, so order o carries
    // indexes[o - 1]'s key.
    for (int o = 1; o <= table->order_count(); ++o)
      EXPECT_EQ(table->order_info(o).key, t->indexes[o - 1].key);
    // One record through every index, then the integrity check.
    ASSERT_TRUE(table->append_blank().ok());
    ASSERT_TRUE(table->commit().ok());
    // check returns the problems it finds; an empty list means the table and its indexes agree
    // after the one record.
    EXPECT_TRUE(dbf::check(*table).empty());
    ASSERT_TRUE(table->close().ok());
  }
  EXPECT_EQ(schema::find("HLOG"), &schema::hlog());
  // An alias with no layout gives nullptr.
  EXPECT_EQ(schema::find("nomm"), nullptr);
}

TEST(Schema, LayoutsTheOtherModulesRelyOn) {
  const auto& f = schema::files();
  EXPECT_EQ(f.file, "FILES");
  std::vector<std::string> names;
  // The catalogue layout is pinned field by field as name:length, since other modules read FILES
  // by these names.
  for (const auto& fld : f.fields) names.push_back(fld.name + ":" + std::to_string(fld.len));
  EXPECT_EQ(names, (std::vector<std::string>{"ALIAS:10", "NAME:12", "PATH:60", "USER:30", "USER_SG:30", "OPEN:10",
                                             "INDF1:12", "INDF2:12", "INDF3:12", "INDF4:12", "INDF5:12",
                                             "INDF6:12", "INDF7:12", "INDF8:12", "INDK1:120"}));
  // Every editable table carries its update counter.
  for (const auto* t : {&schema::comp(), &schema::apl(), &schema::stat(), &schema::gcmd(), &schema::lst(),
                        &schema::prts(), &schema::paps(), &schema::dict()})
    EXPECT_GE(t->field_index("NB_UPD"), 0) << t->alias;
  EXPECT_EQ(schema::gcmd().indexes.at(0).key, "COD");
  EXPECT_EQ(schema::stat().fields.at(schema::stat().field_index("DESCR")).type, 'M');
}

TEST(Schema, CatalogueRecordsReadBack) {
  test::fresh_run();
  test::ScratchDir dir;
  std::vector<schema::CatalogRecord> records = {schema::catalog_record(schema::lst(), "liste"),
                                                schema::catalog_record(schema::apl())};
  // lst gets the path "liste"; apl gets none, and its open field is set by hand to "Mt".
  records[1].open = "Mt";
  ASSERT_TRUE(schema::write_catalog(dir.path(), records).ok());
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::open(dir.path() + "FILES", {false, true}, &t).ok());
  uint32_t n = 0;
  ASSERT_TRUE(t->lastrec(&n).ok());
  ASSERT_EQ(n, 2u);
  auto text = [&](const char* field) {
    xb::Value v;
    EXPECT_TRUE(t->get(field, &v).ok());
    std::string s = v.str();
    // Trailing blanks are erased; a blank field yields "" because npos + 1 wraps to 0.
    return s.erase(s.find_last_not_of(' ') + 1);
  };
  ASSERT_TRUE(t->go_top().ok());
  EXPECT_EQ(text("ALIAS"), "lst");
  EXPECT_EQ(text("PATH"), "liste");
  EXPECT_EQ(text("INDF3"), "LST3");
  // Index slots beyond a table's own index files stay blank: lst fills a third slot but not a
  // fifth.
  EXPECT_EQ(text("INDF5"), "");
  EXPECT_EQ(text("INDK1"), "LISTCODE");
  ASSERT_TRUE(t->skip(1).ok());
  EXPECT_EQ(text("NAME"), "APL");
  EXPECT_EQ(text("USER"), "APLICATII");
  EXPECT_EQ(text("OPEN"), "Mt");
  EXPECT_EQ(text("INDF1"), "APL");
}

}  // namespace
}  // namespace vd
