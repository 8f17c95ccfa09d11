// The changes of a kind's fields that reach its table and the other
// descriptions: saves with their restructure, rename, close, delete and
// the bulk flag moves.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "framework/data/journal_gate.h"
#include "framework/data/netlib.h"
#include "platform/xbase/file_rights.h"
#include "tests/userfiles/fields/fields_fixture.h"

namespace vdtest {
namespace {

using xb::Value;
using namespace vd::cmps;

// Widening X9T to 35 rebuilds the table: all three records stay, with record 2 still deleted and
// the memo's line break and the 12.5 intact. The description shows LGE 35 and one update, and no
// SALTMP or SALOLD work file is left.
TEST_F(FieldsTest, AWiderFieldKeepsEveryRecordDeletedOnesAndMemos) {
  on_field("X9T");
  set_buf("LGE", Value::num(35));
  ASSERT_TRUE(CMPS_RECOP(false));
  ASSERT_NE(column("SX9T"), nullptr);
  EXPECT_EQ(column("SX9T")->len, 35);
  EXPECT_EQ(last_record(), 3u);
  EXPECT_TRUE(deleted(2));
  EXPECT_FALSE(deleted(1));
  EXPECT_EQ(stored_text(1, "X9M"), "primul text\r\nrindul doi");
  EXPECT_EQ(stored_text(2, "X9M"), "sters");
  EXPECT_EQ(stored_text(3, "X9T"), "Trei");
  EXPECT_DOUBLE_EQ(stored(1, "X9B1").n(), 12.5);
  EXPECT_EQ(described("X9T", "LGE"), "35");
  EXPECT_EQ(described("X9T", "NB_UPD"), "1");
  for (const auto& e : std::filesystem::directory_iterator(dir_)) {
    const std::string name = e.path().filename().string();
    EXPECT_NE(name.rfind("SALTMP", 0), 0u) << name << " left behind";
    EXPECT_NE(name.rfind("SALOLD", 0), 0u) << name << " left behind";
  }
  // The descriptors were forgotten: the next load sees the new width.
  ASSERT_NE(vd::sal::field("X9T"), nullptr);
  EXPECT_EQ(vd::sal::field("X9T")->width, 35);
}

TEST_F(FieldsTest, TheCounterWrapsAndAChangeOfNameAloneLeavesTheTable) {
  ASSERT_TRUE(vd::H_USEALIAS("cmps", Value(), "S"));
  on_field("X9T");
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(vd::H_RECLOCK());
    // Seeded at 999 so that one more update must wrap the counter to 0.
    ASSERT_TRUE(cmps()->put("NB_UPD", Value::num(999)).ok());
    ASSERT_TRUE(cmps()->commit().ok());
    vd::H_UNLOCK();
  }
  (void)vd::nl::areas().select(vd::sal::X_FIL());
  on_field("X9T");
  // Taken before the save, so an unchanged write time shows a name-only change skipped the
  // restructure.
  const auto before = std::filesystem::last_write_time(dir_ + "X9.DBF");
  set_buf("DENUM", Value("Titlu nou"));
  ASSERT_TRUE(CMPS_RECOP(false));
  EXPECT_EQ(described("X9T", "NB_UPD"), "0");
  EXPECT_EQ(described("X9T", "DENUM"), "Titlu nou");
  EXPECT_EQ(described("X9T", "RUBR"), "");
  EXPECT_EQ(std::filesystem::last_write_time(dir_ + "X9.DBF"), before) << "no restructure";
  EXPECT_EQ(vd::sal::field("X9T")->name, "Titlu nou");
}

// Adding X9D1, its code padded as the input leaves it, creates column SX9D1 as N, 12 wide, opens
// the field (DESCH T) and switches X_OPER to M so the form keeps editing. The existing records
// survive.
TEST_F(FieldsTest, AnAddedFieldGetsItsColumnAndTheFormGoesOnEditing) {
  rt().make_private("X_OPER");
  rt().assign("X_OPER", Value("A"));
  blank_buffer("X9");
  set_buf("COMP", Value("X9D1  "));
  set_buf("DENUM", Value("Nou"));
  ASSERT_TRUE(CMPS_RECOP(true));
  ASSERT_NE(column("SX9D1"), nullptr);
  EXPECT_EQ(column("SX9D1")->type, 'N');
  EXPECT_EQ(column("SX9D1")->len, 12);
  EXPECT_EQ(described("X9D1", "DESCH"), "T");
  EXPECT_EQ(var("X_OPER").str(), "M");
  EXPECT_EQ(last_record(), 3u);
  EXPECT_EQ(stored_text(1, "X9M"), "primul text\r\nrindul doi");

  // The same code again is refused, and no row is left behind.
  set_buf("COMP", Value("X9D1  "));
  // The second add of X9D1 must fail at save time with the other-user message and leave no second
  // cmps row.
  then({"Esc"});
  EXPECT_FALSE(CMPS_RECOP(true));
  EXPECT_NE(seen_.find("Modificari de alt utilizator. ADAUGARE ABANDONATA !"), std::string::npos) << seen_;
  int rows = 0;
  (void)each_row("cmps", "R", [&](dbf::Table& t) {
    rows += vd::nl::trim(column_text(t, "COMP")) == "X9D1";
    return true;
  });
  EXPECT_EQ(rows, 1);
}

TEST_F(FieldsTest, ARestructureThatCannotOpenItsTemporaryTableTouchesNothing) {
  // A directory named SALTMP.DBF stops the temporary table from being created, so the restructure
  // fails before touching X9.DBF; its time, the 20-wide column, LGE 20 and the data all stay.
  std::filesystem::create_directory(dir_ + "SALTMP.DBF");
  const auto before = std::filesystem::last_write_time(dir_ + "X9.DBF");
  on_field("X9T");
  set_buf("LGE", Value::num(35));
  EXPECT_FALSE(CMPS_RECOP(false));
  EXPECT_EQ(column("SX9T")->len, 20);
  EXPECT_EQ(std::filesystem::last_write_time(dir_ + "X9.DBF"), before);
  EXPECT_EQ(described("X9T", "LGE"), "20") << "the row stays as its table";
  EXPECT_EQ(stored_text(1, "X9T"), "Unu");
}

TEST_F(FieldsTest, TheRestructureRefreshesThePeriodFieldPosition) {
  on_field("X9T");
  ASSERT_TRUE(CMPS_SALSTR());
  // No field X900: no period position.
  EXPECT_EQ(vd::sal::current_kind()->period_pos, 0);
  blank_buffer("X9");
  set_buf("COMP", Value("X900  "));
  set_buf("TIP", Value("C"));
  set_buf("LGE", Value::num(7));
  ASSERT_TRUE(CMPS_RECOP(true));
  // X900, a C field 7 wide, becomes the table's first column (index 0), and period_pos counts it
  // from one.
  EXPECT_EQ(vd::sal::current_kind()->period_pos, 1);
  ASSERT_NE(column("SX900"), nullptr);
  EXPECT_EQ(table()->field_index("SX900"), 0);
}

// Renaming matches whole words. X9B1 becomes X9E1 in cmpf, in tfl's OPER1 and in the new column,
// deleted record 2 included, while X9B12 keeps its column, its value 3 and its place in FINI and
// FILT. The old description row is gone and reads "?".
TEST_F(FieldsTest, RenamingRewritesWholeWordsMovesTheDataAndDropsTheOldColumn) {
  on_field("X9B1");
  ASSERT_TRUE(rename_field("X9E1"));
  EXPECT_FALSE(has_column("SX9B1"));
  ASSERT_TRUE(has_column("SX9E1"));
  EXPECT_DOUBLE_EQ(stored(1, "X9E1").n(), 12.5);
  EXPECT_DOUBLE_EQ(stored(3, "X9E1").n(), 1);
  EXPECT_TRUE(deleted(2));
  EXPECT_DOUBLE_EQ(stored(2, "X9E1").n(), 7);
  EXPECT_DOUBLE_EQ(stored(1, "X9B12").n(), 3) << "a longer code beginning with the old one keeps its data";
  EXPECT_EQ(described("X9E1", "DENUM"), "Suma");
  EXPECT_EQ(described("X9B1", "DENUM"), "?");
  EXPECT_EQ(described("X9E1", "FINI"), "X9B12+1");
  // all_of joins a column's values, each one followed by "|".
  EXPECT_EQ(all_of("cmpf", "FCALC"), "X9E1*2+X9B12|");
  EXPECT_NE(all_of("tfl", "OPER1").find("X9E1 := X9E1+1"), std::string::npos);
  EXPECT_NE(all_of("tfl", "FILT").find("X9B12>0"), std::string::npos);
  EXPECT_EQ(stored_text(1, "X9M"), "primul text\r\nrindul doi");
}

TEST_F(FieldsTest, RenamingRewritesConditionsAndCmpfCodesAsWholeValues) {
  on_field("X9T");
  ASSERT_TRUE(rename_field("X9TT"));
  // Conditions and cmpf codes are replaced only when the whole value is the old code.
  EXPECT_EQ(described("X9C1", "COND"), "X9TT");
  EXPECT_EQ(stored_text(3, "X9TT"), "Trei");
  on_field("X9C1");
  ASSERT_TRUE(rename_field("X9CC"));
  EXPECT_EQ(all_of("cmpf", "COMP"), "X9CC|");
}

TEST_F(FieldsTest, AFieldOfTheTablesIndexKeepsItsCode) {
  on_field("X9A1");
  // A field used in the table's index expression cannot be renamed, and its column stays.
  EXPECT_EQ(rename_refusal(*cmps()), "Cimp referit din expresiile cheilor de index !");
  EXPECT_FALSE(rename_field("X9AA"));
  EXPECT_TRUE(has_column("SX9A1"));
}

TEST_F(FieldsTest, ARenameToAnExistingCodeIsRefused) {
  on_field("X9B1");
  then({"Esc"});
  // A ProgramEnd thrown on the refusal would escape the test; catching it turns it into a failure
  // that shows its message.
  try {
    EXPECT_FALSE(rename_field("X9B12"));
  } catch (const vd::ProgramEnd& e) {
    FAIL() << e.message;
  }
  EXPECT_NE(seen_.find("Cod componenta existent !"), std::string::npos) << seen_;
  EXPECT_TRUE(has_column("SX9B1"));
}

// CMPS_DESCH toggles DESCH. Closing empties the field in all three records, deleted record 2
// included, and reopening only sets T back, leaving them empty. Each type has its own empty value:
// 0 for a number, "" for a memo, blanks for text.
TEST_F(FieldsTest, ClosingEmptiesEveryRecordAndOpeningDoesNotRestore) {
  struct Case {
    std::string code;
    std::function<bool(const Value&)> empty;
  } cases[] = {
      {"X9B1", [](const Value& v) { return v.is_number() && v.n() == 0; }},
      {"X9M", [](const Value& v) { return v.is_string() && v.str().empty(); }},
      {"X9T", [](const Value& v) { return v.is_string() && vd::nl::trim(v.str()).empty(); }},
  };
  for (const Case& c : cases) {
    on_field(c.code);
    ASSERT_TRUE(CMPS_DESCH()) << c.code;
    EXPECT_EQ(described(c.code, "DESCH"), "F");
    for (uint32_t r = 1; r <= 3; ++r) EXPECT_TRUE(c.empty(stored(r, c.code))) << c.code << " " << r;
    on_field(c.code);
    ASSERT_TRUE(CMPS_DESCH());
    EXPECT_EQ(described(c.code, "DESCH"), "T");
    for (uint32_t r = 1; r <= 3; ++r) EXPECT_TRUE(c.empty(stored(r, c.code))) << c.code << " " << r;
  }
  // Other fields and the deletion mark are untouched.
  EXPECT_EQ(stored_text(1, "X9A1"), "A1");
  EXPECT_TRUE(deleted(2));
}

TEST_F(FieldsTest, DeletionIsRefusedWhileAnythingRefersToTheField) {
  struct Case {
    const char* code;
    const char* message;
  } cases[] = {
      {"X9T", "X9T referit din descrierea cimpului X9C1"},
      {"X9B12", "X9B12 referit din descrierea cimpului X9B1"},
      {"X9C1", "Cimp cu formule de calcul si/sau export. STERGERE ABANDONATA !"},
      // The table's index is on it: without the column it would not open.
      {"X9A1", "Cimp referit din expresiile cheilor de index !"},
  };
  // Each case is refused for its own cause: another field's description, formulas or export on the
  // field, or the table's index. The column stays in every case.
  for (const Case& c : cases) {
    on_field(c.code);
    then_afresh({"D", "Esc"});
    EXPECT_FALSE(CMPS_DELETE(true)) << c.code;
    EXPECT_NE(seen_.find(c.message), std::string::npos) << c.code << "\n" << seen_;
    EXPECT_TRUE(has_column("S" + std::string(c.code)));
  }
  // CMPS_REFERIT returns the cause as text, empty when nothing refers to the field; X9B1 is named
  // by X9C1's cmpf formulas.
  EXPECT_EQ(CMPS_REFERIT("X9B1"), "X9B1 referit din formulele asociate de cimpul X9C1");
  EXPECT_EQ(CMPS_REFERIT("X9M"), "");
}

TEST_F(FieldsTest, AFieldNamedByADefinitionOnlyIsRefusedNamingTheDefinition) {
  append_row("tfl", {{"FIS", Value("X9")}, {"ORD", Value("5")}, {"TIP", Value("LISTA")}, {"NR", Value("03")},
                     {"DENUM", Value("Lista")}, {"GR1", Value("X9M")}});
  // A tfl definition alone, here LISTA 03 with X9M in GR1, is enough to refuse, and it is named by
  // type and number.
  EXPECT_EQ(CMPS_REFERIT("X9M"), "X9M referit din LISTA 03");
}

TEST_F(FieldsTest, AnUnreferredFieldIsDeletedWithItsColumn) {
  // X9M, which nothing refers to, is deleted together with its column and description row; the
  // records, the deletion mark and the other data stay.
  on_field("X9M");
  then({"D"});
  ASSERT_TRUE(CMPS_DELETE(true));
  EXPECT_FALSE(has_column("SX9M"));
  EXPECT_EQ(described("X9M", "COMP"), "?");
  EXPECT_EQ(last_record(), 3u);
  EXPECT_TRUE(deleted(2));
  EXPECT_EQ(stored_text(3, "X9T"), "Trei");
}

TEST(FlagActions, MoveCopyAndClear) {
  struct Case {
    std::string flags;
    char action;
    int from, to;
    std::string want;
  } cases[] = {
      {"X M", 'M', 1, 2, " XM"}, {"X M", 'M', 3, 5, "X   M"}, {"X M", 'C', 1, 4, "X MX"},
      {"X M", 'G', 3, 0, "X  "}, {"", 'M', 2, 1, "  "},       {"XX", 'M', 2, 2, "XX"},
  };
  // flag_action pads with blanks up to the positions it uses. "X M" moved from 1 to 2 is " XM",
  // and moved from 3 to 5 is "X   M". A copy from 1 to 4 keeps the source, giving "X MX". 'G'
  // blanks position 3, giving "X  ". An empty string moved from 2 to 1 becomes two blanks, and
  // moving a position onto itself changes nothing.
  for (const Case& c : cases) EXPECT_EQ(flag_action(c.flags, c.action, c.from, c.to), c.want) << c.flags << c.action;
}

TEST_F(FieldsTest, FlagMovesReachEveryFieldOfTheKindOnly) {
  append_row("cmps", {{"COMP", Value("X8A1")}, {"TIP", Value("C")}, {"FG", Value("M")}, {"DESCH", Value(true)}});
  // CMPS_OPER with kind '3' shifts the FG flags of every X9 field: "M" moved from 1 to 3 is "  M",
  // copied back is "M M", and with position 3 cleared it is "M". X8A1 keeps "M", the counters stay
  // 0, and the reloaded descriptor shows 'M' at 1.
  run("CMPS_OPER('M', '3', 1, 3)");
  EXPECT_EQ(described("X9A1", "FG"), "  M");
  EXPECT_EQ(described("X9T", "FG"), "  M");
  EXPECT_EQ(described("X8A1", "FG"), "M") << "another kind";
  run("CMPS_OPER('C', '3', 3, 1)");
  EXPECT_EQ(described("X9A1", "FG"), "M M");
  run("CMPS_OPER('G', '3', 3, 0)");
  EXPECT_EQ(described("X9A1", "FG"), "M");
  EXPECT_EQ(described("X9A1", "NB_UPD"), "0") << "flag moves leave the counters";
  ASSERT_NE(vd::sal::field("X9A1"), nullptr);
  EXPECT_EQ(vd::sal::field("X9A1")->rec_flag(1), 'M') << "descriptors reloaded";
}

}  // namespace
}  // namespace vdtest
namespace vdtest {
namespace {
// The index is built over the new table before it takes the old one's
// place: the table opens at once with an index of the new key width.
TEST_F(FieldsTest, AWiderKeyFieldRebuildsItsIndex) {
  on_field("X9A1");
  set_buf("LGE", Value::num(8));
  ASSERT_TRUE(CMPS_RECOP(false));
  EXPECT_EQ(column("SX9A1")->len, 8);
  // The key field is now 8 wide, so a seek on order 1 passes "A3" padded to 8 and finds record 3.
  ASSERT_TRUE(table()->set_order(1).ok());
  ASSERT_TRUE(table()->seek(Value("A3      "), false).ok());
  EXPECT_TRUE(table()->found());
  EXPECT_EQ(table()->recno(), 3u);
}
}  // namespace
}  // namespace vdtest

namespace vdtest {
namespace {

// The station's code for the length of a test.
class StationCode {
 public:
  // Keeps the previous STATION value, if any, so the destructor can restore it, or unset the
  // variable when none was set.
  explicit StationCode(const char* code) {
    const char* was = std::getenv("STATION");
    if (was) was_ = was;
    ::setenv("STATION", code, 1);
  }
  ~StationCode() {
    if (was_) ::setenv("STATION", was_->c_str(), 1);
    else ::unsetenv("STATION");
  }

 private:
  std::optional<std::string> was_;
};

std::vector<std::string> work_files(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    // Names are upper-cased only for the prefix test, so SALTMP, SALOLD and MEXP_ files match in
    // any case while their real names are returned.
    const std::string name = vd::nl::upper(e.path().filename().string());
    if (name.rfind("SALTMP", 0) == 0 || name.rfind("SALOLD", 0) == 0 || name.rfind("MEXP_", 0) == 0)
      out.push_back(e.path().filename().string());
  }
  // Sorted so the comparison does not depend on directory order.
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(FieldsTest, ALowerCaseStationCodeRestructuresAndCleansItsOwnLeftoversAtTheStart) {
  StationCode station("ab");
  // station_file_code upper-cases the station: "ab" gives "AB".
  EXPECT_EQ(vd::station_file_code(), "AB");
  on_field("X9T");
  set_buf("LGE", Value::num(30));
  ASSERT_TRUE(CMPS_RECOP(false));
  EXPECT_EQ(column("SX9T")->len, 30);
  EXPECT_EQ(work_files(dir_), std::vector<std::string>{});

  // What a station that died left, in the case of earlier builds too; the
  // files of another station stay.
  for (const char* name : {"SALTMPab.DBF", "SALTMPAB_1.NTX", "SALOLDAB.0", "MEXP_ab.DBF", "SALTMPCD.DBF", "MEXP_ABC.DBF"})
    std::ofstream(dir_ + name) << "x";
  // Only this station's leftovers go, whatever their case: SALTMPab.DBF, SALTMPAB_1.NTX,
  // SALOLDAB.0 and MEXP_ab.DBF. SALTMPCD.DBF belongs to CD, and MEXP_ABC.DBF stays because ABC is
  // not AB.
  vd::cmps::finish_restructures_at_start();
  EXPECT_EQ(work_files(dir_), (std::vector<std::string>{"MEXP_ABC.DBF", "SALTMPCD.DBF"}));
}

TEST_F(FieldsTest, ARestructuredTableKeepsTheRightsOfTheFilesItReplaces) {
  // A umask of 022 would strip group write from any new file. The table is set to 0660 first, so
  // the restructured file must take its rights from the file it replaces, not from the umask.
  const mode_t umask_was = ::umask(022);
  const std::string table = vd::catalog_table_file(vd::catalog_entry("x9"));
  ASSERT_EQ(::chmod(table.c_str(), 0660), 0);
  on_field("X9T");
  set_buf("LGE", Value::num(30));
  ASSERT_TRUE(CMPS_RECOP(false));
  ::umask(umask_was);
  EXPECT_EQ(column("SX9T")->len, 30);
  EXPECT_EQ(xb::rights::rights_of(table), mode_t(0660)) << "the group may still write it";
}

}  // namespace
}  // namespace vdtest
