// The listings of units, groups and supplier-article relations, printed
// to a listing file through the print dialog: their columns, the groups'
// mark-ups only where the table has them, the relations' remarks on two
// lines, and the closing count.  A blank parts each column from the next.
#include "framework/session/access.h"
#include "goods/catalog/functions.h"
#include "goods/catalog/umgrm_schema.h"
#include "reference/functions.h"
#include "reference/pattern/ref_schema.h"
#include "tests/goods/catalog/umgrm_fixture.h"
#include "tests/output/print_fixture.h"

namespace vd::test {
namespace {

using xb::Value;

// The print dialog needs an application row, a printer and a paper marked used (here A4, 136 wide
// and 66 long). SetUp adds these along with the reference and catalogue functions.
class UmGrmPrintTest : public PrintTest {
 protected:
  void SetUp() override {
    register_reference_functions(rt.registry());
    register_catalog_functions(rt.registry());
    add_table(schema::apl(), "");
    add_rows("apl", {{{"CODE", Value("M")}, {"NAME", Value("Gestiune marfa")}}});
    add_rows("prts", {{{"CODE", Value("TXT")}, {"NAME", Value("Text")}, {"USED", Value("U1")},
                       {"S6LPI", Value("1B,32,")}, {"S10CPI", Value("1B,50,")}, {"S17CPI", Value("0F,")}}});
    add_rows("paps", {{{"CODE", Value("A4")}, {"NAME", Value("A4")}, {"USED", Value("U1")},
                       {"WIDTH", Value::num(136)}, {"LEN", Value::num(66)}}});
  }
  ~UmGrmPrintTest() override { reset_access_state(); }

  // Typing "DISC" in the dialog sends the listing to a file under LISTE. The first .LST file found
  // there is returned, so callers delete older listings first.
  std::string print(const char* alias, const char* function) {
    EXPECT_TRUE(H_USEALIAS(alias, Value(), "", 0));
    keys("\"DISC\" Enter");
    rt.call(function, std::span<Value>());
    for (const auto& e : fs::directory_iterator(dir + "LISTE"))
      if (e.path().extension() == ".LST") return slurp(e.path().string());
    ADD_FAILURE() << function << " wrote no listing file";
    return "";
  }
};

// A null layout means the table is already there: the groups are added before the loop, together
// with the firm whose name the relations' listing shows.
TEST_F(UmGrmPrintTest, ListingsShowTheirColumnsAndCount) {
  struct Case {
    const schema::TableLayout* layout;  // added with the rows; the groups are there already
    std::vector<std::vector<std::pair<const char*, Value>>> rows;
    const char* alias;
    const char* function;
    std::vector<const char*> shown, absent;
  };
  const Case cases[] = {
      {&schema::um(),
       {{{"COD", Value("BUC")}, {"CODN", Value("H87")}, {"DENUM", Value("bucata")}},
        {{"COD", Value("KG")}, {"CODN", Value("KGM")}, {"DENUM", Value("kilogram")}}},
       "um", "UM_PRINT", {"        BUC H87  bucata", "        KG  KGM  kilogram", "Num.", "        TOTAL:   2"}, {}},
      {nullptr, {}, "grm", "GRM_PRINT",
       {"ALIM   Alimentare", "Ad.com.ridicata", "Ad.com.amanunt", " 15.0 %", "707", " TOTAL:   1"}, {" 0.0 %"}},
      {&schema::furn(),
       {{{"FURN", Value("1002")}, {"GRUPA", Value("ALIM")}, {"MARFA", Value("ALIM001")},
         {"OBS1", Value("Livrare marti")}, {"OBS2", Value("Plata la 30 de zile")}}},
       "furn", "FURN_PRINT",
       {" 1002   -BETA IMPEX", "ALIM  -Alimentare", "ALIM001        -", "Livrare marti", "Plata la 30 de zile",
        " TOTAL:    1"},
       {}},
  };
  add_table(schema::firm(), "");
  add_rows("firm", {{{"COD", Value("1002")}, {"INITIALE", Value("BETA IMPEX")}}});
  add_table(schema::grm(), "");
  // ADCD is 0, so the case checks that a zero mark-up is not printed as " 0.0 %" while 15 is
  // printed as " 15.0 %".
  add_rows("grm", {{{"COD", Value("ALIM")}, {"DENUM", Value("Alimentare")}, {"UM", Value("KG")},
                    {"CONTV", Value("707")}, {"ADCG", Value::num(15)}, {"ADCD", Value::num(0)}}});
  for (const Case& c : cases) {
    if (c.layout) {
      add_table(*c.layout, "");
      add_rows(c.alias, c.rows);
    }
    // Older listings are removed so that print can only pick up this case's file.
    for (const auto& e : fs::directory_iterator(dir + "LISTE"))
      if (e.path().extension() == ".LST") fs::remove(e.path());
    // Firms and groups are opened so the listings can look up names beside the codes.
    EXPECT_TRUE(H_USEALIAS("firm", Value(), "", 0));
    EXPECT_TRUE(H_USEALIAS("grm", Value(), "", 0));
    const std::string got = print(c.alias, c.function);
    for (const char* part : c.shown) EXPECT_NE(got.find(part), std::string::npos) << part << "\n" << visible(got);
    for (const char* part : c.absent) EXPECT_EQ(got.find(part), std::string::npos) << part << "\n" << visible(got);
    if (std::string(c.alias) == "furn") {
      // The remarks' second line sits under the first.
      const size_t first = got.find("Livrare marti"), second = got.find("Plata la 30 de zile");
      ASSERT_NE(second, std::string::npos);
      // The distance of each remark from the start of its line must match, which proves the second
      // line starts in the first one's column.
      EXPECT_EQ(first - got.rfind('\n', first), second - got.rfind('\n', second)) << visible(got);
    }
  }
}

// The groups are listed with the income account, without any "Ad.com." column.
TEST_F(UmGrmPrintTest, AGroupTableWithoutMarkUpsListsNone) {
  add_table(umgrmtest::plain_groups(), "");
  add_rows("grm", {{{"COD", Value("ALIM")}, {"DENUM", Value("Alimentare")}, {"UM", Value("KG")},
                    {"CONTV", Value("707")}}});
  const std::string got = print("grm", "GRM_PRINT");
  for (const char* part : {"ALIM", "Alimentare", "Cont venit", " TOTAL:   1"})
    EXPECT_NE(got.find(part), std::string::npos) << part << "\n" << visible(got);
  EXPECT_EQ(got.find("Ad.com."), std::string::npos) << visible(got);
}

}  // namespace
}  // namespace vd::test
