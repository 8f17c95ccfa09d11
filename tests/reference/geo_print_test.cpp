// The complete listings of countries and localities printed to a listing
// file: their blocks, the country headings of the localities and the
// closing counts.
#include "framework/session/access.h"
#include "reference/functions.h"
#include "reference/pattern/ref_schema.h"
#include "tests/output/print_fixture.h"

namespace vd::test {
namespace {

using xb::Value;

// Besides the application, printer and paper rows, this seeds countries, one county and
// localities: France has offset -1 and observations ending in two blank CRLF lines, and Atlantis
// names country "XX ", which no country row holds.
class GeoPrintTest : public PrintTest {
 protected:
  void SetUp() override {
    register_reference_functions(rt.registry());
    add_table(schema::apl(), "");
    add_rows("apl", {{{"CODE", Value("M")}, {"NAME", Value("Gestiune marfa")}}});
    add_rows("prts", {{{"CODE", Value("TXT")}, {"NAME", Value("Text")}, {"USED", Value("U1")},
                       {"S6LPI", Value("1B,32,")}, {"S10CPI", Value("1B,50,")}, {"S17CPI", Value("0F,")}}});
    add_rows("paps", {{{"CODE", Value("A4")}, {"NAME", Value("A4")}, {"USED", Value("U1")},
                       {"WIDTH", Value::num(136)}, {"LEN", Value::num(66)}}});
    for (const auto* l : {&schema::tari(), &schema::jud(), &schema::loc()}) add_table(*l, "");
    add_rows("tari", {{{"COD", Value("RO ")}, {"DENUM", Value("Romania")}, {"PREFIX", Value("40")}},
                      {{"COD", Value("FR ")}, {"DENUM", Value("Franta")}, {"PREFIX", Value("33")},
                       {"DECORA", Value::num(-1)}, {"OBS", Value("Tara din Uniune\r\n\r\n")}}});
    add_rows("jud", {{{"COD", Value("CJ")}, {"DENUM", Value("Cluj")}}});
    add_rows("loc", {{{"DENUM", Value("Turda")}, {"TARA", Value("RO ")}, {"JUD", Value("CJ")},
                      {"CODPOSTAL", Value("401001")}},
                     {{"DENUM", Value("Paris")}, {"TARA", Value("FR ")}, {"DECORA", Value::num(-1)}},
                     {{"DENUM", Value("Atlantis")}, {"TARA", Value("XX ")}}});
  }
  // Resets the access state that printing leaves behind.
  ~GeoPrintTest() override { reset_access_state(); }

  // Opens all three geographic tables and then the listed one again before evaluating expr with
  // DISC queued for the print dialog; gives the first .LST file's text, or records a failure and
  // gives "".
  std::string print(const char* alias, const char* expr) {
    for (const char* a : {"tari", "jud", "loc"}) EXPECT_TRUE(H_USEALIAS(a, Value(), "", 0));
    EXPECT_TRUE(H_USEALIAS(alias, Value(), "", 0));
    keys("\"DISC\" Enter");
    rt.eval(expr);
    for (const auto& e : fs::directory_iterator(dir + "LISTE"))
      if (e.path().extension() == ".LST") return slurp(e.path().string());
    ADD_FAILURE() << expr << " wrote no listing file";
    return "";
  }
};

// Both complete listings are checked in one loop, each against an ordered list of fragments.
TEST_F(GeoPrintTest, TheCompleteListsShowEachRecordsBlockAndTheCount) {
  struct Case {
    const char* alias;
    const char* expr;
    std::vector<const char*> parts;  // in the order printed
  };
  const Case cases[] = {
      {"tari", "TARI_PRINT(2)",
       {"FR  Franta", "Prefix          : 33", "Decalaj orar    : -1", "Tara din Uniune", "RO  Romania",
        "Decalaj orar    : 0", " TOTAL TARI: 2"}},
      {"loc", "LOC_PRINT(2)",
       {"Tara: FRANTA  Prefix tara: 33", "Paris", "Decalaj orar: -1", "Tara: ROMANIA  Prefix tara: 40", "Turda",
        "401001", "Judetul  : Cluj", "Tara: ???  Prefix tara: ???", "Atlantis", " TOTAL LOCALITATI: 3"}},
  };
  for (const Case& c : cases) {
    const std::string got = print(c.alias, c.expr);
    size_t at = 0;
    // Each fragment is searched from where the previous one was found, so they must appear in this
    // order. Because at is the start and not the end of the last match, a fragment may begin at
    // the same place as the one before.
    for (const char* part : c.parts) {
      const size_t found = got.find(part, at);
      ASSERT_NE(found, std::string::npos) << c.expr << ": " << part << "\n" << visible(got);
      at = found;
    }
    // France's observations end in two CRLF pairs, and the listing must not copy those blank
    // lines.
    EXPECT_EQ(got.find("Tara din Uniune\r\n\r\n"), std::string::npos) << "no empty lines after the observations";
    // The listing files are removed so the next case's print() finds only its own file.
    for (const auto& e : fs::directory_iterator(dir + "LISTE"))
      if (e.path().extension() == ".LST") fs::remove(e.path());
  }
}

}  // namespace
}  // namespace vd::test
