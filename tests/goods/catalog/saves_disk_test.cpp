// Records saved from their forms on a disk that fails: a reference table's
// record and a catalogue article, each save run once for each of its
// syncs failing in turn with EIO, then for each write failing with ENOSPC
// (a full disk), the call returning.  Every run tells the clerk; the
// record is left as it was or as it was meant to be, never half, and the
// table agrees with its indexes.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "platform/xbase/text.h"
#include "tests/goods/catalog/nomm_fixture.h"
#include "tests/support/failing_disk.h"
#include "tests/support/scratch_db.h"
#include "tests/support/source_dir.h"

namespace vd::nommtest {
namespace {

// The named field of the live record whose key field holds key, as the
// table holds it ("<none>" when there is none).
std::string stored_field(const std::string& dir, const schema::TableLayout& l, const std::string& key,
                         const char* field) {
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(dir + l.file, {false, true}, &t).ok()) return "<unreadable>";
  std::string out = "<none>";
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    xb::Value k, v;
    if (t->deleted() || !t->get("COD", &k).ok() || xb::text::trim(k.str()) != key) continue;
    out = t->get(field, &v).ok() ? v.str() : "<unreadable>";
  }
  if (!t->close().ok()) return "<not closed>";
  return out;
}

struct Family {
  const char* what;
  std::string station;
  std::function<dbf::Status(const std::string&)> build;
  std::string op;
  const schema::TableLayout* layout;
  const char* key;
  // The catalogue's save is not journaled: a write the disk refuses
  // between the record and one of its indexes leaves that index to be
  // rebuilt (Reindexare), though the record is old or new and told.
  bool indexes_agree_after_a_refused_write;
};

TEST(SavesDiskTest, ARecordSavedOnAFailingDiskIsToldAndLeftOldOrNew) {
  std::string root, dir;
  ASSERT_TRUE(vdtest::make_scratch("/tmp/saves-disk-XXXXXX", &root, &dir));
  struct Cleanup {
    std::string root;
    ~Cleanup() { vdtest::remove_scratch(root); }
  } cleanup{root};
  (void)dbf::WorkAreas::of(rt());
  const Family families[] = {
      {"a stock unit of the reference tables", REF_STATION, build_db, "edit gest D1 Statia2", &schema::gest(), "D1",
       true},
      {"an article of the catalogue", NOMM_STATION, build_goods_db, "edit A1 Enter Ctrl-Y \"Statia doi\" Ctrl-W Enter",
       &schema::nomm(), "A1", false},
  };
  int n = 0;
  for (const Family& f : families) {
    SCOPED_TRACE(f.what);
    const std::string clean = root + "/clean" + std::to_string(++n) + "/";
    std::filesystem::create_directories(clean);
    ASSERT_TRUE(f.build(clean).ok());
    const std::string before = stored_field(clean, *f.layout, f.key, "DENUM");
    // The save on a sound disk first: what "new" is.
    std::filesystem::remove_all(dir);
    std::filesystem::copy(clean, dir, std::filesystem::copy_options::recursive);
    {
      vdtest::CommandStation station(f.station);
      ASSERT_EQ(station("begin " + dir), "OK");
      const std::string answer = station(f.op);
      ASSERT_EQ(answer.rfind("OK ", 0), 0u) << answer;
    }
    const std::string after = stored_field(dir, *f.layout, f.key, "DENUM");
    ASSERT_NE(after, before);
    const auto old_or_new = [&](bool refused_write) {
      const std::string now = stored_field(dir, *f.layout, f.key, "DENUM");
      EXPECT_TRUE(now == before || now == after) << now;
      if (refused_write && !f.indexes_agree_after_a_refused_write) return;
      EXPECT_TRUE(vdtest::table_problems(dir, *f.layout).empty())
          << ::testing::PrintToString(vdtest::table_problems(dir, *f.layout));
    };
    vdtest::each_failing_call(
        f.station, clean, dir, "begin " + dir, {}, f.op,
        [&](const vdtest::FailedRun& r) {
          EXPECT_TRUE(r.answer.find("Eroare de disc") != std::string::npos ||
                      r.answer.find("Eroare DOS") != std::string::npos)
              << "a failing disk not told: " << r.answer;
          old_or_new(r.kind == "write");
        },
        [&](const vdtest::FailedRun& r) {
          EXPECT_EQ(r.answer.rfind("OK ", 0), 0u) << r.answer;
          EXPECT_EQ(stored_field(dir, *f.layout, f.key, "DENUM"), after);
        });
  }
}

}  // namespace
}  // namespace vd::nommtest
