// The journal's gate: inside an update every change of a shared table is
// journaled without being asked, a script's too; outside one the policy
// decides, naming the file; a station's own tables, the marked ones and a
// roll-back pass whatever the policy.
#include "framework/data/journal_gate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "framework/data/hlog.h"
#include "framework/data/journal.h"
#include "framework/functions.h"
#include "platform/console/console.h"
#include "platform/console/virtual_backend.h"
#include "platform/dbf/functions.h"
#include "tests/dbf/testdir.h"
#include "tests/framework/data/journal_fixture.h"

namespace vd {
namespace {

using dbf::Status;
using test::TableBytes;
using test::table_bytes;
using xb::Value;

class JournalGateTest : public ::testing::Test {
 protected:
  JournalGateTest() {
    register_framework_functions(rt.registry());
    dbf::register_table_functions(rt.registry());
    con::set_console(std::make_unique<con::Console>(std::make_unique<con::VirtualBackend>()));
  }
  void SetUp() override {
    ASSERT_TRUE(test::create_journal_db(dir_ + "/"));
    test::catalogue_journal_db(dir_ + "/");
    ASSERT_TRUE(H_USEALIAS({"stoc", "mis"}));
  }
  ~JournalGateTest() override {
    gate::reset_policy();
    test::reset_program();
    con::set_console(nullptr);
  }

  std::string path(const std::string& file) const { return dir_ + "/" + file; }
  static dbf::WorkAreas& areas() { return dbf::WorkAreas::of(xb::Runtime::current()); }
  dbf::Table& table(const char* alias) { return *areas().table(areas().area_of(alias)); }

  // Each way the engine changes a record of stoc, the table locked: its
  // status.
  Status edit() {
    dbf::Table& t = table("stoc");
    Status s = t.go_to(2);
    return s.ok() ? t.put("QTY", Value::num(9, 3)) : s;
  }
  Status add() { return table("stoc").append_blank(); }
  Status remove() {
    dbf::Table& t = table("stoc");
    Status s = t.go_to(1);
    return s.ok() ? t.mark_deleted() : s;
  }
  Status pack() { return table("stoc").pack(); }

  xb::Runtime& rt = xb::Runtime::current();
  dbf::TestDir tmp_;
  std::string dir_ = tmp_.dir();
};

TEST_F(JournalGateTest, AChangeOfASharedTableOutsideAnUpdateMeetsThePolicy) {
  ASSERT_TRUE(table("stoc").lock_table().ok());
  struct Row {
    const char* what;
    std::function<Status()> change;
    const char* op;
  };
  const Row rows[] = {{"edit", [this] { return edit(); }, "E"},
                      {"append", [this] { return add(); }, "A"},
                      {"delete", [this] { return remove(); }, "E"}};
  for (const Row& r : rows) {
    gate::set_policy(gate::Policy::kRefuse);
    const TableBytes before = table_bytes(path("STOC.DBF"));
    const Status refused = r.change();
    EXPECT_FALSE(refused.ok()) << r.what;
    EXPECT_NE(refused.message().find(path("STOC.DBF")), std::string::npos) << r.what << ": " << refused.to_string();
    EXPECT_NE(refused.message().find("in afara unei tranzactii"), std::string::npos) << refused.to_string();
    ASSERT_TRUE(table("stoc").commit().ok());
    EXPECT_EQ(table_bytes(path("STOC.DBF")).records, before.records) << r.what << ": nothing changed";
    EXPECT_EQ(gate::unjournaled_changes(), std::vector<std::string>{path("STOC.DBF") + " " + r.op}) << r.what;

    const std::string log = path(std::string("gate-") + r.what + ".log");
    gate::set_policy(gate::Policy::kLog, log);
    EXPECT_TRUE(r.change().ok()) << r.what;
    ASSERT_TRUE(table("stoc").commit().ok());
    std::ifstream in(log);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line.rfind(std::string("stoc ") + r.op + " " + path("STOC.DBF") + " | ", 0), 0u) << line;
  }
}

TEST_F(JournalGateTest, OwnTablesMarkedTablesAndTheRollBackPassTheGate) {
  gate::set_policy(gate::Policy::kRefuse);
  // A scratch table no catalogue entry names is the station's own.
  ASSERT_TRUE(dbf::Table::create(path("TMPWORK"), test::mis_fields()).ok());
  std::unique_ptr<dbf::Table> scratch;
  ASSERT_TRUE(dbf::Table::open(path("TMPWORK"), {true, false}, &scratch).ok());
  EXPECT_TRUE(test::fill_row(*scratch, {Value("X"), Value::num(1, 2)}).ok());
  EXPECT_TRUE(scratch->close().ok());
  // A table of the temporary folder is a station's own, though an entry
  // names it for the while (a temporary period's copy).
  std::filesystem::create_directories(path("tmp"));
  catalog_append(test::journal_db_entry("tmp", path("tmp/"), "", "Temporare"));
  ASSERT_TRUE(dbf::Table::create(path("tmp/JVC1A1"), test::mis_fields()).ok());
  catalog_append(test::journal_db_entry("e3", path("tmp/"), "JVC1A1", "Declaratie (tmp)"));
  ASSERT_TRUE(H_USEALIAS("e3"));
  EXPECT_TRUE(table("e3").lock_table().ok());
  EXPECT_TRUE(test::fill_row(table("e3"), {Value("X"), Value::num(1, 2)}).ok());
  // A site whose temporary files lie in the data folder keeps its shared
  // tables shared there.
  catalog_replace(catalog_entry("tmp"), test::journal_db_entry("tmp", path(""), "", "Temporare"));
  ASSERT_TRUE(table("stoc").lock_table().ok());
  EXPECT_FALSE(edit().ok());
  ASSERT_TRUE(table("stoc").unlock().ok());
  // A database laid out before any station opens it, under its scope.
  {
    const gate::Unjournaled laying("the case lays the table out");
    ASSERT_TRUE(table("stoc").lock_table().ok());
    EXPECT_TRUE(edit().ok());
  }
  EXPECT_FALSE(edit().ok()) << "the scope is gone";
  ASSERT_TRUE(table("stoc").unlock().ok());
  gate::set_policy(gate::Policy::kRefuse);
  // The event log carries its mark: it is the bracket of every update.
  ASSERT_NE(gate::unjournaled_reason("hlog"), nullptr);
  EXPECT_TRUE(H_LOGLOCK());
  EXPECT_TRUE(H_LOG("<", LogKey::kDefault, std::string("gate")));
  H_LOGUNLOCK();
  // A journal a dead run left goes back under the gate too.
  gate::set_policy(gate::Policy::kAllow);
  ASSERT_EQ(H_BEGTRANSACTION("JURMARFA"), true);
  ASSERT_TRUE(table("stoc").lock_table().ok());
  ASSERT_TRUE(edit().ok());
  ASSERT_TRUE(table("stoc").commit().ok());
  const std::string journal = path("jrn/JURMARFA.JUR");
  std::filesystem::copy_file(journal, journal + ".kept");
  H_ENDTRANSACTION();
  std::filesystem::rename(journal + ".kept", journal);
  H_CLOSEALIAS({"stoc", "mis"});
  gate::set_policy(gate::Policy::kRefuse);
  EXPECT_EQ(H_ROLLBACKTRANSACTION("JURMARFA"), true);
  EXPECT_FALSE(std::filesystem::exists(journal));
  EXPECT_TRUE(gate::unjournaled_changes().empty());
  // A pack of a shared table held alone (opened exclusive) passes; held by
  // a table lock among other stations, it is refused.
  std::unique_ptr<dbf::Table> alone;
  ASSERT_TRUE(dbf::Table::open(path("STOC"), {true, false}, &alone).ok());
  EXPECT_TRUE(alone->pack().ok());
  ASSERT_TRUE(alone->close().ok());
  ASSERT_TRUE(H_USEALIAS({"stoc"}));
  ASSERT_TRUE(table("stoc").lock_table().ok());
  EXPECT_FALSE(pack().ok());
}

// No H_WRITETRANSACTION anywhere: the engine's changes, a script's
// among them, are journaled as they are made and all go back.
TEST_F(JournalGateTest, InsideAnUpdateEveryChangeIsJournaledAScriptsToo) {
  gate::set_policy(gate::Policy::kRefuse);
  const TableBytes stoc = table_bytes(path("STOC.DBF")), mis = table_bytes(path("MIS.DBF"));
  ASSERT_EQ(H_BEGTRANSACTION("JURMARFA"), true);
  ASSERT_TRUE(table("stoc").lock_table().ok());
  ASSERT_TRUE(edit().ok());
  // A memo's new text that fits the blocks of its old one: the image's
  // pointer must still find the old text after the roll-back.
  ASSERT_TRUE(table("stoc").put("NOTE", Value("other C2")).ok());
  ASSERT_TRUE(add().ok());
  ASSERT_TRUE(table("stoc").put("CODE", Value("NEW")).ok());
  ASSERT_TRUE(remove().ok());
  ASSERT_TRUE(table("mis").lock_table().ok());
  rt.eval("mis->(DBGOTO(3)), mis->(FIELDPUT(1, \"SCRIPT\")), mis->(DBAPPEND())");
  ASSERT_TRUE(areas().commit_all().ok());
  EXPECT_NE(table_bytes(path("MIS.DBF")).records, mis.records) << "the script wrote";
  EXPECT_EQ(H_ROLLBACKTRANSACTION(), true);
  EXPECT_EQ(test::compare_rolled_back(stoc, table_bytes(path("STOC.DBF"))), "");
  EXPECT_EQ(test::compare_rolled_back(mis, table_bytes(path("MIS.DBF"))), "");
  EXPECT_EQ(test::index_problems(dir_ + "/"), std::vector<std::string>{});
  EXPECT_TRUE(gate::unjournaled_changes().empty());
  Value memo;
  ASSERT_TRUE(table("stoc").go_to(2).ok());
  ASSERT_TRUE(table("stoc").get("NOTE", &memo).ok());
  EXPECT_EQ(memo.str(), "memo of C2");
}

TEST_F(JournalGateTest, APackOfASharedTableInsideAnUpdateIsRefused) {
  ASSERT_EQ(H_BEGTRANSACTION("JURMARFA"), true);
  ASSERT_TRUE(table("stoc").lock_table().ok());
  const Status s = pack();
  EXPECT_FALSE(s.ok());
  EXPECT_NE(s.message().find("nu poate anula comprimarea"), std::string::npos) << s.to_string();
  H_ENDTRANSACTION();
}

}  // namespace
}  // namespace vd
