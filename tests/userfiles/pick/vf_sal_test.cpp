// The existence test of user files, the dispatch of a field's reference to
// its test and message, and the check before a code is deleted.
#include <memory>

#include "framework/data/catalog.h"
#include "framework/data/journal_gate.h"
#include "framework/session/hend.h"
#include "platform/console/keys.h"
#include "tests/userfiles/pick/pick_fixture.h"

namespace vd::picktest {
namespace {

constexpr int kJournal = 6;  // T1 in the kinds list

TEST_F(PickTest, TheExistenceTestFindsTheKeyAndNamesTheFileWithItsGender) {
  struct Case {
    const char* name;
    const char* alias;
    const char* start;  // the record the file stands on before
    const char* key;
    bool soft;
    bool found;
    int nb_upd;
    const char* shown;
    const char* message;
    const char* lands;  // the record it stands on after
  } cases[] = {
      {"a feminine name, found", "l_", "202603", "202602", false, true, 7, "", "Perioada EXISTENTA in Perioade !",
       "202602"},
      {"missing: back on the record it stood on", "l_", "202603", "209901", false, false, 0, "",
       "Perioada INEXISTENTA in Perioade !", "202603"},
      {"soft seek: on the next key, still not found", "l_", "202601", "202604", true, false, 4, "",
       "Perioada EXISTENTA in Perioade !", "202605"},
      {"the two name halves of P_", "p_", "C3", "A1", false, true, 0, "Vanzari cu TVA",
       "Coloana EXISTENTA in Coloane jurnal !", "A1"},
      {"P_ without its second half", "p_", "A1", "B2", false, true, 0, "Cumparari",
       "Coloana EXISTENTA in Coloane jurnal !", "B2"},
      {"a masculine name, missing", "n_", "R1", "R9", false, false, 0, "", "Rand INEXISTENT in Randuri declaratie !",
       "R1"},
      {"N_ without its first half", "n_", "R1", "R2", false, true, 0, "scutite", "Rand EXISTENT in Randuri declaratie !",
       "R2"},
      {"a name ending in e, no display name", "u9", "K2", "K1", false, true, 0, "", "Categorie EXISTENTA in Categorii !",
       "K1"},
  };
  for (const Case& c : cases) {
    stand_on(c.alias, c.start);
    sal::X_SETFIS(kJournal);
    (void)areas().select(areas().area_of("t1"));
    rt().settings().softseek = c.soft;
    sal::Found f;
    const std::string prefix = xb::text::upper_ascii(c.alias);
    EXPECT_EQ(sal::VF_SAL(prefix, V(std::string(c.key)), &f), c.found) << c.name;
    rt().settings().softseek = false;
    EXPECT_EQ(f.nb_upd, c.nb_upd) << c.name;
    EXPECT_EQ(f.name, c.shown) << c.name;
    EXPECT_EQ(f.message, c.message) << c.name;
    EXPECT_EQ(text_of(c.alias, table(c.alias)->order_info(1).key.c_str()), c.lands) << c.name;  // the key field
    EXPECT_EQ(sal::X_INDEX(), kJournal) << c.name;
    EXPECT_EQ(areas().current(), areas().area_of("t1")) << c.name;
  }
}

TEST_F(PickTest, AnEmptiedOrUnknownPrefixFindsNothing) {
  rt().var("X_FISIERE")->arr()[3].arr()[0] = V("");  // G_ switched off
  sal::Found f;
  EXPECT_FALSE(sal::VF_SAL("G_", V("G1"), &f));
  EXPECT_EQ(sal::X_INDEX(), 0);
  EXPECT_FALSE(sal::VF_SAL("ZZ", V("1"), &f));
  EXPECT_EQ(f.message, "Fisierul ZZ nu este instalat !");
  // Nor is a pick list opened over it (one would show before its Esc).
  then({"Esc"});
  EXPECT_FALSE(sal::HLP_SAL("G_", {}, false));
  EXPECT_EQ(seen_, "");
}

TEST_F(PickTest, ScriptsGetTheCounterNameAndMessageBack) {
  rt().make_private("NNB", V::num(-1));
  rt().make_private("CNUME", V("x"));
  rt().make_private("AMSG", V::array({V("")}));
  EXPECT_TRUE(rt().eval("VF_SAL('P_', 'A1', @NNB, @CNUME, AMSG)").logical());
  EXPECT_EQ(rt().var("NNB")->n(), 0);
  EXPECT_EQ(rt().var("CNUME")->str(), "Vanzari cu TVA");
  EXPECT_EQ(rt().var("AMSG")->arr()[0].str(), "Coloana EXISTENTA in Coloane jurnal !");
}

TEST_F(PickTest, AFieldsReferenceChoosesTheTestAndItsMessage) {
  sal::X_SETFIS(kJournal);
  ASSERT_TRUE(sal::CMPS_BLDCMPLIST());
  struct Case {
    const char* field;
    const char* value;
    const char* refusal;
  } cases[] = {
      {"T100", "202602", ""},
      {"T100", "209912", "Perioada inexistenta !"},
      {"T103", "ZZ", "Coloana inexistenta !"},
      // A user file with a default pick-list window; the dispatch's own
      // ending takes "a" after a final "a" only.
      {"T1C1", "K2", ""},
      {"T1C1", "Q9", "Categorie inexistent !"},
      {"T1G", "D1", ""},
      {"T1G", "XX", "Gestiune inexistenta !"},
      {"T107X", "anything", ""},
      // A formula term: one whose code begins with the value.
      {"T1F", "S", ""},
      {"T1F", "SC", ""},
      {"T1F", "X", "Termen inexistent !"},
  };
  stand_on("n8", "01SD");
  for (const Case& c : cases) {
    EXPECT_EQ(sal::valn_message(V(std::string(c.field)), V(std::string(c.value))), c.refusal) << c.field << " " << c.value;
    EXPECT_EQ(sal::X_INDEX(), kJournal);
    EXPECT_EQ(text_of("n8", "SN8B1"), "SD") << c.field << " " << c.value;
  }
  // By descriptor position too (T103 is the second field of T1).
  EXPECT_EQ(sal::valn_message(V::num(2), V("ZZ")), "Coloana inexistenta !");
}

TEST_F(PickTest, ACodeStillUsedByAnotherFileIsNotDeleted) {
  sal::X_SETFIS(kJournal);
  struct Case {
    const char* alias;
    const char* key;
    const char* refusal;
  } cases[] = {
      {"l_", "202601", "Perioada existenta in Jurnal vanzari"},
      {"l_", "202602", ""},
      {"p_", "A1", "Coloana existenta in Jurnal vanzari"},
      {"p_", "B2", ""},
      {"n_", "R1", ""},  // no other file has a field ending in 05
  };
  for (const Case& c : cases) {
    stand_on(c.alias, c.key);
    EXPECT_EQ(sal::delete_refusal(xb::text::upper_ascii(c.alias)), c.refusal) << c.alias << " " << c.key;
    EXPECT_EQ(sal::X_INDEX(), kJournal);
  }
  // Other files are no code lists.
  EXPECT_TRUE(sal::SAL_DELCHECK("U9"));
  // Shown and refused by the registered name.
  stand_on("l_", "202601");
  then({"Esc"});
  EXPECT_FALSE(rt().eval("SAL_DELCHECK('L_')").logical());
  EXPECT_NE(seen_.find("Perioada existenta in Jurnal vanzari"), std::string::npos) << seen_;
}

// A record whose key no longer matches what its index says ends the
// program: the file's indexes are broken.
TEST_F(PickTest, ABrokenIndexEndsTheProgram) {
  stand_on("l_", "202603");
  const uint32_t at = table("l_")->recno();
  H_CLOSEALIAS("l_");
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    std::unique_ptr<dbf::Table> raw;  // the table alone: its index keeps the old key
    ASSERT_TRUE(dbf::Table::open(dir_ + "L_", {true, false}, &raw).ok());
    ASSERT_TRUE(raw->go_to(at).ok());
    ASSERT_TRUE(raw->put("SL_00", V("209903")).ok());
    ASSERT_TRUE(raw->close().ok());
  }
  ASSERT_TRUE(H_USEALIAS("l_", V(), "S"));
  try {
    (void)sal::VF_SAL("L_", V("202603"));
    ADD_FAILURE() << "a broken index did not end the program";
  } catch (const ProgramEnd& e) {
    EXPECT_EQ(e.message, "Indecsii fisierului " + catalog_file_name(catalog_entry("l_")) + " distrusi !");
  }
}

// Without a readable state table the pick list cannot learn its order.
TEST_F(PickTest, APickListWithoutItsParametersEndsTheProgram) {
  const V kept = *rt().var("FIL_STAT");
  rt().assign("FIL_STAT", V());  // the state table out of the catalogue
  try {
    (void)sal::HLP_SAL("L_", {}, false);
    ADD_FAILURE() << "unreadable parameters did not end the program";
  } catch (const ProgramEnd& e) {
    EXPECT_EQ(e.message, "Citire din Parametri nereusita !");
  }
  rt().assign("FIL_STAT", kept);
}

}  // namespace
}  // namespace vd::picktest
