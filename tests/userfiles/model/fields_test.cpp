// Field descriptors: what each slot holds after loading from cmps and cmpf,
// the export-condition columns older cmps tables lack, the list kept until
// slot 4 is emptied, and the index orders a field begins.
#include "framework/data/journal_gate.h"
#include "tests/userfiles/model/sal_fixture.h"
#include "userfiles/model/sal_load.h"

namespace vd::saltest {
namespace {

using namespace vd::sal;

std::vector<std::string> codes(const std::vector<Field>& fs) {
  std::vector<std::string> out;
  for (const Field& f : fs) out.push_back(f.code);
  return out;
}

TEST_F(SalTest, LoadsTheDescriptorsOfTheCurrentKind) {
  EXPECT_FALSE(CMPS_BLDCMPLIST());  // no current kind
  X_SETFIS(1);
  EXPECT_FALSE(CMPS_BLDCMPLIST());  // its table is not open
  EXPECT_TRUE(fields().empty());
  use(1, "k1");
  ASSERT_TRUE(CMPS_BLDCMPLIST());
  const std::vector<Field>& fs = fields();
  EXPECT_EQ(codes(fs), (std::vector<std::string>{"K1A   ", "K1B   ", "K1D   ", "K1M   ", "K1N   ", "K1X   ",
                                                 "K1Z   "}));
  const Field& a = *field("K1A");
  EXPECT_EQ(a.table_pos, 1);
  EXPECT_EQ(a.index_order, 1);
  EXPECT_EQ(a.col_title, "Cod");
  EXPECT_EQ(a.file_flag(1), 'X');
  EXPECT_EQ(a.rec_flag(2), 'M');
  EXPECT_EQ(a.rec_flag(3), ' ');
  const Field& b = *field("K1B   ");
  EXPECT_EQ(b.index_order, 2);  // DESCEND(SK1B)
  EXPECT_EQ(b.valid_join, ".AND.~");
  EXPECT_EQ(b.label, "Denumire");
  EXPECT_EQ(b.list_titles[0], "Denu-");
  EXPECT_EQ(b.list_titles[1], "mire");
  EXPECT_EQ(text(run_formula(b.init)), "Nou");
  const Field& n = *field("K1N");
  EXPECT_EQ(n.type, 'N');
  EXPECT_EQ(n.width, 8);
  EXPECT_EQ(n.decimals, 2);
  EXPECT_EQ(n.valid_join, "~.OR.");
  EXPECT_TRUE(n.valid.is_block());
  ASSERT_EQ(n.formulas.size(), 2u);  // the export formula is not one of them
  EXPECT_EQ(n.formulas[0].cond, "A");
  EXPECT_EQ(n.formulas[1].cond, "~");
  EXPECT_TRUE(field("K1D")->valid.is_nil());  // no join operator: not used
  EXPECT_EQ(field("K1D")->valid_join, "");
  EXPECT_FALSE(field("K1X")->open);
  EXPECT_EQ(field("K1Z")->table_pos, 0);  // the table lacks SK1Z
  EXPECT_EQ(field("K1Z")->ref_kind, 'N');
  EXPECT_EQ(field("K1Z")->ref_name, "k2  ");
  EXPECT_EQ(field_position("K1M"), 4);
  EXPECT_EQ(field("K9A"), nullptr);
  EXPECT_FALSE(areas().used(catalog_entry("cmps")));  // opened for the loading only
  EXPECT_FALSE(areas().used(catalog_entry("cmpf")));

  // Scripts see the same descriptors in slot 4.
  EXPECT_EQ(rt().eval("LEN(X_FISIERE[1][4])").n(), 7);
  EXPECT_EQ(rt().eval("LEN(X_FISIERE[1][4][1])").n(), 43);
  EXPECT_EQ(rt().eval("X_FISIERE[1][4][2][14]").str(), "Denumire");
  EXPECT_EQ(rt().eval("X_FISIERE[1][4][5][20][2][1]").str(), "~");
  EXPECT_TRUE(rt().eval("X_FISIERE[1][4][3][22] == NIL").logical());
  EXPECT_TRUE(H_MODCIMP("K1A"));
  EXPECT_TRUE(H_MODCIMP("K1N"));
  EXPECT_FALSE(H_MODCIMP("K1B"));
  EXPECT_EQ(BLDINDORD(), (std::vector<std::string>{"K1A   ", "K1B   ", "", "", "", "", "", ""}));
}

TEST_F(SalTest, TheListLastsUntilSlotFourIsEmptied) {
  use(1, "k1");
  const Field* before = field("K1B");
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(field("K1B"), before);  // not loaded again
  // A changed description is seen once the lists are forgotten.
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    dbf::Table* cmps = (H_USEALIAS("cmps", V(), "S"), table("cmps"));
    ASSERT_TRUE(cmps->seek(V("K1B"), false).ok());
    ASSERT_TRUE(cmps->lock_record().ok());
    ASSERT_TRUE(cmps->put("TG", V("Nume")).ok());
    ASSERT_TRUE(cmps->unlock().ok());
  }
  EXPECT_EQ(field("K1B")->label, "Denumire");
  forget_descriptors();
  EXPECT_TRUE(rt().eval("X_FISIERE[1][4] == NIL").logical());
  EXPECT_EQ(field("K1B")->label, "Nume");
  // A script emptying the slot does the same.
  rt().exec("X_FISIERE[1][4] := {}");
  EXPECT_EQ(fields().size(), 7u);
  // Arrays a script put in slot 4 are read as they are.
  rt().exec("X_FISIERE[1][4] := {X_FISIERE[1][4][2]}");
  ASSERT_EQ(fields().size(), 1u);
  EXPECT_EQ(fields()[0].label, "Nume");
  EXPECT_EQ(fields()[0].table_pos, 2);
}

// Browses and listings ask for the list on every record: a kind cmps has
// no row for is read once too, not once a look-up.
TEST_F(SalTest, AKindWithoutDescriptorsIsNotReadAgain) {
  dbf::Table* cmps = (H_USEALIAS("cmps", V(), "S"), table("cmps"));
  auto recode = [&](const char* from, const char* to) {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(cmps->seek(V(from), false).ok());
    ASSERT_FALSE(cmps->eof()) << from;
    ASSERT_TRUE(cmps->lock_record().ok());
    ASSERT_TRUE(cmps->put("COMP", V(to)).ok());
    ASSERT_TRUE(cmps->unlock().ok());
  };
  recode("K3A", "Z3A");
  use(3, "k3");
  EXPECT_TRUE(fields().empty());
  recode("Z3A", "K3A");
  EXPECT_TRUE(fields().empty());
  EXPECT_EQ(field("K3A"), nullptr);
  // Forgetting the lists, or a script emptying the slot, reads it again.
  forget_descriptors();
  EXPECT_EQ(fields().size(), 1u);
  recode("K3A", "Z3A");
  rt().exec("X_FISIERE[3][4] := {}");
  EXPECT_TRUE(fields().empty());
}

// Slots 25-43: E1COND..EJCOND, nothing where cmps lacks the column.
TEST_F(SalTest, ExportConditionsFollowTheColumnsCmpsHas) {
  for (bool full : {true, false}) {
    SCOPED_TRACE(full ? "with EF..EJ" : "without EF..EJ");
    TearDown();
    open_db(full);
    use(1, "k1");
    const Field& n = *field("K1N");
    ASSERT_EQ(n.export_conds.size(), 19u);
    EXPECT_EQ(text(n.export_conds[0]), "1");   // E1
    EXPECT_EQ(text(n.export_conds[1]), "");    // E2, present and empty
    EXPECT_EQ(text(n.export_conds[9]), "A");   // EA
    EXPECT_EQ(text(n.export_conds[13]), "");   // EE
    for (size_t i = 14; i < 19; ++i) EXPECT_EQ(n.export_conds[i].is_nil(), !full) << i;
    if (full) {
      EXPECT_EQ(text(n.export_conds[14]), "F");
      EXPECT_EQ(text(n.export_conds[18]), "J");
    }
    EXPECT_EQ(rt().eval("X_FISIERE[1][4][5][39] == NIL").logical(), !full);
  }
}

TEST_F(SalTest, IndexKeysAreReadThroughTheirWrappers) {
  struct Case {
    const char* key;
    const char* code;
  } cases[] = {
      {"SK1A", "K1A"},
      {"SK1A+DTOS(SK1D)", "K1A"},
      {"DESCEND(SK1B)", "K1B"},
      {"H_DTOC(SK1D,\"aaaa.ll.zz\")+SK1A", "K1D"},
      {"h_dtoc( sk1d , 'aa.ll.zz')", "K1D"},
      {"H_DTOC(SK1D)", ""},
      {"DTOS(SK1D)", ""},
      {"SK2A", ""},
      {"SK1ABCDEF", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(detail::leading_field(c.key, "K1"), c.code) << c.key;
}

}  // namespace
}  // namespace vd::saltest
