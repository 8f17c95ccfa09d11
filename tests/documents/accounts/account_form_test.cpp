// The chart form on the virtual console: an account edited and read back,
// units kept, emptied or refused, a new account copied beside its sibling,
// viewing page by account, and a save refused after another change.
#include "documents/accounts/account_edit.h"
#include "framework/data/journal_gate.h"
#include "tests/documents/accounts/account_fixture.h"
#include "tests/documents/accounts/account_ui_fixture.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"

namespace vd::test {
namespace {

using xb::Value;

class AccountForm : public AccountUi {
 protected:
  void SetUp() override {
    AccountUi::SetUp();
    add_table(schema::apl());
    {
      vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
      dbf::Table* a = open("apl");
      ASSERT_TRUE(a->append_blank().ok() && a->put("CODE", Value("M")).ok() && a->commit().ok());
      H_CLOSEALIAS("apl");
      dbf::Table* t = open("cont");
      struct Unit {
        const char* account;
        const char* unit;
        double price;
      } units[] = {{"371", "BUC", 10}, {"371", "KG", 2.5}, {"5121", "L", 1}, {"5121", "M", 1}, {"5121", "T", 1}};
      for (const Unit& u : units) {
        ASSERT_TRUE(t->append_blank().ok());
        ASSERT_TRUE(t->put("CONT", Value(u.account)).ok() && t->put("UM", Value(u.unit)).ok());
        ASSERT_TRUE(t->put("PU", Value::num(u.price, 4)).ok() && t->commit().ok());
      }
      H_CLOSEALIAS("cont");
      dbf::Table* b = open("cbal");
      ASSERT_TRUE(b->append_blank().ok() && b->put("CONT", Value("371")).ok() && b->put("UM", Value("KG")).ok());
      ASSERT_TRUE(b->commit().ok());
    }
    H_CLOSEALIAS("cbal");
    ASSERT_TRUE(VPLAXVER("O"));
  }

  // Runs CONT_EDIT on an account with the screen text of each step seen.
  void run(const char* account, const std::string& call) {
    dbf::Table* t = open("cont");
    ASSERT_TRUE(t->set_order(1).ok());
    ASSERT_TRUE(t->seek(Value(std::string(account)), false).ok() && t->found()) << account;
    rt.eval(call);
    H_CLOSEALIAS("cont");
  }
  // Keys for the form, then a look at the screen, then more keys.
  void step(const std::string& script, std::string* seen = nullptr) {
    then([this, script, seen] {
      if (seen) *seen += screen_text();
      keys(script);
    });
  }
  ChartRead read(const char* account) {
    ChartRead r;
    (void)open("cont");
    EXPECT_TRUE(cont_read(account, r)) << account;
    H_CLOSEALIAS("cont");
    return r;
  }
};

TEST_F(AccountForm, AnEditIsSavedWithItsUnitsAndReadBack) {
  // Um1, Um2 kept; a new title and function; saved.
  keys("Enter Enter Ctrl-Y \"Marfuri in magazin\" Enter \"P\" Enter Ctrl-W");
  step("\"D\" Enter");
  run("371", "CONT_EDIT('E')");
  ChartRead r = read("371");
  EXPECT_EQ(r.values.title, "Marfuri in magazin");
  EXPECT_EQ(r.values.function, "P");
  EXPECT_EQ(r.values.units[0], "BUC");
  EXPECT_EQ(r.values.units[1], "KG");
  EXPECT_DOUBLE_EQ(r.values.prices[0], 10);
  EXPECT_DOUBLE_EQ(r.values.prices[1], 2.5);
  ASSERT_EQ(r.stamps.size(), 3u);
  for (const ChartStamp& s : r.stamps) EXPECT_EQ(s.nb_upd, 1) << s.unit;
  // The unit records carry the account's title too.
  (void)open("cont");
  std::string title;
  EXPECT_TRUE(VF_CONT("371        KG ", &title));
  EXPECT_EQ(acct_trim(title), "Marfuri in magazin");
  H_CLOSEALIAS("cont");
}

TEST_F(AccountForm, AUnitIsKeptOrEmptiedAndOneInTheBalanceStays) {
  // BUC emptied (its price goes with it), a new third unit refused in
  // place of KG, KG emptied refused by the balance.
  std::string seen;
  keys("Ctrl-Y Enter \"T\" Enter");
  step("Ctrl-Y Enter", &seen);
  step("Esc", &seen);
  run("371", "CONT_EDIT('E')");
  EXPECT_NE(seen.find("Introduceti KG sau '   '"), std::string::npos) << seen;
  EXPECT_NE(seen.find("Cont: 371 KG existent in Balanta generala. STERGERE ABANDONATA !"), std::string::npos) << seen;
  EXPECT_EQ(read("371").values.units[0], "BUC");  // abandoned: nothing saved
  // BUC emptied and saved: its record goes, KG stays with its price.
  keys("Ctrl-Y Enter Ctrl-W");
  step("\"D\" Enter");
  run("371", "CONT_EDIT('E')");
  ChartRead r = read("371");
  EXPECT_EQ(r.values.unit_records, 1);
  EXPECT_EQ(r.values.units[0], "KG");
  EXPECT_DOUBLE_EQ(r.values.prices[0], 2.5);
  // A unit added where none was is appended with a counter of 0.
  keys("Enter \"KG\" Enter");
  step("Ctrl-Y \"BUC\" Enter Ctrl-W", &seen);
  step("\"D\" Enter");
  run("371", "CONT_EDIT('E')");
  EXPECT_NE(seen.find("Cont EXISTENT"), std::string::npos) << seen;
  r = read("371");
  EXPECT_EQ(r.values.unit_records, 2);
  EXPECT_EQ(r.values.units[0], "BUC");
  ASSERT_EQ(r.stamps.size(), 3u);
  EXPECT_EQ(r.stamps[1].unit, "BUC");
  EXPECT_EQ(r.stamps[1].nb_upd, 0);
  EXPECT_EQ(r.stamps[2].nb_upd, 2);
}

TEST_F(AccountForm, ACopyBesideASiblingTakesItsFunction) {
  // From the picker, Alt C on 4112 (function B): 4111 saved as a copy.
  keys("F1 Down");
  then([&] { keys("Alt-C"); });
  step("Ctrl-Y \"4111\" Enter Ctrl-W");
  step("\"D\" Enter");
  step("Esc Enter Enter");
  EXPECT_TRUE(read_field("411        ", ".F.").logical());
  ChartRead r = read("4111");
  EXPECT_EQ(r.values.function, "B");
  EXPECT_EQ(r.values.title, "Cont 4112");
  // 4131: its parent 413 has no other child.
  std::string seen;
  keys("Ctrl-Y \"4131\" Enter");
  step("Esc", &seen);
  run("413", "CONT_EDIT('A')");
  EXPECT_NE(seen.find("Contul 413 trebuie sa aiba cel putin un descendent !"), std::string::npos) << seen;
  EXPECT_FALSE(chart_has("4131"));
}

TEST_F(AccountForm, MoreThanTwoUnitsRefuseTheEditAndShowInTheView) {
  std::string seen;
  step("Esc", &seen);
  run("5121", "CONT_EDIT('E')");
  EXPECT_NE(seen.find("Cont: 5121 numarul unitatilor de masura asociate > 2"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("MODIFICARE CONT"), std::string::npos) << seen;
  seen.clear();
  step("Esc", &seen);
  run("5121", "CONT_EDIT('V')");
  EXPECT_NE(seen.find("VIZUALIZARE CONT"), std::string::npos) << seen;
  EXPECT_NE(seen.find("Numarul unitatilor de masura asociate > 2"), std::string::npos) << seen;
}

TEST_F(AccountForm, TheViewPagesByAccountOverTheUnitRecords) {
  std::vector<std::string> shown;
  auto page = [&](const char* next) {
    then([&, next] {
      const std::string s = screen_text();
      const size_t at = s.find("Simbol cont: ");
      shown.push_back(at == std::string::npos ? "" : acct_trim(s.substr(at + 13, 11)));
      keys(next);
    });
  };
  page("PgDn");
  page("PgDn");
  page("PgUp");
  page("Esc");
  run("371", "CONT_EDIT('V')");
  EXPECT_EQ(shown, (std::vector<std::string>{"371", "411", "4112", "411"}));
}

TEST_F(AccountForm, ASaveAfterAnotherChangeIsRefused) {
  // While the form is open the account's record is saved by someone else.
  std::string seen;
  keys("Enter Enter Ctrl-Y \"Titlul meu\" Enter Ctrl-W");
  then([&] {
    vd::gate::Unjournaled seeding("another station's change, made straight in the files");
    dbf::Table* t = work_areas().table(catalog_entry("cont"));
    ASSERT_NE(t, nullptr);
    const uint32_t at = t->recno();
    ASSERT_TRUE(t->go_to(at).ok() && t->lock_record().ok());
    ASSERT_TRUE(t->put("NB_UPD", Value::num(7)).ok() && t->put("TITLU", Value("Titlul altuia")).ok());
    ASSERT_TRUE(t->commit().ok() && t->unlock().ok());
    keys("\"D\" Enter");
  });
  step("Esc", &seen);
  run("371", "CONT_EDIT('E')");
  EXPECT_NE(seen.find("Modificari de alt utilizator. MODIFICARE ABANDONATA !"), std::string::npos) << seen;
  EXPECT_EQ(read("371").values.title, "Titlul altuia");
}

#ifdef ACCOUNT_STATION
TEST_F(AccountForm, AnotherStationsSaveMeanwhileRefusesThisOne) {
  // Another program saves the account while this one's form is open; this
  // one's save is refused and the other's title stays.
  vdtest::CommandStation other(ACCOUNT_STATION);
  ASSERT_EQ(other("begin " + dir_.path()), "OK");
  std::string seen, answer;
  keys("Enter Enter Ctrl-Y \"Titlul meu\" Enter Ctrl-W");
  then([&] {
    answer = other("title 371 Titlul altuia");
    keys("\"D\" Enter");
  });
  step("Esc", &seen);
  run("371", "CONT_EDIT('E')");
  EXPECT_EQ(answer, "OK");
  EXPECT_NE(seen.find("Modificari de alt utilizator. MODIFICARE ABANDONATA !"), std::string::npos) << seen;
  ChartRead r = read("371");
  EXPECT_EQ(r.values.title, "Titlul altuia");
  EXPECT_EQ(r.stamps.front().nb_upd, 1);
  // A save made after reading the other's change goes through.
  EXPECT_EQ(other("title 371 Din nou"), "OK");
  EXPECT_EQ(read("371").values.title, "Din nou");
}
#endif

}  // namespace
}  // namespace vd::test
