// A station killed with SIGKILL in the middle of a purge (four stages done,
// the fifth asked) leaves its journal behind; the next start's roll-back
// gives back the five tables as they were before the purge.  A station
// working meanwhile keeps the purge out.
#include <signal.h>

#include "tests/payments/purge/purge_fixture.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"

namespace vd::purgetest {
namespace {

std::vector<std::string> dump(const std::string& dir, const schema::TableLayout& l) {
  std::vector<std::string> out;
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(dir + l.file, {false, true}, &t).ok()) return out;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    std::string row = t->deleted() ? "*" : " ";
    for (const auto& f : l.fields) {
      if (f.type == 'M') continue;
      Value v;
      (void)t->get(f.name, &v);
      row += "|" + (v.is_string() ? v.str() : v.is_number() ? std::to_string(v.n()) : v.is_date() ? v.date().dtos() : "?");
    }
    out.push_back(row);
  }
  (void)t->close();
  return out;
}

TEST_F(PurgeTest, AStationKilledDuringAPurgeIsRolledBack) {
  const std::vector<const schema::TableLayout*> tables = {&schema::tran(), &schema::lotm(), &schema::fac(),
                                                          &schema::facr(), &schema::inc()};
  std::vector<std::vector<std::string>> before;
  for (const auto* l : tables) before.push_back(dump(dir_, *l));

  vdtest::ChildProcess station(PURGE_STATION, {dir_});
  ASSERT_TRUE(station.started());
  const std::optional<std::string> paused = station.read_line();
  ASSERT_TRUE(paused && paused->rfind("PAUSED ", 0) == 0) << paused.value_or("(nothing)");
  // The first four stages' deletions are on disk.
  EXPECT_NE(dump(dir_, schema::tran()), before[0]);
  EXPECT_NE(dump(dir_, schema::inc()), before[4]);
  ASSERT_EQ(::kill(std::stoi(paused->substr(7)), SIGKILL), 0);
  ASSERT_TRUE(WIFSIGNALED(station.finish()));
  ASSERT_TRUE(std::filesystem::exists(dir_ + "JURNAL/JURMARFA.JUR"));

  EXPECT_EQ(H_ROLLBACKTRANSACTION("JURMARFA"), std::optional<bool>(true));
  for (size_t i = 0; i < tables.size(); ++i) EXPECT_EQ(dump(dir_, *tables[i]), before[i]) << tables[i]->file;
  EXPECT_FALSE(std::filesystem::exists(dir_ + "JURNAL/JURMARFA.JUR"));
  EXPECT_EQ(incoherences(), std::vector<std::string>{});
  // The purge's log entry stays open: it never finished.
  EXPECT_EQ(log_phases(), "O<");
}

// Another station working in the cash documents: the purge cannot have
// its tables to itself and does nothing.
TEST_F(PurgeTest, ThePurgeWaitsForNoOtherStation) {
  vdtest::ChildProcess station(PURGE_STATION, {dir_, "hold"});
  ASSERT_TRUE(station.started());
  ASSERT_EQ(station.read_line(), std::optional<std::string>("HOLDING"));
  const std::vector<std::string> before = dump(dir_, schema::tran());
  purge({"\"150226\" Enter Enter Enter"});
  EXPECT_TRUE(saw("EXCLUSIV")) << seen_;
  EXPECT_FALSE(saw("ETAPA 1.")) << seen_;
  EXPECT_EQ(dump(dir_, schema::tran()), before);
  station.say("done");
  EXPECT_EQ(station.finish(), 0);
}

}  // namespace
}  // namespace vd::purgetest
