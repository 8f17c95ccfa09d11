// The walks that rewrite the current user file: total rows by group, the
// marks of successive values, and the distributed amounts of journals.
#include <filesystem>

#include "framework/data/catalog.h"
#include "tests/support/refusing_gate.h"
#include "framework/data/journal_gate.h"
#include "tests/userfiles/library/library_fixture.h"
#include "userfiles/library/library.h"

namespace vdtest {
namespace {

using Lines = std::vector<std::string>;

class TotalsTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    if (HasFatalFailure()) return;
    set_cmps("K7N", "LL", V("T"));
    set_cmps("K7B", "LL", V("U"));
    add_list("K7", "01", "Totaluri", "K7G");
    add(k7_row("0001", " ", "A", "X", 10));
    add(k7_row("0002", " ", "B", "Y", 7));
    add(k7_row("0003", " ", "A", "X", 5));
    add(k7_row("0009", "T", "A", "", 99));
    add(k7_row("0004", " ", "A", "", 1));
  }
};

TEST_F(TotalsTest, OneTotalRowPerGroupReplacesTheOldOnes) {
  const int order = table()->order();
  {
    const RefusingGate gate;
    EXPECT_TRUE(eval("FIS_TOTAL(1)").logical());
    EXPECT_EQ(RefusingGate::refused(), std::vector<std::string>{}) << "every write inside an update";
  }
  // "U" keeps the name while the non-empty names agree; amounts are summed.
  EXPECT_EQ(rows({"K7A", "K7", "K7G", "K7B", "K7N"}),
            (Lines{"0001||A|X|10", "0002||B|Y|7", "0003||A|X|5", "*0009|T|A||99", "0004||A||1", "|T|A|X|16", "|T|B|Y|7"}));
  EXPECT_EQ(table()->order(), order);
  EXPECT_FALSE(std::filesystem::exists(vd::lib::temporary_index()));
  // Under the operation's filter only that group's total is rebuilt; names
  // that disagree leave the total's name empty.
  add(k7_row("0005", " ", "B", "Z", 3));
  filter("K7G", "'B'");
  EXPECT_TRUE(eval("FIS_TOTAL('01')").logical());
  const Lines after = rows({"K7", "K7G", "K7B", "K7N"});
  EXPECT_EQ(Lines(after.begin() + 5, after.end()), (Lines{"T|A|X|16", "*T|B|Y|7", "|B|Z|3", "T|B||10"}));
}

TEST_F(TotalsTest, AListThatIsNotThereOrAFileWithoutRowKindEndsTheProgram) {
  EXPECT_EQ(end_of("FIS_TOTAL(.T.)"), "Tip lista nedefinit/incorect definit in fis_total()");
  EXPECT_EQ(end_of("FIS_TOTAL(9)"), "Tip lista 09 absent sau nedefinit");
  current("K8");
  EXPECT_EQ(end_of("FIS_TOTAL(1)"), "Cimpul:K8  - tip rind absent/inchis");
}

TEST_F(TotalsTest, SuccessiveValuesOfAKeyAreMarkedWhereACheckFails) {
  ASSERT_TRUE(table()->go_to(2).ok());
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(vd::H_RECLOCK());
    ASSERT_TRUE(table()->put("SK7M", V("*")).ok());
    vd::H_UNLOCK();
  }
  ASSERT_TRUE(table()->go_to(3).ok());
  const int order = table()->order();
  const RefusingGate gate;
  // In group order: A 10, 5, 99, 1 and B 7; each amount must not be below the one before.
  EXPECT_TRUE(eval("FIS_VALSUC('K7G', {{'<=', 'K7N', 'K7N'}}, 'K7M', '*')").logical());
  EXPECT_EQ(RefusingGate::refused(), std::vector<std::string>{}) << "every write inside an update";

  EXPECT_EQ(rows({"K7A", "K7M"}), (Lines{"0001|", "0002|", "0003|*", "0009|", "0004|*"}));
  EXPECT_EQ(table()->order(), order);
  EXPECT_EQ(table()->recno(), 3u);
  EXPECT_FALSE(std::filesystem::exists(vd::lib::temporary_index()));
}

KindDef journal() {
  KindDef k{"T_", "Jurnal T", "Rand jurnal", {}, {}};
  k.fields = {{"T_A", 'C', 4, 0, "Nr", "M"},        {"T_", 'C', 1, 0, "Tip", "M"},
              {"T_G60", 'C', 4, 0, "Formatie", "M"}, {"T_G33", 'N', 10, 2, "Total", "M"},
              {"T_G34", 'N', 2, 0, "Numar", "M"},    {"T_G35", 'N', 10, 2, "Cota", "M"},
              {"T_G36", 'N', 10, 2, "Rest", "M"}};
  k.windows = {WindowDef{}};
  auto row = [](const char* nr, const char* kind, const char* id, double total, int count, double share) {
    return Row{{"T_A", V(nr)},           {"T_", V(kind)},          {"T_G60", V(id)},       {"T_G33", V::num(total)},
               {"T_G34", V::num(count)}, {"T_G35", V::num(share)}, {"T_G36", V::num(99)}};
  };
  k.records = {row("0001", " ", "F1", 35, 3, 10), row("0002", " ", "F1", 35, 3, 10), row("0003", " ", "F1", 35, 3, 10),
               row("0004", " ", "F2", 50, 2, 20), row("0005", " ", "F3", 40, 1, 30), row("0006", "T", "F3", 0, 0, 0),
               row("0007", " ", "F3", 10, 1, 8)};
  return k;
}

class CorrectionTest : public KindTest<journal> {
 protected:
  void TearDown() override {
    vd::H_SETBAT(false);
    KindTest<journal>::TearDown();
  }
};

TEST_F(CorrectionTest, TheLastRowOfEachFormationTakesTheRest) {
  vd::H_SETBAT(true);
  {
    const RefusingGate gate;
    EXPECT_TRUE(rt().eval("FIS_CORECTIE()").logical());
    EXPECT_EQ(RefusingGate::refused(), std::vector<std::string>{}) << "every write inside an update";
  }
  // F1 closes on its third row; F2 never reaches its second; F3 closes on
  // its first row, so the next F3 row starts a formation of its own.
  std::vector<std::string> got;
  for (uint32_t r = 1; r <= last_record(); ++r) {
    (void)table()->go_to(r);
    got.push_back(stored_text(r, "T_A") + (table()->deleted() ? "*" : "") + " " +
                  std::to_string(static_cast<int>(stored(r, "T_G36").n())));
  }
  EXPECT_EQ(got, (Lines{"0001 0", "0002 0", "0003 5", "0004 0", "0005 10", "0006* 99", "0007 2"}));
  EXPECT_EQ(vd::batch_lines(), (Lines{"*** Eroare formatie: F2"}));
}

TEST_F(TotalsTest, CorrectionIsOnlyForJournalFiles) {
  vd::H_SETBAT(true);
  EXPECT_FALSE(eval("FIS_CORECTIE()").logical());
  ASSERT_EQ(vd::batch_lines().size(), 1u);
  EXPECT_NE(vd::batch_lines()[0].find("Tip fisier eronat"), std::string::npos);
}

}  // namespace
}  // namespace vdtest
