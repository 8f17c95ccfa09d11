// "Listare inregistrari" printed to a listing file: the value view lists
// value lines only, the quantity views add the units and the quantity, the
// centre views the centres; " TOTAL:" sums the value and the signature
// lines close the listing.
#include "documents/cexp/cexp.h"
#include "documents/cexp/cexp_schema.h"
#include "documents/functions.h"
#include "framework/session/access.h"
#include "tests/output/print_fixture.h"

namespace vd::test {
namespace {

using xb::Value;

// Sets up one printer row, one A4 paper row and three March 2026 buffer entries: a value line with
// centre CC1, a line with unit BUC, and a second value line.
class CexpPrintTest : public PrintTest {
 protected:
  void SetUp() override {
    register_documents_functions(rt.registry());
    add_table(schema::apl(), "");  // the access test reads the application's row
    add_rows("apl", {{{"CODE", Value("M")}, {"NAME", Value("Gestiune marfa")}}});
    add_table(schema::cexp(), "");
    add_rows("prts", {{{"CODE", Value("TXT")}, {"NAME", Value("Text")}, {"USED", Value("U1")},
                       {"S6LPI", Value("1B,32,")}, {"S10CPI", Value("1B,50,")}, {"S17CPI", Value("0F,")}}});
    // The paper is 136 wide and 66 long; the golden listings depend on these sizes.
    add_rows("paps", {{{"CODE", Value("A4")}, {"NAME", Value("A4")}, {"USED", Value("U1")},
                       {"WIDTH", Value::num(136)}, {"LEN", Value::num(66)}}});
    using Row = std::vector<std::pair<const char*, Value>>;
    auto row = [](const char* jur, const char* type, const char* nr, int day, const char* ref, const char* db,
                  const char* umdb, const char* cr, double val, const char* centdb) {
      return Row{{"AN", Value("26")},     {"LUNA", Value("03")},   {"NRJUR", Value(jur)},
                 {"CODDCM", Value(type)}, {"NRDOC", Value(nr)},    {"DATADOC", Value(xb::Date::from_ymd(2026, 3, day))},
                 {"REF", Value(ref)},     {"CONTDB", Value(db)},   {"UMDB", Value(umdb)},
                 {"CONTCR", Value(cr)},   {"VAL", Value::num(val)}, {"CENTDB", Value(centdb)}};
    };
    add_rows("cexp", {row("MV", "FACT", "000101", 5, "Vinzare marfa", "4111", "", "707", 1190, "CC1"),
                      row("MR", "NIR", "000007", 2, "Receptie cantitativa", "371", "BUC", "401", 12.5, ""),
                      row("MI", "CHIT", "000003", 10, "Incasare factura", "5311", "", "4111", 1190.25, "")});
    // XX_AN and XX_LUNA are privates inside scope_, so they last only as long as the fixture; the
    // destructor drops the scope before resetting the access state.
    scope_ = std::make_unique<xb::Runtime::PrivateScope>(rt);
    rt.make_private("XX_AN", Value("26"));
    rt.make_private("XX_LUNA", Value("03"));
  }
  ~CexpPrintTest() override {
    scope_.reset();
    reset_access_state();
  }

  // Prints one view and returns the listing file's text, or an empty string plus a failure when no
  // file appears.
  std::string print(int view) {
    // Old .LST files are removed first, so the file found afterwards can only be this print's.
    for (const auto& e : fs::directory_iterator(dir + "LISTE"))
      if (e.path().extension() == ".LST") fs::remove(e.path());
    EXPECT_TRUE(H_USEALIAS("cexp", Value(), "", 0));
    // "DISC" and Enter are queued before the call, so they answer the form that CEXP_PRINT opens.
    keys("\"DISC\" Enter");
    EXPECT_TRUE(rt.eval("CEXP_PRINT(" + std::to_string(view) + ")").logical());
    for (const auto& e : fs::directory_iterator(dir + "LISTE"))
      if (e.path().extension() == ".LST") return slurp(e.path().string());
    ADD_FAILURE() << "no listing file";
    return "";
  }
  std::unique_ptr<xb::Runtime::PrivateScope> scope_;
};

TEST_F(CexpPrintTest, EachKindOfViewListsItsColumnsAndTheValueTotal) {
  // Views 1, 3 and 5 each get their own golden file, cexp_print_<view>.lst; both texts pass
  // through visible() before they are compared.
  for (int view : {1, 3, 5}) {
    const std::string got = print(view);
    const std::string name = "cexp_print_" + std::to_string(view) + ".lst";
    EXPECT_EQ(visible(got), visible(golden(name, got, "documents"))) << name;
  }
}

}  // namespace
}  // namespace vd::test
