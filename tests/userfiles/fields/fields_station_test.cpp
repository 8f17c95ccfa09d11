// A field changed by another station between its reading and its save, and
// the refusals of a new code for reserved and index-key fields.
#include "framework/data/journal_gate.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"
#include "tests/userfiles/fields/fields_fixture.h"

namespace vdtest {
namespace {

using xb::Value;
using namespace vd::cmps;

#ifdef RECORD_STATION
// The buffer holds X9T's row as on_field read it; the other station rewrites that row's DENUM on
// disk before the save is tried.
TEST_F(FieldsTest, AFieldChangedByAnotherStationMeanwhileIsRefused) {
  on_field("X9T");
  const uint32_t recno = cmps()->recno();
  set_buf("DENUM", Value("Al meu"));
  set_buf("LGE", Value::num(30));
  CommandStation other(RECORD_STATION);
  const std::string cmps_file = vd::catalog_table_file(vd::catalog_entry("cmps"));
  // The catalogue's file name loses its last four characters before it is sent, since the station
  // takes the table without its extension.
  EXPECT_EQ(other("touch " + cmps_file.substr(0, cmps_file.size() - 4) + " " + std::to_string(recno) + " DENUM ALTUL"), "OK");
  then({"Esc"});
  // Passing false saves the edit of an existing row; the save is refused because the row changed
  // after it was read.
  EXPECT_FALSE(CMPS_RECOP(false));
  EXPECT_NE(seen_.find("Modificari de alt utilizator. MODIFICARE ABANDONATA !"), std::string::npos) << seen_;
  EXPECT_EQ(described("X9T", "DENUM"), "ALTUL");
  // The refused save also keeps the width of 20, so the table is not rebuilt.
  EXPECT_EQ(column("SX9T")->len, 20) << "no restructure";

  // Read again, the change goes through.
  on_field("X9T");
  // Read again, the buffer holds the other station's values, so this save is not refused and
  // NB_UPD reaches 2: one from the other station and one from this save.
  set_buf("LGE", Value::num(30));
  EXPECT_TRUE(CMPS_RECOP(false));
  EXPECT_EQ(column("SX9T")->len, 30);
  EXPECT_EQ(described("X9T", "NB_UPD"), "2");
}
#endif

// The notes of the demo: their catalogue row keys them by J_02A.
class DemoNotesTest : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    if (HasFatalFailure()) return;
    Value kinds = var("X_FISIERE");
    // The J_ kind is added with the same five-element shape as the X_FISIERE entries of the other
    // tests, and X_SETFIS is given its position, the array's new size.
    kinds.arr().push_back(Value::array({Value("J_"), Value("Note"), Value("Nota"), Value(), Value::num(0)}));
    rt().assign("X_FISIERE", kinds);
    ASSERT_TRUE(vd::H_USEALIAS("j_", Value(), "S"));
    ASSERT_GT(vd::sal::X_SETFIS(static_cast<int>(kinds.arr().size())), 0);
    ASSERT_TRUE(vd::H_USEALIAS("cmps", Value(), "S"));
    make_buffer();
  }
  // The seek failure is only an EXPECT because the function returns a value; the table comes back
  // even when the code was not found.
  dbf::Table* row_of(const std::string& code) {
    dbf::Table* t = open_table("cmps");
    std::string padded = code;
    padded.resize(6, ' ');
    (void)t->set_order(1);
    EXPECT_TRUE(t->seek(Value(padded), false).ok() && t->found()) << code;
    return t;
  }
};

TEST_F(DemoNotesTest, ReservedAndIndexKeyFieldsKeepTheirCodes) {
  EXPECT_EQ(rename_refusal(*row_of("J_02A")), "Cimp referit din expresiile cheilor de index !");
  // A rename to J_Z1 must fail as well, and the index-key column SJ_02A has to stay in the table.
  EXPECT_FALSE(rename_field("J_Z1"));
  EXPECT_NE(table()->field_index("SJ_02A"), -1);
  dbf::Table* t = row_of("J_A1");
  EXPECT_EQ(rename_refusal(*t), "");
  {
    // REZ is written outside the journal under the record lock, as the program's own update would
    // hold it.
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(vd::H_RECLOCK());
    ASSERT_TRUE(t->put("REZ", Value(true)).ok());
    ASSERT_TRUE(t->commit().ok());
    vd::H_UNLOCK();
  }
  // The row is sought again so that rename_refusal reads the REZ flag that was just committed.
  EXPECT_EQ(rename_refusal(*row_of("J_A1")), "Cimp rezervat. Codul nu poate fi modificat !");
}

TEST_F(DemoNotesTest, TheNotesMemosSurviveAResizeOfTheirTitle) {
  dbf::Table* x = table();
  uint32_t count = 0;
  ASSERT_TRUE(x->lastrec(&count).ok());
  std::vector<std::string> memos;
  // Every memo is read before the resize so that each record's text can be compared after the
  // table is rebuilt.
  for (uint32_t r = 1; r <= count; ++r) memos.push_back(stored_text(r, "J_O"));
  ASSERT_GT(count, 1u);
  read_buffer(*row_of("J_A1"));
  set_buf("LGE", Value::num(60));
  ASSERT_TRUE(CMPS_RECOP(false));
  EXPECT_EQ(last_record(), count);
  for (uint32_t r = 1; r <= count; ++r) EXPECT_EQ(stored_text(r, "J_O"), memos[r - 1]) << r;
  const int at = table()->field_index("SJ_A1");
  ASSERT_GE(at, 0);
  EXPECT_EQ(table()->fields()[static_cast<size_t>(at)].len, 60);
  // The second index (by date) was rebuilt over the new table.
  EXPECT_EQ(table()->order_count(), 2);
  ASSERT_TRUE(table()->set_order(1).ok());
  // A seek on the first order still finds its key, so that index also works over the rebuilt
  // table.
  ASSERT_TRUE(table()->seek(Value("000001"), false).ok());
  EXPECT_TRUE(table()->found());
}

}  // namespace
}  // namespace vdtest

namespace vdtest {
namespace {

#ifdef RECORD_STATION
TEST_F(FieldsTest, AnotherStationUsingTheTableStopsTheRestructureAndTheChange) {
  CommandStation other(RECORD_STATION);
  // The other station keeps X9 open, shared, for the whole test, so the restructure cannot take
  // the table.
  ASSERT_EQ(other("hold " + dir_ + "X9"), "OK");
  on_field("X9T");
  set_buf("LGE", xb::Value::num(30));
  then({"Esc", "Esc", "Esc", "Esc", "Esc"}, 200);
  EXPECT_FALSE(vd::cmps::CMPS_RECOP(false));
  EXPECT_EQ(column("SX9T")->len, 20);
  // The refused change leaves the cmps row's width and its counter as they match the table.
  EXPECT_EQ(described("X9T", "LGE"), "20") << "the row stays as its table";
  EXPECT_EQ(described("X9T", "NB_UPD"), "0");
  // X9T's text is read back to show that the table was opened again after the refused restructure.
  EXPECT_EQ(stored_text(1, "X9T"), "Unu") << "the table is open again";
  EXPECT_EQ(other("unlock"), "OK");
}
#endif

}  // namespace
}  // namespace vdtest
