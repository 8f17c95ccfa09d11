// The journal row's record window shows the VAT operation code as it is
// stored: the codes differ by case alone ("1As" and "1AS" are two codes).
#include "tests/vdremt/jurlegal/jurlegal_fixture.h"

namespace vdtest {
namespace {

TEST_F(LegalJournalTest, TheRowFormShowsTheOperationCodeInItsOwnCase) {
  add_lines({{.number = "000601", .op = "1Aa"}, {.number = "000602", .op = "1As"}, {.number = "000603", .op = "2Aa"}});
  open_journal();
  dbf::Table* t = journal();
  ASSERT_NE(t, nullptr);
  for (const char* op : {"1Aa", "1As", "2Aa"}) {
    SCOPED_TRACE(op);
    ASSERT_TRUE(t->go_top().ok());
    for (Value v; !t->eof() && t->get("ST2E", &v).ok() && xb::text::trim(v.str()) != op;) ASSERT_TRUE(t->skip(1).ok());
    ASSERT_FALSE(t->eof());
    then_afresh({"Esc"});
    (void)rt().eval("SAL_VIEW('01')");
    const size_t at = seen_.find("Operatie TVA");
    ASSERT_NE(at, std::string::npos) << seen_;
    const std::string line = seen_.substr(at, seen_.find('\n', at) - at);
    EXPECT_NE(line.find(op), std::string::npos) << line;
    EXPECT_EQ(line.find(xb::text::upper_ascii(op)), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace vdtest
