// One lock order for every update: the journal first, then the tables'
// locks.  A station that holds a lock of a shared table when it asks for
// the journal gives it up after its wait, named, without the " Reluare "
// question; inside an update a lock let go stays held until the update
// has ended or rolled back.  The other station is a real process on the
// same database.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "framework/data/update.h"
#include "framework/functions.h"
#include "framework/session/prompts.h"
#include "platform/console/console.h"
#include "platform/console/virtual_backend.h"
#include "platform/dbf/functions.h"
#include "platform/dbf/workareas.h"
#include "tests/dbf/testdir.h"
#include "tests/framework/data/journal_fixture.h"
#include "tests/framework/test_support.h"

namespace vd {
namespace {

using xb::Value;

class LockOrderTest : public ::testing::Test {
 public:
  LockOrderTest() {
    register_framework_functions(rt.registry());
    dbf::register_table_functions(rt.registry());
    con::set_console(std::make_unique<con::Console>(std::make_unique<con::VirtualBackend>()));
    if (const char* st = std::getenv("STATION")) station_ = st;
  }
  void SetUp() override {
    ASSERT_TRUE(test::create_journal_db(dir_ + "/"));
    test::catalogue_journal_db(dir_ + "/");
    rt.make_public("ApelBat");
    rt.assign("ApelBat", Value(false));  // at the screen: a question would be asked
    saved_ = installed_prompts();
    Prompts p = saved_;
    p.message = [this](int level, const std::string& text, std::optional<double>) {
      if (level == 2) errors_.push_back(text);
      return std::string(" ");
    };
    p.option_box = [this](const std::string&, const std::vector<std::string>&, const std::vector<std::string>& buttons,
                          int, const std::string&) {
      for (const std::string& b : buttons) questions_.push_back(b);
      return 2;  // Abandon
    };
    install_prompts(p);
  }
  ~LockOrderTest() override {
    install_prompts(saved_);
    test::reset_program();
    rt.assign("ApelBat", Value(false));
    con::set_console(nullptr);
    if (station_) ::setenv("STATION", station_->c_str(), 1);
    else ::unsetenv("STATION");
  }

  static dbf::WorkAreas& areas() { return dbf::WorkAreas::of(xb::Runtime::current()); }
  dbf::Table& stoc() { return *areas().table(areas().area_of("stoc")); }
  Value call(std::string_view fn, std::vector<Value> args = {}) { return rt.call(fn, std::span<Value>(args)); }
  // stoc open and selected, on record n.
  void on_stoc_record(uint32_t n) {
    ASSERT_TRUE(H_USEALIAS("stoc"));
    ASSERT_TRUE(areas().select(areas().area_of("stoc")).ok());
    ASSERT_TRUE(stoc().go_to(n).ok());
  }
  // What another station gets at one try for the lock of stoc's record n:
  // "READY" (it got it) or "REFUSED".
  std::string other_station_locks(uint32_t n) {
    test::StationProcess other({"lock", dir_ + "/", "stoc", std::to_string(n)});
    std::string said = other.wait_line();
    other.say("go");
    other.finish();
    return said;
  }
  double qty(uint32_t n) {
    Value v;
    return stoc().go_to(n).ok() && stoc().get("QTY", &v).ok() ? v.n() : -1;
  }

  xb::Runtime& rt = xb::Runtime::current();
  dbf::TestDir tmp_;
  std::string dir_ = tmp_.dir();
  std::vector<std::string> errors_, questions_;
  Prompts saved_;
  std::optional<std::string> station_;
};

// Station A locks a record from a script, then asks for an update; station
// B is inside the journal and asks for that record.  A gives the journal
// up after its wait, saying so by name and asking nothing; once its lock
// goes, B's wait ends and B's update finishes.  Both answer.
TEST_F(LockOrderTest, AStationHoldingARecordGivesWayToTheStationInTheJournalThatWaitsForIt) {
  test::StationProcess inside({"enter-then-lock", dir_ + "/", "stoc", "2"});
  ASSERT_EQ(inside.wait_line(), "READY");
  on_stoc_record(2);
  ASSERT_EQ(test::show(call("RLOCK")), ".T.");
  inside.say("go");
  ASSERT_EQ(inside.wait_line(), "WAITING");
  {
    Update update("ADAUGARE");
    EXPECT_FALSE(update.ok());
  }
  EXPECT_EQ(errors_, std::vector<std::string>{"Tranzactie JURMARFA ocupata de alt utilizator ! ADAUGARE ABANDONATA"});
  EXPECT_EQ(questions_, std::vector<std::string>{}) << "no \" Reluare \" for a station that holds a lock";
  EXPECT_TRUE(begin_gave_way());
  // Begun by its name from a script, the begin names the refusal itself.
  errors_.clear();
  EXPECT_TRUE(call("H_BEGTRANSACTION", {Value("JURMARFA")}).is_nil());
  EXPECT_EQ(errors_, std::vector<std::string>{"Tranzactie JURMARFA ocupata de alt utilizator ! Operatie ABANDONATA"});
  EXPECT_EQ(questions_, std::vector<std::string>{});
  call("DBUNLOCK");
  EXPECT_EQ(inside.wait_line(), "LOCKED");
  const int status = inside.finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // The journal is free again: the next update begins.
  Update again("ADAUGARE");
  EXPECT_TRUE(again.ok());
}

// The question stays where nothing can wait on this station: no lock held,
// or only a lock of a table of the station's own (no catalogue entry).
TEST_F(LockOrderTest, AStationHoldingNoSharedLockIsStillAskedWhetherToWaitAgain) {
  std::unique_ptr<dbf::Table> own;
  ASSERT_TRUE(dbf::Table::create(dir_ + "/OWN", test::mis_fields()).ok());
  for (const bool own_lock : {false, true}) {
    SCOPED_TRACE(own_lock ? "a table of its own locked" : "nothing locked");
    questions_.clear();
    errors_.clear();
    test::StationProcess holder({"hold", dir_ + "/"});
    ASSERT_EQ(holder.wait_line(), "READY");
    if (own_lock) {
      const int area = areas().first_free(dbf::WorkAreas::kFirstAdHoc);
      ASSERT_TRUE(areas().use(area, dir_ + "/OWN", "OWN", {}).ok());
      ASSERT_TRUE(areas().table(area)->lock_table().ok());
    }
    {
      Update update("ADAUGARE");
      EXPECT_FALSE(update.ok());
    }
    EXPECT_EQ(questions_, (std::vector<std::string>{" Reluare ", " Abandon "}));
    EXPECT_EQ(errors_, std::vector<std::string>{});
    EXPECT_FALSE(begin_gave_way());
    holder.say("go");
    holder.finish();
    if (own_lock) {
      ASSERT_TRUE(areas().close(areas().area_of("OWN")).ok());
    }
  }
}

// Inside an update every way of letting a lock of a shared table go leaves
// it held until the update has ended or rolled back: another station
// cannot take the record meanwhile, and takes it once the journal is gone.
// A lock asked for again after it was let go is the road's again, and stays.
TEST_F(LockOrderTest, ALockLetGoInsideAnUpdateGoesWithTheUpdate) {
  struct Case {
    const char* name;
    bool table_lock;
    void (*let_go)(LockOrderTest&);
    bool done;
    bool asked_again;
  };
  const Case cases[] = {
      {"H_UNLOCK of a record, ended", false, [](LockOrderTest&) { H_UNLOCK(); }, true, false},
      {"H_UNLOCK of a record, rolled back", false, [](LockOrderTest&) { H_UNLOCK(); }, false, false},
      {"DBUNLOCK of the table lock, ended", true, [](LockOrderTest& t) { t.call("DBUNLOCK"); }, true, false},
      {"DBUNLOCK of the table lock, rolled back", true, [](LockOrderTest& t) { t.call("DBUNLOCK"); }, false, false},
      {"RLOCK of another record, ended", false,
       [](LockOrderTest& t) {
         ASSERT_TRUE(t.stoc().go_to(3).ok());
         ASSERT_EQ(test::show(t.call("RLOCK")), ".T.");
       },
       true, false},
      {"let go, then asked for again", false,
       [](LockOrderTest&) {
         H_UNLOCK();
         ASSERT_TRUE(H_RECLOCK());
       },
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    on_stoc_record(2);
    const double before = qty(2);
    {
      Update update("ADAUGARE");
      ASSERT_TRUE(update.ok());
      ASSERT_TRUE(stoc().go_to(2).ok());
      ASSERT_TRUE(c.table_lock ? H_FILLOCK() : H_RECLOCK());
      ASSERT_TRUE(stoc().put("QTY", Value::num(before + 1, 3)).ok());
      c.let_go(*this);
      EXPECT_EQ(other_station_locks(2), "REFUSED") << "let go before the update ends";
      ASSERT_TRUE(areas().select(areas().area_of("stoc")).ok());
      update.finish(c.done);
    }
    EXPECT_EQ(other_station_locks(2), c.asked_again ? "REFUSED" : "READY");
    EXPECT_EQ(qty(2), c.done ? before + 1 : before);
    ASSERT_TRUE(areas().select(areas().area_of("stoc")).ok());
    H_UNLOCK();  // outside an update: at once
    EXPECT_EQ(other_station_locks(2), "READY");
    EXPECT_EQ(other_station_locks(3), "READY");
  }
}

}  // namespace
}  // namespace vd
