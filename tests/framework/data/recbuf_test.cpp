/*
 * Tests for the record buffer: reading a table's current record into private variables named after
 * the alias and field, editing and writing them back, filling them with empty values, and the
 * script functions that do the same. The fixture creates MAT.DBF with one field of each type C, N,
 * D and L, opens it in area 1 and fills its single record. Its PrivateScope member holds the
 * variables each test creates, and the destructor closes every work area.
 */
#include "framework/data/recbuf.h"

#include <gtest/gtest.h>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/format.h"
#include "tests/framework/data/datadir_fixture.h"

namespace vd::test {
namespace {

class RecbufTest : public ::testing::Test {
 protected:
  // The constructor body runs after the members are built, so scope is already open for the
  // variables the tests create.
  RecbufTest() {
    fresh_run();
    const std::string path = dir.path() + "MAT.DBF";
    EXPECT_TRUE(dbf::Table::create(path, {{"CODMAT", 'C', 6, 0}, {"PRET", 'N', 8, 2},
                                          {"DATA", 'D', 8, 0}, {"ACTIV", 'L', 1, 0}}).ok());
    EXPECT_TRUE(work_areas().use(1, path, "MAT", {true, false}).ok());
    t = work_areas().table(1);
    EXPECT_TRUE(t->append_blank().ok());
    EXPECT_TRUE(t->put("CODMAT", xb::Value(std::string("A1"))).ok());
    EXPECT_TRUE(t->put("PRET", xb::Value::num(12.5, 2)).ok());
    EXPECT_TRUE(t->put("DATA", xb::Value(xb::Date::from_ymd(2024, 2, 29))).ok());
    EXPECT_TRUE(t->put("ACTIV", xb::Value(true)).ok());
  }
  ~RecbufTest() override { (void)work_areas().close_all(); }
  std::string var(const char* name) {
    xb::Value* v = program().var(name);
    // Values are formatted as the runtime displays them; "(none)" marks a variable that does not
    // exist.
    return v ? xb::display(*v, program().settings()) : "(none)";
  }
  std::string field(const char* name) {
    xb::Value v;
    EXPECT_TRUE(t->get(name, &v).ok());
    return xb::display(v, program().settings());
  }

  ScratchDir dir;
  dbf::Table* t = nullptr;
  xb::Runtime::PrivateScope scope{program()};
};

TEST_F(RecbufTest, NamesOfBufferAndFormFields) {
  // Both names are upper-cased; a buffer variable joins alias and field with '_', and a form field
  // takes the GETN_ prefix.
  EXPECT_EQ(buffer_name("tran", "nrTran"), "TRAN_NRTRAN");
  EXPECT_EQ(get_field_name("codmat"), "GETN_CODMAT");
}

TEST_F(RecbufTest, ReadEditWriteRoundTrip) {
  // The alias is given in lower case here and still finds MAT.
  ASSERT_TRUE(recbuf_read(program(), "mat").ok());
  EXPECT_EQ(var("MAT_CODMAT"), "A1    ");
  EXPECT_EQ(var("MAT_DATA"), xb::dtoc(xb::Date::from_ymd(2024, 2, 29), program().settings()));
  program().assign("MAT_PRET", xb::Value::num(99.75, 2));
  program().assign("MAT_ACTIV", xb::Value(false));
  ASSERT_TRUE(recbuf_write(program(), "MAT").ok());
  // Only PRET and ACTIV were changed; CODMAT is written back as read, padded to its 6 characters.
  EXPECT_EQ(field("PRET"), "   99.75");
  EXPECT_EQ(field("ACTIV"), ".F.");
  EXPECT_EQ(field("CODMAT"), "A1    ");
}

TEST_F(RecbufTest, InitGivesEmptyValuesOfEachType) {
  ASSERT_TRUE(recbuf_init(program(), "MAT").ok());
  EXPECT_EQ(var("MAT_CODMAT"), "      ");
  EXPECT_EQ(var("MAT_PRET"), "    0.00");
  EXPECT_TRUE(program().var("MAT_DATA")->date().empty());
  EXPECT_EQ(var("MAT_ACTIV"), ".F.");
}

TEST_F(RecbufTest, BufferIsPrivateToTheOperation) {
  {
    // Variables read inside a nested scope disappear when that scope ends.
    xb::Runtime::PrivateScope op(program());
    ASSERT_TRUE(recbuf_read(program(), "MAT").ok());
    EXPECT_NE(program().var("MAT_CODMAT"), nullptr);
  }
  EXPECT_EQ(program().var("MAT_CODMAT"), nullptr);
}

TEST_F(RecbufTest, ErrorsNameTheAliasOrField) {
  EXPECT_EQ(recbuf_read(program(), "NOPE").code(), dbf::Status::kNotFound);
  ASSERT_TRUE(recbuf_read(program(), "MAT").ok());
  // A string in the variable for a numeric field makes the write fail, and the message names that
  // variable.
  program().assign("MAT_PRET", xb::Value(std::string("abc")));
  dbf::Status s = recbuf_write(program(), "MAT");
  EXPECT_FALSE(s.ok());
  EXPECT_NE(s.message().find("MAT_PRET"), std::string::npos) << s.message();
}

TEST_F(RecbufTest, ScriptFunctions) {
  register_recbuf_functions(program().registry());
  EXPECT_TRUE(program().eval("H_RECREAD('MAT') .AND. MAT_CODMAT == 'A1    '").logical());
  EXPECT_TRUE(program().eval("H_RECINIT('MAT') .AND. MAT_PRET == 0").logical());
  // A read that fails inside a script raises an error instead of returning false.
  EXPECT_ANY_THROW(program().eval("H_RECREAD('NOPE')"));
}

}  // namespace
}  // namespace vd::test
