// Two stations validating, at the same moment, two collections of the same
// invoice with VAT on collection.  The first stops inside its validation
// with the locks held, before it writes the invoice; the second is started
// then and waits for the locks; the first goes on.  The second reads the
// invoice only once the first has written it: nothing collected is lost
// and the second collection makes the rest of the VAT due.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "tests/payments/inc_valid_fixture.h"
#include "tests/support/station_pair.h"
#include "tests/support/source_dir.h"

namespace vd::incvalidtest {
namespace {

// The first collection's validation stops in its first section.
const char* const kHoldFirst =
    "#INCEPUT\r\n"
    "    #DACA ALLTRIM(XI_NRDOC) == 'C2A'\r\n"
    "        # STATION_HOLD()\r\n";

// The collections' type with the section that holds.
void hold_in_collections(const std::string& dir) {
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::open(dir + schema::tdoc().file, {true, false}, &t).ok());
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    Value code, descr;
    (void)t->get("COD", &code);
    if (code.str() != "CINC ") continue;
    (void)t->get("DESCR", &descr);
    std::string memo = descr.str();
    ASSERT_TRUE(H_PUTSUBMEMO(memo, "VALIDARE", kHoldFirst));
    ASSERT_TRUE(t->put("DESCR", Value(memo)).ok());
  }
  ASSERT_TRUE(t->close().ok());
}

TEST(IncValidStationsTest, TwoCollectionsOfOneInvoiceAtOnceLoseNothing) {
  char tmpl[] = "/tmp/incvalid-stations-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string root = tmpl, dir = root + "/data/";
  (void)dbf::WorkAreas::of(rt());
  ASSERT_TRUE(build_inc_database(dir));
  hold_in_collections(dir);

  vdtest::PairAnswers answers;
  ASSERT_NO_FATAL_FAILURE(vdtest::hold_then_wait(INC_VALID_STATION, dir, "validate C2A", "validate C2B", &answers));
  const std::string& first_answer = answers.first;
  const std::string& second_answer = answers.second;

  EXPECT_EQ(first_answer, "OK V  ");
  EXPECT_EQ(second_answer, "OK V  ");
  auto invoice = [&](const char* field) { return stored(dir + "FAC", "NRFAC", "000002", field); };
  auto cash = [&](const char* number, const char* field) {
    return stored(dir + "USER/INC", "NRDOC", number, field);
  };
  EXPECT_DOUBLE_EQ(num(invoice("VALPLA")), 1190);
  EXPECT_DOUBLE_EQ(num(invoice("TVAI")), 190);
  EXPECT_DOUBLE_EQ(num(cash("C2A", "TVAIP")), 95);
  EXPECT_DOUBLE_EQ(num(cash("C2B", "TVAIP")), 95);
  EXPECT_FALSE(std::filesystem::exists(dir + "JURNAL/JURMARFA.JUR"));
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

}  // namespace
}  // namespace vd::incvalidtest
