// The edits whose write sits between the event log's marks - an article of
// the catalogue, a line of an invoice, a stock lot - each run by another
// program on its own copy of a database through the function its key
// reaches, while the event log refuses it: another station holds the
// log's lock, or the disk refuses the log's opening entry.  Each edit (and
// an article's delete) is abandoned ("MODIFICARE ABANDONATA !", "STERGERE
// ABANDONATA !") and leaves every record of its table as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/goods/catalog/nomm_fixture.h"
#include "tests/issues/facr/facr_ops_fixture.h"
#include "tests/receipts/lotm/lotm_ops_fixture.h"
#include "tests/support/failing_disk.h"
#include "tests/support/process.h"
#include "tests/support/scratch_db.h"
#include "tests/support/source_dir.h"

namespace vd {
namespace {

// Every record of a table as its bytes (deleted flag included), in file
// order: equal lists, no record changed, added or deleted.
std::vector<std::string> records_of(const std::string& dir, const std::string& file) {
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(dir + file, {false, true}, &t).ok()) return {"<unreadable>"};
  std::vector<std::string> out;
  uint32_t count = 0;
  if (!t->lastrec(&count).ok()) out.push_back("<no count>");
  for (uint32_t n = 1; n <= count; ++n) {
    std::string image;
    out.push_back(t->go_to(n).ok() && t->get_image(&image).ok() ? image : "<unreadable " + std::to_string(n) + ">");
  }
  if (!t->close().ok()) out.push_back("<not closed>");
  return out;
}

struct Family {
  const char* what;
  std::string station;
  std::function<dbf::Status(const std::string&)> build;
  std::string edit;  // the station's command
  const char* file;  // the table edited
  const char* abandoned = "MODIFICARE ABANDONATA !";
};

// How the event log refuses the edit: a station line sent before it, or
// this test holding the log's lock as another station would.
struct Refusal {
  const char* what;
  const char* station_line;
  bool hold_the_log;
};

TEST(LoggedEditsTest, AnEditTheEventLogRefusesIsAbandonedAndLeavesTheRecordAsItWas) {
  vdtest::Scratch scratch("/tmp/logged-edits-XXXXXX");
  ASSERT_TRUE(scratch.ok());
  const std::string &root = scratch.root, &dir = scratch.dir;
  (void)dbf::WorkAreas::of(reftest::rt());
  const Family families[] = {
      {"an article", NOMM_STATION, nommtest::build_goods_db, "edit A1 Enter Ctrl-Y \"Statia doi\" Ctrl-W Enter",
       "NOMM"},
      {"an article's delete", NOMM_STATION, nommtest::build_goods_db, "delete A1 \"D\"", "NOMM",
       "STERGERE ABANDONATA !"},
      {"an invoice line", FACR_STATION, facrtest::build_issues_db, "edit F00002 0 A1 8", "FACR"},
      {"a lot", LOTM_STATION, [](const std::string& d) { return lotmtest::build_lots_db(d, false); },
       "editlot 000001 A1 20", "LOTM"},
  };
  const Refusal refusals[] = {
      {"another station holds the event log", "", true},
      {"the disk refuses the log's opening entry", "disk logsync 1 5", false},
  };
  int n = 0;
  for (const Family& f : families) {
    SCOPED_TRACE(f.what);
    const std::string clean = root + "/clean" + std::to_string(++n) + "/";
    std::filesystem::create_directories(clean);
    ASSERT_TRUE(f.build(clean).ok());
    const std::vector<std::string> before = records_of(clean, f.file);
    // On a sound disk, with the log free, the edit is saved.
    for (bool refused : {false, true}) {
      for (const Refusal& r : refusals) {
        if (!refused && &r != &refusals[0]) continue;
        SCOPED_TRACE(refused ? r.what : "the log free");
        std::filesystem::remove_all(dir);
        std::filesystem::copy(clean, dir, std::filesystem::copy_options::recursive);
        std::string answer;
        {
          vdtest::CommandStation station(f.station);
          ASSERT_EQ(station("disk sync 0 0"), "OK");
          ASSERT_EQ(station("begin " + dir), "OK");
          std::unique_ptr<dbf::Table> log;
          if (refused && r.hold_the_log) {
            ASSERT_TRUE(dbf::Table::open(dir + "HLOG", {false, false}, &log).ok());
            ASSERT_TRUE(log->lock_table().ok());
          }
          if (refused && *r.station_line) {
            ASSERT_EQ(station(r.station_line), "OK");
          }
          answer = station(f.edit);
          if (log) {
            EXPECT_TRUE(log->unlock().ok());
            EXPECT_TRUE(log->close().ok());
          }
        }
        if (!refused) {
          EXPECT_EQ(answer.find("ABANDONATA"), std::string::npos) << answer;
          EXPECT_NE(records_of(dir, f.file), before) << "the edit was not saved: " << answer;
          continue;
        }
        EXPECT_NE(answer.find(f.abandoned), std::string::npos) << answer;
        EXPECT_EQ(records_of(dir, f.file), before) << answer;
      }
    }
  }
}

}  // namespace
}  // namespace vd
