// Units of measure and article groups on the virtual console: the forms'
// refusals, adding and editing through the entries, the usage checks of a
// delete, a group table without mark-ups, and the lookups by name.
#include <gtest/gtest.h>

#include "tests/goods/catalog/umgrm_console.h"

namespace vd::umgrmtest {
namespace {

// The catalogue is opened without its index file. marks() is virtual and is only called from SetUp
// and the helpers, after construction, so PlainGroupsTest runs the same helpers on the group table
// without mark-ups.
class UmGrmTest : public CatalogConsoleTest {
 protected:
  virtual bool marks() const { return true; }
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(open(marks(), false)); }
  std::string units() { return rows(schema::um(), {"COD", "CODN", "DENUM"}); }
  std::string groups() { return rows(marks() ? schema::grm() : plain_groups(), {"COD", "UM"}); }
};

class PlainGroupsTest : public UmGrmTest {
 protected:
  bool marks() const override { return false; }
};

// The name typed as "metru" is expected to be stored as "Metru". The edit of L is expected to
// raise its NB_UPD from 0 to 1.
TEST_F(UmGrmTest, AUnitIsAddedAndEdited) {
  keys("\"M\" Enter \"MTR\" Enter \"metru\" Enter Enter");
  EXPECT_TRUE(rt().eval("OP_UM(\"A\")").logical());
  EXPECT_NE(units().find("M  |MTR|Metru                         |0\n"), std::string::npos) << units();
  stand_on("um", "L  ");
  keys("Down Ctrl-Y \"Litru\" Ctrl-W Enter");
  EXPECT_TRUE(rt().eval("OP_UM(\"E\")").logical());
  EXPECT_NE(units().find("L  |   |Litru                         |1\n"), std::string::npos) << units();
}

// Each entry function returns .T. even when its form refuses. Both tables are read before the loop
// and compared after it, so no refused case may change a record.
TEST_F(UmGrmTest, TheFormsRefuseWhatCannotBeSaved) {
  struct Case {
    const char* entry;
    const char* script;
    const char* message;
  } cases[] = {
      {"OP_UM(\"A\")", "Enter", "Cod vid !"},
      {"OP_UM(\"A\")", "\"KG\" Enter", "Unitate de masura EXISTENTA !"},
      {"OP_UM(\"A\")", "\"PAC\" Enter Enter Enter", "Lipseste denumirea"},
      {"OP_GRM(\"A\")", "Enter", "Cod vid !"},
      {"OP_GRM(\"A\")", "\"alim\" Enter", "Grupa de articole EXISTENTA !"},
      {"OP_GRM(\"A\")", "\"NOU\" Enter \"Nou\" Enter \"ZZ\" Enter", "Unitate de masura INEXISTENTA !"},
      {"OP_GRM(\"A\")", "\"NOU\" Enter \"Nou\" Enter Enter", "Unitate de masura INEXISTENTA !"},
  };
  // Snapshots taken once, before any case runs.
  const std::string u = units(), g = groups();
  for (const Case& c : cases) {
    // seen_ is cleared first, so a message left on the screen by an earlier case cannot satisfy
    // this one.
    restart();
    keys(c.script);
    then({});
    EXPECT_TRUE(rt().eval(c.entry).logical());
    EXPECT_NE(seen_.find(c.message), std::string::npos) << c.entry << " " << c.script << "\n" << seen_;
  }
  EXPECT_EQ(units(), u);
  EXPECT_EQ(groups(), g);
}

// The unit is typed as "buc": the form shows its name "bucata" and the group stores it as "BUC".
// The mark-ups 15 and 25 come back from rows as "15.0|25.0".
TEST_F(UmGrmTest, AGroupShowsItsUnitAndKeepsItsMarkUps) {
  keys("\"CURAT\" Enter \"Curatenie\" Enter \"buc\" \"707\" Enter \"15\" Enter \"25\" Enter");
  then({"Enter"});
  EXPECT_TRUE(rt().eval("OP_GRM(\"A\")").logical());
  EXPECT_NE(seen_.find("--> bucata"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("Adaos com.cu ridicata:"), std::string::npos) << seen_;
  EXPECT_NE(groups().find("CURAT |BUC|0\n"), std::string::npos) << groups() << seen_;
  EXPECT_NE(rows(schema::grm(), {"ADCG", "ADCD"}).find("15.0|25.0|0"), std::string::npos)
      << rows(schema::grm(), {"ADCG", "ADCD"});
}

// Without mark-up fields the script ends after the account 707, and the form must show no mark-up
// prompt.
TEST_F(PlainGroupsTest, WithoutMarkUpsTheFormHasNoneAndTheGroupIsSaved) {
  keys("\"CURAT\" Enter \"Curatenie\" Enter \"BUC\" \"707\" Enter");
  then({"Enter"});
  EXPECT_TRUE(rt().eval("OP_GRM(\"A\")").logical());
  EXPECT_NE(seen_.find("ADAUGARE GRUPA DE ARTICOLE"), std::string::npos) << seen_;
  EXPECT_EQ(seen_.find("Adaos com."), std::string::npos) << seen_;
  EXPECT_NE(groups().find("CURAT |BUC|0\n"), std::string::npos) << groups();
}

// The usage checks read the using tables record by record (nomm has no
// index here); the account functions come after the catalogue.
TEST_F(UmGrmTest, ADeleteIsRefusedWhileTheCodeIsUsed) {
  // An empty message means the delete is expected to go through; answer confirms it, and defaults
  // to typing "D".
  struct Case {
    const char* alias;
    const char* key;
    const char* message;  // "" deleted
    const char* answer = "\"D\" Enter";
  } cases[] = {
      {"um", "KG ", "Unitate de masura existenta in Nomenclator marfuri. STERGERE ABANDONATA !"},
      {"grm", "BIRO  ", "Grupa existenta in Nomenclatorul de articole. STERGERE ABANDONATA !"},
      {"grm", "BAUT  ", "Grupa existenta in Functii de conturi. STERGERE ABANDONATA !"},
      {"um", "ORA", ""},
      // The question proposes "D".
      {"grm", "SERV  ", "", "Enter"},
  };
  for (const Case& c : cases) {
    restart();
    stand_on(c.alias, c.key);
    keys(c.answer);
    then({});
    const std::string entry = std::string("OP_") + (std::string(c.alias) == "um" ? "UM" : "GRM") + "(\"D\")";
    EXPECT_TRUE(rt().eval(entry).logical());
    const std::string live = std::string(c.alias) == "um" ? units() : groups();
    // The first three characters of the key found anywhere in the table's rows count as kept, e.g.
    // "SER" for "SERV  ".
    const bool kept = live.find(std::string(c.key).substr(0, 3)) != std::string::npos;
    if (*c.message) {
      EXPECT_NE(seen_.find(c.message), std::string::npos) << c.key << "\n" << seen_;
      EXPECT_TRUE(kept) << c.key;
    } else {
      EXPECT_FALSE(kept) << c.key << "\n" << seen_;
    }
  }
}

TEST_F(UmGrmTest, TheLookupsFindByCode) {
  ASSERT_TRUE(H_USEALIAS("um"));
  ASSERT_TRUE(H_USEALIAS("grm"));
  struct Case {
    const char* expr;
    const char* expected;
  } cases[] = {
      {"VF_UM(\"KG \", @cName, @nNb), cName", "kilogram"},
      {"VF_UM(\"XX \", @cName, @nNb)", ".F."},
      {"VF_GRM(\"BAUT  \", @cName, @nNb), cName", "Bauturi"},
      {"VF_GRM(\"NIMIC \", @cName, @nNb)", ".F."},
  };
  // cName and nNb are passed as @cName and @nNb, so the lookup can fill them; nNb starts at -1.
  rt().make_private("cName", V(""));
  rt().make_private("nNb", V::num(-1));
  for (const Case& c : cases) {
    // The parentheses make a comma list yield its last value, so "VF_UM(...), cName" returns the
    // name that was found.
    V v = rt().eval(std::string("(") + c.expr + ")");
    std::string got = v.is_logical() ? (v.logical() ? ".T." : ".F.") : v.is_string() ? v.str() : "?";
    // Only a prefix is compared, because the returned name keeps its field's padding, e.g.
    // "kilogram" followed by blanks.
    EXPECT_EQ(got.substr(0, std::string(c.expected).size()), c.expected) << c.expr;
  }
}

}  // namespace
}  // namespace vd::umgrmtest
