// The generic browser's edits between two real stations on one data
// directory: this test and the browse_station program edit the same
// records; a save made on a stale update counter is refused, the other
// one goes through the event log.
#include <gtest/gtest.h>

#include "framework/session/access.h"
#include "framework/data/hlog.h"
#include "framework/data/journal_gate.h"
#include "framework/data/netlib.h"
#include "tests/framework/data/catalog_fixture.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"
#include "tests/ui/kinds_fixture.h"
#include "ui/browse/browse.h"

namespace vd::test {
namespace {

// Calling a Station sends one command line to the browse_station program, which works on the same
// data directory, and returns that program's one-line answer.
class Station : public vdtest::CommandStation {
 public:
  Station() : CommandStation(BROWSE_STATION) {}
};

class BrowseStationsTest : public KindsTest {
 protected:
  // The database is built and begun here before the other station is told to begin on it; both
  // then open art, and the refusing journal policy is set only after all of this setup.
  void SetUp() override {
    no_mouse();
    saved_error_block_ = rt.error_block();
    EXPECT_TRUE(areas().close_all().ok());
    (void)areas().select(1);
    // Tables open shared, since both stations use art at the same time.
    areas().default_exclusive = false;
    reset_netlib_state();
    reset_start_state();
    reset_log_state();
    catalog_reset();
    rt.make_public("H_APPLCODE");
    rt.assign("H_APPLCODE", xb::Value("M"));
    batch(false);
    build_database(data_.dir(), journaled_records(data_.dir()));
    H_BEGIN(data_.dir());
    H_LOGSTATE(true);
    ASSERT_EQ(other_("begin " + data_.dir()), "OK");
    ASSERT_EQ(other_("use art"), "OK");
    ASSERT_TRUE(H_USEALIAS("art"));
    // The cell edit writes a shared table: only inside its update.
    gate::set_policy(gate::Policy::kRefuse);
  }
  // No change may have bypassed the journal gate. The rest undoes SetUp and the tests, including
  // the "R" access mode of the consultation test.
  void TearDown() override {
    EXPECT_TRUE(gate::unjournaled_changes().empty());
    gate::reset_policy();
    H_LOGCLOSE();
    EXPECT_TRUE(areas().close_all().ok());
    (void)areas().select(1);
    H_SETACCESMODE("W");
    set_program_end(nullptr);
    rt.settings() = xb::Settings{};
    rt.error_block() = saved_error_block_;
    reset_start_state();
    reset_log_state();
    reset_netlib_state();
    catalog_reset();
  }

  static dbf::WorkAreas& areas() { return dbf::WorkAreas::of(xb::Runtime::current()); }
  dbf::Table* art() { return areas().table(catalog_entry("art")); }
  // Moves art to recno, so it changes the current record. Text comes back trimmed of trailing
  // blanks and numbers as integers, e.g. an NB_UPD of 1 gives "1"; any other type gives "?".
  std::string field(uint32_t recno, const char* name) {
    xb::Value v;
    EXPECT_TRUE(art()->go_to(recno).ok());
    (void)art()->get(name, &v);
    if (v.is_number()) return std::to_string(static_cast<int>(v.n()));
    std::string s = v.is_string() ? v.str() : "?";
    return s.erase(s.find_last_not_of(' ') + 1);
  }
  bool screen_has(const std::string& text) {
    for (int r = 0; r < 25; ++r)
      if (row(r).find(text) != std::string::npos) return true;
    return false;
  }
  // Completed edit entries of the event log: "alias:counter" each.
  std::vector<std::string> logged_edits() {
    // HLOG is opened as its own table rather than through a work area. When it cannot be opened
    // the list is empty. Only rows whose SD01 starts with "E" and whose SD02 starts with ">"
    // count, e.g. alias "art  " with counter 1 gives "art:1".
    std::unique_ptr<dbf::Table> t;
    std::vector<std::string> out;
    if (!dbf::Table::open(data_.dir() + "HLOG", {false, true}, &t).ok()) return out;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      xb::Value op, phase, alias, counter;
      (void)t->get("SD01", &op), (void)t->get("SD02", &phase), (void)t->get("SC01", &alias),
          (void)t->get("SC04", &counter);
      if (op.is_string() && op.str().substr(0, 1) == "E" && phase.is_string() && phase.str().substr(0, 1) == ">") {
        std::string a = alias.is_string() ? alias.str() : "";
        out.push_back(a.erase(a.find_last_not_of(' ') + 1) + ":" +
                      (counter.is_number() ? std::to_string(static_cast<int>(counter.n())) : "?"));
      }
    }
    return out;
  }
  // DEN is marked "E" and takes the typed text; COD is shown beside it.
  static xb::Value name_column() {
    return xb::Value::array({xb::Value::array({xb::Value("COD"), xb::Value("Cod"), xb::Value("V")}),
                             xb::Value::array({xb::Value("DEN"), xb::Value("Denumire"), xb::Value("E")})});
  }

  TempDir data_;
  Station other_;
  xb::Value saved_error_block_;
};

// The then() steps run while our form is open. The other station's save raises NB_UPD from 0 to 1,
// so our form holds a stale counter and its save must fail.
TEST_F(BrowseStationsTest, SaveOnAStaleCounterIsRefusedHere) {
  ASSERT_TRUE(art()->go_to(2).ok());
  keys("Enter");
  then([&] {
    // Our form is open and holds no lock: the other station saves first.
    EXPECT_EQ(other_("edit 2 STATIE"), "OK STATIE 1");
    keys("Ctrl-Y \"LOCAL\" Enter");
  });
  then([&] {
    EXPECT_TRUE(screen_has("Modificari de alt utilizator. MODIFICARE ABANDONATA !"));
    keys("Esc");
  });
  then([&] {
    EXPECT_TRUE(screen_has("STATIE")) << "the browse shows the other station's data";
    keys("Esc");
  });
  EXPECT_TRUE(H_DBFBROWSE(1, 0, 20, name_column()));
  EXPECT_EQ(field(2, "DEN"), "STATIE");
  EXPECT_EQ(field(2, "NB_UPD"), "1");
  EXPECT_FALSE(art()->record_locked(2));
  EXPECT_TRUE(logged_edits().empty());  // the other station logs on its own
}

// The other station opens its form on record 3 and waits. Our save raises NB_UPD to 1, which
// leaves its form stale.
TEST_F(BrowseStationsTest, SaveHereMakesTheOtherStationsOpenFormStale) {
  EXPECT_EQ(other_("edit 3 STATIE wait"), "OK waiting");
  ASSERT_TRUE(art()->go_to(3).ok());
  keys("Enter Ctrl-Y \"LOCAL\" Enter Esc");
  EXPECT_TRUE(H_DBFBROWSE(1, 0, 20, name_column()));
  EXPECT_EQ(field(3, "DEN"), "LOCAL");
  EXPECT_EQ(field(3, "NB_UPD"), "1");
  EXPECT_EQ(logged_edits(), std::vector<std::string>{"art:1"});
  EXPECT_EQ(other_("resume"), "OK LOCAL 1");  // its save was refused
  EXPECT_EQ(field(3, "DEN"), "LOCAL");
  // A fresh form of the other station saves again and raises the counter.
  EXPECT_EQ(other_("edit 3 STATIE"), "OK STATIE 2");
}

// In access mode "R", Enter on a record shows the refusal, and NB_UPD stays 0.
TEST_F(BrowseStationsTest, ConsultationModeRefusesTheEdit) {
  H_SETACCESMODE("R");
  ASSERT_TRUE(art()->go_to(1).ok());
  keys("Enter");
  then([&] {
    EXPECT_TRUE(screen_has("ACCES INTERZIS"));
    keys("Esc Esc");
  });
  EXPECT_TRUE(H_DBFBROWSE(1, 0, 20, name_column()));
  EXPECT_EQ(field(1, "NB_UPD"), "0");
}

// Three failures: a column that is not an array, a column whose third slot is neither "V" nor "E",
// and work area 150 with no table open.
TEST_F(BrowseStationsTest, WrongColumnsOrNoTableFail) {
  keys("Esc");
  EXPECT_FALSE(H_DBFBROWSE(1, 0, 20, xb::Value::array({xb::Value("NOSUCH")})));
  keys("Esc");
  EXPECT_FALSE(H_DBFBROWSE(1, 0, 20, xb::Value::array({xb::Value::array({xb::Value("DEN"), xb::Value("D"), xb::Value("X")})})));
  (void)areas().select(150);
  keys("Esc");
  EXPECT_FALSE(H_DBFBROWSE(1, 0, 20, {}));
}

TEST_F(BrowseStationsTest, DoubleClickEditsTheLineClicked) {
  vt->set_mouse(true);
  H_MSTART();
  ASSERT_TRUE(art()->go_to(1).ok());
  keys("DoubleClick@6:3");  // the third data line: record 3
  then([&] { keys("Ctrl-Y \"CLIC\" Enter Esc"); });
  EXPECT_TRUE(H_DBFBROWSE(1, 0, 20, name_column()));
  EXPECT_EQ(field(3, "DEN"), "CLIC");
  EXPECT_EQ(field(3, "NB_UPD"), "1");
  // Record 1 was current when the browse opened; its untouched counter shows the double click, not
  // the current record, chose what was edited.
  EXPECT_EQ(field(1, "NB_UPD"), "0");
}

}  // namespace
}  // namespace vd::test
