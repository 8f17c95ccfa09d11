// Two stations validating, at the same moment, two invoices that draw on
// the same stock lot.  The first stops inside its validation with the
// locks held, before it touches the lot; the second is started then and
// waits for the locks; the first goes on.  The lot never goes below zero
// and ends having issued exactly what the validated invoices took: the
// second reads the lot only once the first has written it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "tests/issues/fac/fac_valid_station_fixture.h"
#include "tests/support/scratch_db.h"
#include "tests/support/station_pair.h"
#include "tests/support/source_dir.h"

namespace vd::facvalidstation {
namespace {

// The first invoice's validation stops in its first section.
const char* const kHoldFirst =
    "    #DACA FAC_NRFAC == '000001'\r\n"
    "        # STATION_HOLD()\r\n";

struct Case {
  const char* name;
  double first, second;  // quantities taken from a lot of 10
  bool second_validated;
};

class FacValidStationsTest : public vdtest::ScratchRootTest {
 protected:
  FacValidStationsTest() : ScratchRootTest("/tmp/facvalid-stations-XXXXXX") {}
};

TEST_F(FacValidStationsTest, TwoStationsOnOneLotNeverTakeItBelowZeroNorLoseAQuantity) {
  const Case cases[] = {{"both fit the lot", 6, 4, true}, {"the second would take the lot below zero", 6, 5, false}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = root_ + "/data" + std::to_string(++n) + "/";
    ASSERT_TRUE(build_database(dir, {{"ALIM001", 10}}, script(kHoldFirst, "", ""),
                               {{"000001", {{"ALIM001", c.first}}}, {"000002", {{"ALIM001", c.second}}}}));
    vdtest::PairAnswers answers;
    ASSERT_NO_FATAL_FAILURE(
        vdtest::hold_then_wait(FAC_VALID_STATION, dir, "validate 000001 V F", "validate 000002 V F", &answers));
    const std::string& first_answer = answers.first;
    const std::string& second_answer = answers.second;

    EXPECT_EQ(first_answer.substr(0, 6), "OK V  ") << first_answer;
    EXPECT_EQ(state_of(dir, "000001"), "V  ");
    if (c.second_validated) {
      EXPECT_EQ(second_answer.substr(0, 6), "OK V  ") << second_answer;
      EXPECT_EQ(state_of(dir, "000002"), "V  ");
    } else {
      EXPECT_EQ(second_answer.rfind("OK    ", 0), 0u) << second_answer;
      EXPECT_NE(second_answer.find("Marfa:ALIM001"), std::string::npos) << second_answer;
      EXPECT_NE(second_answer.find("stoc negativ:"), std::string::npos) << second_answer;
      EXPECT_EQ(state_of(dir, "000002"), "   ");
      const Value line_counter = stored_field(dir + "FACR", {{"NRFAC", "000002"}}, "NB_UPD");
      EXPECT_TRUE(line_counter.is_number() && line_counter.n() == 0) << "its line was rewritten";
    }
    EXPECT_DOUBLE_EQ(issued_from(dir, "ALIM001"), c.first + (c.second_validated ? c.second : 0));
    EXPECT_FALSE(std::filesystem::exists(dir + "JURNAL/JURMARFA.JUR"));
  }
}

// An invoice validation inside its update and an invoice add on another
// station: the add waits for the validation's journal, then both finish,
// well within the seconds a refused lock takes.
TEST_F(FacValidStationsTest, AnInvoiceAddWaitsForAValidationAndBothFinish) {
  const std::string dir = root_ + "/data/";
  ASSERT_TRUE(build_database(dir, {{"ALIM001", 10}}, script(kHoldFirst, "", ""), {{"000001", {{"ALIM001", 6}}}}));
  vdtest::MeetingAnswers a;
  ASSERT_NO_FATAL_FAILURE(vdtest::hold_then_meet(FAC_VALID_STATION, FAC_STATION, {"begin " + dir, "validate 000001 V F"},
                                                 {"begin " + dir, "watch", "add 1 MVF STV"}, &a));
  EXPECT_EQ(a.first.substr(0, 6), "OK V  ") << a.first;
  EXPECT_EQ(a.second.rfind("OK ", 0), 0u) << a.second;
  EXPECT_TRUE(a.second_waited);
  EXPECT_FALSE(a.first_waited);
  EXPECT_LT(a.seconds, 6) << "a station waited for the other's retries to run out";
  EXPECT_EQ(state_of(dir, "000001"), "V  ");
  EXPECT_FALSE(std::filesystem::exists(dir + "JURNAL/JURMARFA.JUR"));
}

}  // namespace
}  // namespace vd::facvalidstation
