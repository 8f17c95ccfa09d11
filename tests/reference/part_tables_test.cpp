// Partner codes over the kinds' tables: VF_PART for every kind, the county
// by the width of the caller's variable, a table left on the partner, and
// the fiscal code judged with the partner's locality.  The kinds' own
// lookups (VF_FIRM, VF_LOC ...) belong to the reference-table component;
// without them these tests are skipped.
#include "reference/partners/part.h"
#include "tests/reference/part_fixture.h"

namespace vd::test {
namespace {

using xb::Value;

// Builds a character field of the given width with no decimals, so the layouts below read as name
// and width only.
dbf::Field C(const char* name, uint16_t len) { return {name, 'C', len, 0}; }

// Pads a locality to 20 characters, the LOCALITATE width of the firm and person layouts; "Cluj"
// becomes "Cluj" followed by 16 blanks.
std::string part_pad(const char* locality) {
  std::string s = locality;
  s.resize(20, ' ');
  return s;
}

// Each table gets an NB_UPD numeric column of width 3 after its own fields, and a single {file,
// key} pair over its key field.
schema::TableLayout layout(const char* alias, const char* file, const char* key, std::vector<dbf::Field> fields) {
  fields.push_back({"NB_UPD", 'N', 3, 0});
  return {alias, file, file, std::move(fields), {{file, key}}, key};
}

class PartTables : public RefDataTest {
 protected:
  void SetUp() override {
    RefDataTest::SetUp();
    // GTEST_SKIP inside SetUp leaves SetUp at the first unregistered lookup and skips the test
    // body.
    for (const char* fn : {"VF_FIRM", "VF_PER", "VF_GEST", "VF_SECT", "VF_LOC", "VF_JUD"})
      if (!program().registry().find(fn)) GTEST_SKIP() << fn << " is not registered";
    add_table(layout("firm", "FIRM", "COD",
                     {C("COD", 7), C("INITIALE", 30), C("TIP", 10), C("COD1", 15), C("COD2", 15), C("CONTDB", 11),
                      C("CONTCR", 11), C("LOCALITATE", 20), C("CODPOSTAL", 7), C("ADRS1", 40), C("ADRS2", 40),
                      C("BANCA", 35), C("CONT", 29)}));
    add_table(layout("per", "PER", "MARCA",
                     {C("MARCA", 5), C("NUME", 30), C("LOCALITATE", 20), C("CODPOSTAL", 7), C("ADR1", 40),
                      C("ADR2", 40)}));
    add_table(layout("gest", "GEST", "COD", {C("COD", 4), C("DENUM", 30)}));
    add_table(layout("sect", "SECT", "COD", {C("COD", 4), C("DENUM", 30)}));
    add_table(layout("loc", "LOC", "DENUM", {C("DENUM", 20), C("TARA", 3), C("JUD", 2), C("CODPOSTAL", 7)}));
    add_table(layout("jud", "JUD", "COD", {C("COD", 2), C("DENUM", 15)}));
    // K001234 is complete; K2's fiscal code has a check digit the later checks reject; K3 holds
    // "0"; K4 names a locality the loc table lacks.
    add_rows("firm", {
        {{"COD", Value("K001234")}, {"INITIALE", Value("Alfa SRL")}, {"TIP", Value("CF")},
         {"COD1", Value("RO12345674")}, {"LOCALITATE", Value("Cluj")}, {"CONT", Value("RO49AAAA1B31007593840000")},
         {"NB_UPD", num(3)}},
        {{"COD", Value("K2")}, {"INITIALE", Value("Beta")}, {"COD1", Value("RO12345675")},
         {"LOCALITATE", Value("Cluj")}},
        {{"COD", Value("K3")}, {"INITIALE", Value("Fara cod")}, {"COD1", Value("0")}},
        {{"COD", Value("K4")}, {"INITIALE", Value("Nicaieri")}, {"COD1", Value("123")}, {"LOCALITATE", Value("Atlantis")}},
    });
    add_rows("per", {{{"MARCA", Value("AB123")}, {"NUME", Value("Pop Ion")}, {"LOCALITATE", Value("Orasul Nou")}}});
    add_rows("gest", {{{"COD", Value("D1")}, {"DENUM", Value("Depozit")}, {"NB_UPD", num(9)}}});
    add_rows("sect", {{{"COD", Value("VNZ")}, {"DENUM", Value("Vanzari")}}});
    // Orasul Nou's county SM has no row in jud, and Chisinau belongs to another country and has no
    // county.
    add_rows("loc", {
        {{"DENUM", Value("Cluj")}, {"TARA", Value("RO ")}, {"JUD", Value("CJ")}},
        {{"DENUM", Value("Orasul Nou")}, {"TARA", Value("RO ")}, {"JUD", Value("SM")}},
        {{"DENUM", Value("Chisinau")}, {"TARA", Value("MD ")}},
    });
    add_rows("jud", {{{"COD", Value("CJ")}, {"DENUM", Value("Cluj")}}});
    // These privates let the scripted VF_PART calls pass @N, @U, @T and @J by reference.
    for (const char* v : {"N", "U", "T", "J", "A", "E"}) program().make_private(v, Value());
  }
};

TEST_F(PartTables, EveryKindAndBothWritings) {
  struct Case {
    const char* partner;
    bool found;
    const char* name;
    const char* type;
  };
  // A firm's type is its kind letter followed by the firm's TIP ("F" + "CF"). The other kinds give
  // the letter padded to 3. A failed lookup, including an unknown kind such as X, gives 11 blanks.
  // The kind's dash is optional: "FK001234" finds the same firm.
  const Case cases[] = {
      {"F-K001234", true, "Alfa SRL", "FCF"}, {"FK001234", true, "Alfa SRL", "FCF"},
      {"F-K9", false, "", "           "},     {"P-AB123", true, "Pop Ion", "P  "},
      {"P-ABCDEF", false, "", "           "}, {"G-D1", true, "Depozit", "G  "},
      {"S-VNZ", true, "Vanzari", "S  "},      {"X-1", false, "", "           "},
  };
  for (const Case& c : cases) {
    Partner p;
    EXPECT_EQ(VF_PART(c.partner, &p), c.found) << c.partner;
    // Only trailing blanks are trimmed from the name before it is compared.
    EXPECT_EQ(p.name.substr(0, p.name.find_last_not_of(' ') + 1), c.name) << c.partner;
    EXPECT_EQ(p.type, c.type) << c.partner;
  }
  Partner p;
  // With {11, 0} the type comes back 11 wide, and the account fills CONT's full width of 29
  // characters.
  ASSERT_TRUE(VF_PART("F-K001234", &p, {11, 0}));
  EXPECT_EQ(p.type, "FCF        ");
  EXPECT_EQ(p.account, "RO49AAAA1B31007593840000     ");  // the whole account
  EXPECT_EQ(p.nb_upd, 3);
}

TEST_F(PartTables, TheCountyByTheWidthOfTheVariable) {
  // A two-wide J receives the county code; the following 15-wide J receives the county's name from
  // jud, padded to 15.
  program().assign("J", Value("  "));
  EXPECT_TRUE(program().eval("VF_PART('F-K001234', @N, @U, @T, , , , , @J)").logical());
  EXPECT_EQ(var_text("J"), "CJ");
  program().assign("J", Value(std::string(15, ' ')));
  EXPECT_TRUE(program().eval("VF_PART('F-K001234', @N, @U, @T, , , , , @J)").logical());
  EXPECT_EQ(var_text("J"), "Cluj           ");
  // A county unknown to the counties table: its code.
  EXPECT_TRUE(program().eval("VF_PART('P-AB123', @N, @U, @T, , , , , @J)").logical());
  // SM has no jud row, so only the two-letter code comes back, even though J was 15 wide.
  EXPECT_EQ(var_text("J"), "SM");
  EXPECT_TRUE(program().eval("VF_PART('G-D1', @N, @U, @T, , , , , @J)").logical());
  // A warehouse has no locality, so the county is left as 15 blanks, while U still receives the
  // warehouse's NB_UPD of 9.
  EXPECT_EQ(var_text("J"), std::string(15, ' '));
  EXPECT_EQ(var_number("U"), 9);
}

TEST_F(PartTables, ATableOpenBeforeStaysOnThePartner) {
  dbf::Table* firm = open("firm");
  ASSERT_NE(firm, nullptr);
  ASSERT_TRUE(firm->go_top().ok());
  // The firm table, opened beforehand and placed on its first row, is left on K3's record after
  // the lookup.
  EXPECT_TRUE(VF_PART("F-K3"));
  EXPECT_EQ(program().eval("firm->INITIALE").str().substr(0, 8), "Fara cod");
  H_CLOSEALIAS("firm");
}

TEST_F(PartTables, FiscalCodesWithTheirLocality) {
  struct Case {
    const char* code;
    const char* locality;
    const char* err;
  };
  const Case cases[] = {
      {"DE123", "Nicaieri", ""},                       // foreign: valid whatever the locality
      {"RO12345674", "Cluj", ""},
      {"RO 12345675", "Cluj", "CIF: cifra de control eronata"},
      {"ro123453", "Cluj", "ro - atribut fiscal eronat"},
      {"12345674", "Cluj", ""},
      {"1800101400016", "Cluj", ""},                   // 13 characters: a personal code
      {"1800101400017", "Cluj", "CNP: cifra de control eronata"},
      {"anything", "Chisinau", ""},                    // another country
      {"12345674", "Atlantis", "Atlantis - localitate inexistenta"},
  };
  ASSERT_NE(open("loc"), nullptr);
  for (const Case& c : cases) {
    CifCheck check;
    // The check succeeds exactly when the expected error text is empty; the locality is padded as
    // the LOCALITATE field would hold it.
    EXPECT_EQ(H_VALCIFCIF(c.code, part_pad(c.locality), &check), c.err[0] == '\0') << c.code;
    EXPECT_EQ(check.err, c.err) << c.code;
  }
  H_CLOSEALIAS("loc");
  std::string err;
  EXPECT_TRUE(FIRM_VALCIF("K001234", &err));
  // A fiscal code of "0" is accepted as absent rather than checked.
  EXPECT_TRUE(FIRM_VALCIF("K3", &err));  // "0": no fiscal code
  EXPECT_FALSE(FIRM_VALCIF("K2", &err));
  EXPECT_EQ(err, "Firma: K2 CIF: cifra de control eronata");
  EXPECT_FALSE(FIRM_VALCIF("K9", &err));
  EXPECT_EQ(err, "K9 - firma inexistenta !");
  CifCheck check;
  // The check runs on K4's stored code together with its locality, which is not in the loc table.
  EXPECT_FALSE(H_VALCIFEXT("K4", &check));
  EXPECT_EQ(check.err, "Atlantis - localitate inexistenta");
}

}  // namespace
}  // namespace vd::test
