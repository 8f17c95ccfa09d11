// The VAT-on-collection rules of a final validation (types with "J" in
// their layout): the company's status must be known, the code is checked
// against the rules, an accepted code with a message only warns.
#include "goods/stock/tvai.h"
#include "reference/partners/tvai.h"
#include "tests/receipts/tran/tran_valid_fixture.h"
#include "tests/support/company_periods.h"

namespace vd::tranvalidtest {
namespace {

struct TvaiCase {
  const char* name;
  const char* optva;
  const char* mark;     // TVAIFURN
  const char* period;   // the company's letters for the receipt's month ("" none)
  const char* message;  // shown
  const char* stare;    // after
};

TEST_F(TranValidTest, VatOnCollectionCodesFollowTheCompanysStatus) {
  ASSERT_TRUE(vdinit::add_records(dir_, schema::tdoc(), {type_record("NIRJ ", type_descr("CJ", kDomestic))}).ok());
  const TvaiCase cases[] = {
      {"the company's status cannot be read", "1Iz", "N", "", "Perioada absenta", "   "},
      {"an accepted code with its message", "1Iz", "N", "N  ", "OpTva Iz (TVAISoc: N, TVAIPart: N)", "V  "},
  };
  for (const TvaiCase& c : cases) {
    SCOPED_TRACE(c.name);
    change_records_of("250001", {{"TIPDCM", Value("NIRJ ")}, {"OPTVA", Value(c.optva)}, {"TVAIFURN", Value(c.mark)}});
    ASSERT_TRUE(vdtest::set_company_month(dir_, 2025, 3, c.period).ok());  // 250001 entered 10.03.2025
    const std::vector<std::string> before = dump(dir_, schema::tran());
    reset_tvai_state();
    reset_stvaisoc_cache();
    start();
    const std::vector<std::string> lines = validate("250001", "V  ");
    stop();
    EXPECT_TRUE(shown(lines, c.message)) << testing::PrintToString(lines);
    EXPECT_EQ(field(dir_, schema::tran(), {{"NRTRAN", "250001"}}, "STARE").str(), c.stare);
    if (std::string(c.stare) != "V  ") {
      EXPECT_EQ(dump(dir_, schema::tran()), before);
    }
  }
}

}  // namespace
}  // namespace vd::tranvalidtest

namespace vd::tranvalidtest {
namespace {

bool any_line_has(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

// A person's receipt whose articles lack their product code for persons
// is pointed out once validated; a firm's is not.
TEST_F(TranValidTest, APersonsReceiptPointsOutArticlesWithoutTheirProductCode) {
  struct Case {
    const char* name;
    const char* kind;
    const char* partner;
    bool pointed;
  };
  const Case cases[] = {{"a person", "P", "P0002", true}, {"a firm", "F", "1001", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    change_records_of("250001", {{"TIPFURN", Value(c.kind)}, {"FURNIZOR", Value(c.partner)}});
    start();
    const std::vector<std::string> lines = validate("250001", "V  ");
    stop();
    EXPECT_EQ(any_line_has(lines, "Partener persoana fizica (PF)"), c.pointed) << testing::PrintToString(lines);
    EXPECT_EQ(any_line_has(lines, "Articole cu Cod prod.neplat.TVA necompletate:"), c.pointed);
    EXPECT_EQ(any_line_has(lines, " TV19"), c.pointed);
    change_records_of("250001", {{"STARE", Value("   ")}, {"NB_UPD", Value::num(4)}});
  }
}

}  // namespace
}  // namespace vd::tranvalidtest
