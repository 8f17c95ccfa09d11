// Listings of the reference tables printed to a listing file through the
// print dialog: a member of the reference-table pattern (stock units) and
// the term dictionary.
#include "framework/session/access.h"
#include "reference/functions.h"
#include "reference/pattern/ref_schema.h"
#include "reference/pattern/refconfig.h"
#include "tests/output/print_fixture.h"

namespace vd::test {
namespace {

using xb::Value;

class RefPrintTest : public PrintTest {
 protected:
  void SetUp() override {
    register_reference_functions(rt.registry());
    // The access test reads the application's row.
    add_table(schema::apl(), "");
    add_rows("apl", {{{"CODE", Value("M")}, {"NAME", Value("Gestiune marfa")}}});
    add_rows("prts", {{{"CODE", Value("TXT")}, {"NAME", Value("Text")}, {"USED", Value("U1")},
                       {"S6LPI", Value("1B,32,")}, {"S10CPI", Value("1B,50,")}, {"S17CPI", Value("0F,")}}});
    add_rows("paps", {{{"CODE", Value("A4")}, {"NAME", Value("A4")}, {"USED", Value("U1")},
                       {"WIDTH", Value::num(136)}, {"LEN", Value::num(66)}}});
  }

  ~RefPrintTest() override { reset_access_state(); }

  // Runs the listing function on its open table, answering the dialog with
  // a listing on disk, and gives the listing file's text.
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

TEST_F(RefPrintTest, TheStockUnitsListEveryRowAndTheirCount) {
  add_table(schema::gest(), "");
  add_rows("gest", {{{"COD", Value("D1")}, {"DENUM", Value("Depozit central")}},
                    {{"COD", Value("M1")}, {"DENUM", Value("Magazin")}}});
  const std::string got = print("gest", "GEST_PRINT");
  for (const char* part : {"D1", "Depozit central", "M1", "Magazin", " TOTAL:"})
    EXPECT_NE(got.find(part), std::string::npos) << part << "\n" << visible(got);
}

// The count is the report's: a column read again for each row (here one
// that shows the first column's value a second time) does not change it.
TEST_F(RefPrintTest, TheTotalCountsThePrintedRowsHoweverOftenAColumnIsRead) {
  add_table(schema::gest(), "");
  ref::RefTable again = *ref::find_reference_table("GEST");
  again.code = "TGST";
  again.print_columns.push_back(ref::print_column("Again", "", 0, [] {
    return xb::Runtime::current().eval("EVAL(X_OPRINT[9][1][2])");
  }));
  ref::add_reference_table(rt.registry(), again);
  struct Case {
    std::vector<const char*> codes;
    const char* total;
  };
  const Case cases[] = {{{}, " TOTAL:   0"}, {{"D1", "M1", "M2"}, " TOTAL:   3"}};
  for (const Case& c : cases) {
    for (const char* code : c.codes) add_rows("gest", {{{"COD", Value(code)}, {"DENUM", Value("Gestiune")}}});
    const std::string got = print("gest", "TGST_PRINT");
    EXPECT_NE(got.find(c.total), std::string::npos) << c.total << "\n" << visible(got);
    H_CLOSEALIAS("gest");
  }
  ref::reset_reference_tables();
  register_reference_functions(rt.registry());
}

TEST_F(RefPrintTest, TheDictionaryListsItsTermsWithTheirKind) {
  add_table(schema::dict(), "");
  add_rows("dict", {{{"RUB", Value("Moneda")}, {"TERM", Value("EUR")}, {"LUNG", Value::num(3)},
                     {"UPPER", Value(true)}, {"TIP", Value("M")}, {"DEN", Value("Euro")}},
                    {{"RUB", Value("Moneda")}, {"TERM", Value("ron")}, {"LUNG", Value::num(3)},
                     {"UPPER", Value(false)}, {"TIP", Value("M")}, {"DEN", Value("Leu")}}});
  const std::string got = print("dict", "DICT_PRINT");
  for (const char* part : {"Rubrica", "Moneda", "EUR", "Euro", "Cod", "ron", "Leu", "Text"})
    EXPECT_NE(got.find(part), std::string::npos) << part << "\n" << visible(got);
}

// The persons' simple list read in order 3 is grouped by firm (short name
// and code over each firm's persons, without the firm column), in order 4
// by locality (its name in capitals, "???" when unknown, without the
// locality column); in order 1 it has no groups.
TEST_F(RefPrintTest, ThePersonsListIsGroupedByFirmOrLocalityInThoseOrders) {
  for (const schema::TableLayout* t : {&schema::per(), &schema::firm(), &schema::loc(), &schema::jud(), &schema::tari()})
    add_table(*t, "");
  add_rows("loc", {{{"DENUM", Value("Bucuresti")}, {"TARA", Value("RO ")}, {"JUD", Value("B ")}}});
  add_rows("firm", {{{"COD", Value("1001")}, {"INITIALE", Value("ALFA")}, {"LOCALITATE", Value("Bucuresti")}}});
  add_rows("per", {{{"MARCA", Value("P1")}, {"NUME", Value("Popescu Ion")}, {"CODFIRMA", Value("1001")},
                    {"LOCALITATE", Value("Bucuresti")}},
                   {{"MARCA", Value("P2")}, {"NUME", Value("Ionescu Ana")}},
                   {{"MARCA", Value("P3")}, {"NUME", Value("Marin Dan")}, {"CODFIRMA", Value("9999")},
                    {"LOCALITATE", Value("Cluj")}}});
  struct Case {
    int order;
    std::vector<const char*> in_order;  // the listing's texts, in this order
    std::vector<const char*> absent;
  };
  const Case cases[] = {
      {1, {"Localitatea", "Firma", "Popescu Ion", "Bucuresti", "ALFA", "Ionescu Ana", "Marin Dan", "???", " TOTAL:    3"},
       {"ALFA - 1001", "BUCURESTI"}},
      {3, {"Localitatea", "??? - \r", "Ionescu Ana", "ALFA - 1001", "Popescu Ion", "Bucuresti", "??? - 9999",
           "Marin Dan", "Cluj", " TOTAL:    3"},
       {"Firma"}},
      {4, {"Firma", "???\r", "Ionescu Ana", "BUCURESTI", "Popescu Ion", "ALFA", "???\r", "Marin Dan", " TOTAL:    3"},
       {"Localitatea", "Bucuresti", "Cluj"}},
  };
  for (const Case& c : cases) {
    for (const char* alias : {"firm", "loc", "per"}) ASSERT_TRUE(H_USEALIAS(alias, Value(), "", 0));
    ASSERT_TRUE(work_areas().table()->set_order(c.order).ok() && work_areas().table()->go_top().ok());
    keys("\"DISC\" Enter");
    EXPECT_TRUE(eval("PER_PRINT(1)").logical());
    std::string got;
    for (const auto& e : fs::directory_iterator(dir + "LISTE"))
      if (e.path().extension() == ".LST") got = slurp(e.path().string());
    size_t at = 0;
    for (const char* part : c.in_order) {
      const size_t found = got.find(part, at);
      EXPECT_NE(found, std::string::npos) << c.order << ": " << part << "\n" << visible(got);
      if (found != std::string::npos) at = found + 1;
    }
    for (const char* part : c.absent) EXPECT_EQ(got.find(part), std::string::npos) << c.order << ": " << part << "\n" << visible(got);
    H_CLOSEALIAS();
  }
}

}  // namespace
}  // namespace vd::test
