// Another database's statement merged into the current one.
#include <filesystem>

#include "tests/vdremt/statements/statement_fixture.h"

namespace vdtest {
namespace {

// Builds outside statement files in the database folder and hands them to ADD_EXTRE; files_
// numbers the files so that every call within one test gets a name of its own.
class StatementMerge : public StatementTest {
 protected:
  // An outside statement file beside the database, with the statement's
  // fields (the last ones left out when asked).
  std::string outside(const std::vector<Row>& rows, size_t fewer = 0) {
    // files_ is bumped before use, so the first outside file of a test is EXTC1, then EXTC2; the
    // lower-case test relies on the first name being EXTC1.
    const std::string name = "EXTC" + std::to_string(++files_);
    std::vector<dbf::Field> fields = table()->fields();
    // With fewer set, the last fields of the current statement's layout are dropped (fewer 1
    // removes one), which gives a file of a different structure.
    fields.resize(fields.size() - fewer);
    const std::string path = dir_ + name + ".DBF";
    EXPECT_TRUE(dbf::Table::create(path, fields).ok());
    std::unique_ptr<dbf::Table> t;
    EXPECT_TRUE(dbf::Table::open(path, {true, false}, &t).ok());
    for (const Row& r : rows) {
      EXPECT_TRUE(t->append_blank().ok());
      // Row codes carry the prefix but not the S the stored field names begin with, so it is added
      // here, as the fixture's rows() does.
      for (const auto& [code, v] : r) EXPECT_TRUE(t->put("S" + code, v).ok()) << code;
    }
    EXPECT_TRUE(t->close().ok());
    // The path goes back without its .DBF extension, the form in which merge() passes it to
    // ADD_EXTRE.
    return dir_ + name;
  }
  int files_ = 0;
  Value merge(const std::string& file) {
    rt().make_public("CFILE");
    rt().assign("CFILE", Value(file));
    then_afresh({});
    return eval("ADD_EXTRE(CFILE)");
  }
};

// A document row of the current statement, with its end date (081) and take-over date (00P),
// against which an outside file's dates are checked.
Row own(const char* fiscal, xb::Date end, xb::Date taken) {
  return srow("C1", {{"0", Value("F")}, {"122", Value(fiscal)}, {"11", Value("9001")}, {"081", Value(end)},
                     {"00P", Value(taken)}});
}

TEST_F(StatementMerge, RefusesAFileThatDoesNotFit) {
  const xb::Date end = ymd(2030, 1, 31), taken = ymd(2030, 2, 1);
  statement("C1", {own("555", end, taken)});
  // A total row with the right dates, used only in the one-field-fewer case, so that there only
  // the structure can fail.
  const auto total = srow("C1", {{"0", Value("C")}, {"081", Value(end)}, {"00P", Value(taken)}});
  struct Case {
    std::string file;
    const char* message;
  };
  // Each case fails on one point: no file, one field fewer, a total row ending on 28 February
  // instead of 31 January, and a file with a document row but no total row.
  const Case cases[] = {
      {dir_ + "NOSUCH", "Fisier extern inexistent: "},
      {outside({total}, 1), "Fisier extern cu structura diferita !"},
      {outside({srow("C1", {{"0", Value("C")}, {"081", Value(ymd(2030, 2, 28))}})}), "Data sfisit diferita !"},
      {outside({srow("C1", {{"0", Value("F")}, {"081", Value(end)}, {"00P", Value(taken)}})}),
       "Fisierul extern nu este totalizat !"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(merge(c.file).logical()) << c.message;
    EXPECT_NE(seen_.find(c.message), std::string::npos) << c.message;
    // After each refusal the statement still holds only its own row, fiscal code 555.
    EXPECT_EQ(rows({"122"}), std::vector<std::string>{"122=555"}) << c.message;
  }
}

TEST_F(StatementMerge, AppendsTheRowsMarkedAsMergedWithoutTheirFirmCodes) {
  const xb::Date end = ymd(2030, 1, 31);
  statement("C1", {own("555", end, ymd(2030, 2, 1))});
  // The outside rows share fiscal code 777, value 12 and a take-over date of 2 February, one day
  // after the own row's; this gives the warning on the take-over date, yet the merge succeeds.
  auto row = [&](const char* kind, const char* code) {
    return srow("C1", {{"0", Value(kind)}, {"122", Value("777")}, {"11", Value(code)}, {"081", Value(end)},
                       {"00P", Value(ymd(2030, 2, 2))}, {"E1", money(12)}, {"X1", Value(" ")}});
  };
  // Partner 1234 comes back empty and %AB as %, while P- stays; the total row is appended as well,
  // and every appended row gets X1 D.
  const std::string file = outside({row("F", "1234"), row("F", "P-"), row("F", "%AB"), row("C", "")});
  EXPECT_TRUE(merge(file).logical());
  EXPECT_NE(seen_.find("Data preluarii diferita !"), std::string::npos);
  // The own row stays first and keeps its blank X1 and zero E1.
  EXPECT_EQ(rows({"0", "122", "11", "X1", "E1", "00P"}),
            (std::vector<std::string>{"0=F 122=555 11=9001 X1= E1=0.00 00P=20300201",
                                      "0=F 122=777 11= X1=D E1=12.00 00P=20300202",
                                      "0=F 122=777 11=P- X1=D E1=12.00 00P=20300202",
                                      "0=F 122=777 11=% X1=D E1=12.00 00P=20300202",
                                      "0=C 122=777 11= X1=D E1=12.00 00P=20300202"}));
}

TEST_F(StatementMerge, AnEmptyStatementTakesAnyStatement) {
  statement("C1");
  const std::string file =
      outside({srow("C1", {{"0", Value("F")}, {"122", Value("777")}, {"081", Value(ymd(2030, 3, 31))}})});
  // With no rows of its own the statement has no end date to compare, so a file ending 31 March,
  // with no total row, is taken.
  EXPECT_TRUE(merge(file).logical());
  EXPECT_EQ(rows({"122", "X1"}), std::vector<std::string>{"122=777 X1=D"});
}

// Another tool writes its files in lower case; the name is typed in any.
TEST_F(StatementMerge, AFileNamedInLowerCaseIsFound) {
  statement("C1");
  const std::string file =
      outside({srow("C1", {{"0", Value("F")}, {"122", Value("777")}, {"081", Value(ymd(2030, 3, 31))}})});
  // Only the case of the name changes, and the merge is then asked for ExtC1 in mixed case.
  std::filesystem::rename(file + ".DBF", dir_ + "extc1.dbf");
  EXPECT_TRUE(merge(dir_ + "ExtC1").logical()) << seen_;
  EXPECT_EQ(seen_.find("Fisier extern inexistent"), std::string::npos) << seen_;
  EXPECT_EQ(rows({"122", "X1"}), std::vector<std::string>{"122=777 X1=D"});
}

}  // namespace
}  // namespace vdtest
