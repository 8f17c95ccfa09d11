// Two stations validating, at the same moment, two collections of the same
// invoice with VAT on collection.  The first stops inside its validation
// with the locks held, before it writes the invoice; the second is started
// then and waits for the locks; the first goes on.  The second reads the
// invoice only once the first has written it: nothing collected is lost
// and the second collection makes the rest of the VAT due.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "tests/payments/inc_valid_fixture.h"
#include "tests/support/scratch_db.h"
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

// A cash add on one station and a cash validation on another, the
// validation stopped at a point where it holds what it holds: at its date
// warning, as a clerk reading it (the warning once held the invoice's and
// the cash table's locks while the add, holding the journal, waited for
// them and the validation then waited for the journal), and inside its
// update.  Every update takes the journal before the locks, so one waits
// for the other at most as long as the other runs: both finish, each
// document stored once, well within the seconds a refused lock takes.
TEST(IncValidStationsTest, ACashAddAndACashValidationAtOnceBothFinish) {
  struct Case {
    const char* name;
    const char* validate;  // the first station's command
    const char* number;    // the document it validates
    bool add_waits;        // the add meets the validation's journal
    const char* told;      // what the validation says
  } cases[] = {
      // The warning waits until the validation has let go of everything.
      {"a clerk reading the date warning", "validate EARLY hold Data incasare", "EARLY", false,
       "Data incasare (03/03/2026) < Data factura (05/03/2026)"},
      {"the validation's scripts running", "validate C2A", "C2A", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vdtest::Scratch scratch("/tmp/incvalid-order-XXXXXX");
    ASSERT_TRUE(scratch.ok());
    const std::string& dir = scratch.dir;
    (void)dbf::WorkAreas::of(rt());
    ASSERT_TRUE(build_inc_database(dir));
    hold_in_collections(dir);
    // Collected before the invoice was issued: the validation warns.
    ASSERT_TRUE(vdinit::add_records(dir + "USER/", schema::inc(),
                                    {cash_record({"MIC", "260002", march(3), "I", "CINC ", "EARLY", "000001", "", 0,
                                                  100, 0})})
                    .ok());
    ASSERT_TRUE(vdinit::add_records(dir, schema::tdoc(), {type_record("CNRI ", type_descr("I+"))}).ok());

    vdtest::MeetingAnswers a;
    ASSERT_NO_FATAL_FAILURE(vdtest::hold_then_meet(INC_VALID_STATION, INC_STATION, {"begin " + dir, c.validate},
                                                   {"begin " + dir, "watch", "add 1 MIC 260002 CNRI"}, &a));
    EXPECT_EQ(a.first.rfind("OK V", 0), 0u) << a.first;
    EXPECT_EQ(a.second.rfind("OK ", 0), 0u) << a.second;
    EXPECT_LT(a.seconds, 6) << "a station waited for the other's retries to run out";
    EXPECT_EQ(a.second_waited, c.add_waits);
    EXPECT_FALSE(a.first_waited);
    EXPECT_NE(a.first.find(c.told), std::string::npos) << a.first;
    EXPECT_EQ(stored(dir + "USER/INC", "NRDOC", c.number, "STARE").str(), "V  ");
    EXPECT_EQ(incvalidtest::stored(dir + "USER/INC", "NRDOC", xb::text::trim(a.second.substr(3)), "TIPDOC").str(),
              "CNRI ");
    EXPECT_FALSE(std::filesystem::exists(dir + "JURNAL/JURMARFA.JUR"));
  }
}

}  // namespace
}  // namespace vd::incvalidtest
