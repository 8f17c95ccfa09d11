// Countries and localities beyond the common table shape: the current time
// at an offset, the locality form following its country, the complete
// listings and the locality picker's optional columns.
#include <gtest/gtest.h>

#include <ctime>

#include "framework/commands/htools_dates.h"
#include "framework/data/journal_gate.h"
#include "framework/session/xparam.h"
#include "framework/data/submemo.h"
#include "reference/pattern/geo.h"
#include "tests/reference/console_db_fixture.h"

namespace vd::reftest {
namespace {

using V = xb::Value;

// g_now is the instant that fake_now returns once set_clock(fake_now) routes the code's clock
// through it.
std::chrono::system_clock::time_point g_now;
std::chrono::system_clock::time_point fake_now() { return g_now; }

// Builds a local time on one fixed day through mktime. tm_isdst = -1 lets mktime decide daylight
// saving, so reading it back in local time gives h:mi.
std::chrono::system_clock::time_point local_time(int h, int mi) {
  std::tm tm{};
  tm.tm_year = 2026 - 1900, tm.tm_mon = 2, tm.tm_mday = 5;
  tm.tm_hour = h, tm.tm_min = mi, tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

// Installs the fake clock for each test and removes it afterwards, so the tests that follow get
// the real clock again.
class CurrentTime : public ::testing::Test {
 protected:
  void SetUp() override { set_clock(fake_now); }
  void TearDown() override { set_clock(nullptr); }
};

TEST_F(CurrentTime, TheHourIsShiftedIntoTheDayWithABlankBeforeOneDigit) {
  struct Case {
    int hour, minute, offset;
    const char* shown;
  };
  // Hours wrap around the day. 1:15 at -3 gives 22:15, 22:05 at +3 gives 1:05, and 0:59 at -23
  // gives 1:59. A one-digit hour takes a leading blank, as in " 1:15".
  const Case cases[] = {
      {1, 15, -3, "22:15"}, {1, 15, 0, " 1:15"},  {22, 5, 3, " 1:05"},
      {12, 0, 23, "11:00"}, {0, 59, -23, " 1:59"}, {9, 30, 1, "10:30"},
  };
  for (const Case& c : cases) {
    g_now = local_time(c.hour, c.minute);
    EXPECT_EQ(ref::geo::ORACUR(c.offset), c.shown) << c.hour << ":" << c.minute << " " << c.offset;
  }
}

// Romania and France (one hour behind), the county of Cluj, parameters.
dbf::Status build_geo(const std::string& dir, const std::string& parameters) {
  // Each step runs only while the status is ok, so the first failure is what gets returned.
  dbf::Status s = build_db(dir);
  if (s.ok())
    s = append(dir, schema::tari(), {{{"COD", V("RO ")}, {"DENUM", V("Romania")}, {"PREFIX", V("40")}},
                                     {{"COD", V("FR ")}, {"DENUM", V("Franta")}, {"PREFIX", V("33")},
                                      {"DECORA", V::num(-1)}}});
  if (s.ok())
    s = append(dir, schema::loc(), {{{"DENUM", V("Nantes")}, {"TARA", V("FR ")}, {"DECORA", V::num(-1)}}});
  if (s.ok()) s = append(dir, schema::jud(), {{{"COD", V("CJ")}, {"DENUM", V("Cluj")}, {"RES", V("Cluj")}}});
  // Parameters are stored only when given: they are packed into the kParamSubmemo sub-memo of a
  // single stat row's DESCR.
  if (s.ok() && !parameters.empty()) {
    std::string memo;
    H_PUTSUBMEMO(memo, kParamSubmemo, parameters);
    s = append(dir, schema::stat(), {{{"DESCR", V(memo)}}});
  }
  return s;
}

class GeoForms : public ConsoleDbTest {
 protected:
  // Opens the program on a fresh temporary folder built by build_geo. Inside
  // ASSERT_NO_FATAL_FAILURE, a failed open stops the calling test.
  void start(const std::string& parameters = "") {
    ASSERT_NO_FATAL_FAILURE(open_program("/tmp/vdgeo-XXXXXX", [parameters](const std::string& d) {
      return build_geo(d, parameters);
    }));
  }
  void TearDown() override { close_program(); }
  // seen_ holds the text of the screens shown since it was last cleared.
  bool saw(const std::string& text) const { return seen_.find(text) != std::string::npos; }
};

// A new locality: its country brings the offset, a county only in Romania.
TEST_F(GeoForms, TheCountryOfANewLocalityBringsItsOffset) {
  ASSERT_NO_FATAL_FAILURE(start());
  struct Case {
    const char* name;
    const char* typed;  // after the name: country and what follows
    double offset;
    const char* county;
  };
  // Paris takes France's -1 offset and keeps a blank county. Turda stays in the default country
  // with offset 0 and accepts county CJ. Lyon chooses France and then types 2 over the offset it
  // brought.
  const Case cases[] = {
      {"Paris", "Ctrl-Y \"FR\" Enter", -1, "  "},
      {"Turda", "Enter \"CJ\" Enter", 0, "CJ"},
      {"Lyon", "Ctrl-Y \"FR\" Enter Enter Enter Ctrl-Y \"2\" Enter", 2, "  "},
  };
  for (const Case& c : cases) {
    // Each case starts with no screens and no idle count carried over from the case before.
    seen_.clear();
    idles_ = 0;
    keys(std::string("\"") + c.name + "\" Enter " + c.typed + " Ctrl-W");
    then({"\"D\" Enter"}, 10);
    EXPECT_TRUE(rt().eval("OP_LOC(\"A\")").logical());
    // Reads the saved row from the file on disk by its name, so the checks see what was written
    // and not the form.
    const V offset = stored(dir_, schema::loc(), c.name, "DECORA");
    ASSERT_TRUE(offset.is_number()) << c.name << "\n" << seen_;
    EXPECT_EQ(offset.n(), c.offset) << c.name << "\n" << seen_;
    EXPECT_EQ(stored(dir_, schema::loc(), c.name, "JUD").str(), c.county) << c.name;
  }
}

TEST_F(GeoForms, AnUnknownCountryOrCountyIsRefused) {
  ASSERT_NO_FATAL_FAILURE(start());
  struct Case {
    const char* typed;
    const char* message;
  };
  // Country XX and county ZZ have no rows. Esc and then "N" leave the form, and Dej must not be
  // stored.
  const Case cases[] = {{"Ctrl-Y \"XX\" Enter", "Tara INEXISTENTA !"},
                        {"Enter \"ZZ\" Enter", "Judet INEXISTENT !"}};
  for (const Case& c : cases) {
    seen_.clear();
    idles_ = 0;
    keys(std::string("\"Dej\" Enter ") + c.typed + " Ctrl-W");
    then({"Esc", "\"N\" Enter"}, 10);
    EXPECT_TRUE(rt().eval("OP_LOC(\"A\")").logical());
    EXPECT_TRUE(saw(c.message)) << c.message << "\n" << seen_;
    EXPECT_TRUE(stored(dir_, schema::loc(), "Dej", "DENUM").is_nil());
  }
}

// The forms show the time at the offset and the names beside the codes.
TEST_F(GeoForms, TheViewsShowTheCurrentTimeAndTheCountrysName) {
  ASSERT_NO_FATAL_FAILURE(start());
  set_clock(fake_now);
  // At 1:15 local time, Nantes and France both carry offset -1, so each view shows " 0:15" with
  // its leading blank. ORACUR(-2) wraps back to 23:15.
  g_now = local_time(1, 15);
  then({"Esc"}, 5);
  ASSERT_TRUE(H_USEALIAS("loc"));
  // Positions the locality table on Nantes, which OP_LOC("V") then shows.
  ASSERT_TRUE(areas().table()->seek(V("Nantes"), false).ok());
  EXPECT_TRUE(rt().eval("OP_LOC(\"V\")").logical());
  EXPECT_TRUE(saw("--> Franta")) << seen_;
  EXPECT_TRUE(saw("Ora curenta:  0:15")) << seen_;
  seen_.clear();
  idles_ = 0;
  then({"Esc"}, 5);
  ASSERT_TRUE(H_USEALIAS("tari"));
  ASSERT_TRUE(areas().table()->seek(V("FR "), false).ok());
  EXPECT_TRUE(rt().eval("OP_TARI(\"V\")").logical());
  EXPECT_TRUE(saw("Ora curenta:  0:15")) << seen_;
  EXPECT_EQ(rt().eval("ORACUR(-2)").str(), "23:15");
  set_clock(nullptr);
}

// The parameter is read at each call: the cases change it in turn.
TEST_F(GeoForms, TheLocalityPickerShowsTheCountyUnlessTheParameterLeavesItOut) {
  // start is given a parameter section so that stat holds a row, which each case rewrites in place
  // through go_top.
  ASSERT_NO_FATAL_FAILURE(start("[LOCALITATI]\n"));
  struct Case {
    const char* parameters;
    bool county;
  };
  // The county column shows when HLP_COL is absent or names "Judet", and it is left out when
  // HLP_COL names only "Cod postal".
  const Case cases[] = {{"[LOCALITATI]\n", true}, {"[LOCALITATI]\nHLP_COL = {\"Judet\"}\n", true},
                        {"[LOCALITATI]\nHLP_COL = {\"Cod postal\"}\n", false}};
  for (const Case& c : cases) {
    std::string memo;
    H_PUTSUBMEMO(memo, kParamSubmemo, c.parameters);
    {
      // These writes happen outside the journal while the seeding scope lasts; the table is closed
      // before the scope ends.
      vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
      std::unique_ptr<dbf::Table> t;
      ASSERT_TRUE(dbf::Table::open(dir_ + schema::stat().file, {true, false}, &t).ok());
      // The && chain stops at the first step that fails, and the assertion reports that.
      ASSERT_TRUE(t->go_top().ok() && t->put("DESCR", V(memo)).ok() && t->close().ok());
    }
    seen_.clear();
    idles_ = 0;
    then({"Esc"}, 5);
    // The picker is left with Esc, so HLP_LOC gives false; only the screens it drew are checked.
    EXPECT_FALSE(rt().eval("HLP_LOC(5, 10, 20, .F.)").logical());
    EXPECT_TRUE(saw("Localitate")) << seen_;
    EXPECT_EQ(saw("Judet"), c.county) << c.parameters << "\n" << seen_;
  }
}

}  // namespace
}  // namespace vd::reftest
