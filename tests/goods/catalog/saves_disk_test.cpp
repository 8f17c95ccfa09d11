// Records saved from their forms on a disk that fails: a reference table's
// record, a catalogue article and a new article, each save run once for each of its
// syncs failing in turn with EIO, then for each write failing with ENOSPC
// (a full disk), the call returning, then for each sync failing with every
// later one.  Every run tells the clerk, or ends
// the program and is rolled back at the next start; the record is left as
// it was or as it was meant to be, never half, and every index finds every
// record by its key.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <algorithm>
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

// A text key "A+B" of the current record, from its fields.
std::string key_of(dbf::Table& t, const std::string& expr) {
  std::string key;
  for (size_t from = 0; from <= expr.size();) {
    const size_t plus = std::min(expr.find('+', from), expr.size());
    xb::Value v;
    if (t.get(expr.substr(from, plus - from), &v).ok()) key += v.str();
    from = plus + 1;
  }
  return key;
}

// Every live record, sought by its key in each order of the layout, is
// found there: an index that misses the key of a record, or holds it
// under another, is named.  (The layouts this test uses have text keys.)
std::vector<std::string> keys_not_found(const std::string& dir, const schema::TableLayout& l) {
  std::unique_ptr<dbf::Table> t;
  dbf::Status s = dbf::Table::open(dir + l.file, {false, true}, &t);
  for (const auto& i : l.indexes)
    if (s.ok()) s = t->attach_index(dir + i.file);
  if (!s.ok()) return {l.file + ": " + s.to_string()};
  std::vector<std::string> out;
  for (size_t order = 1; order <= l.indexes.size(); ++order) {
    std::vector<std::pair<uint32_t, std::string>> keys;
    if (!t->set_order(0).ok()) out.push_back("order 0");
    for (s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1))
      if (!t->deleted()) keys.emplace_back(t->recno(), key_of(*t, l.indexes[order - 1].key));
    if (!t->set_order(static_cast<int>(order)).ok()) out.push_back("order " + std::to_string(order));
    for (const auto& [recno, key] : keys) {
      bool found = false;
      for (s = t->seek(xb::Value(key), false); s.ok() && !t->eof() && key_of(*t, l.indexes[order - 1].key) == key;
           s = t->skip(1))
        found = found || t->recno() == recno;
      if (!found) out.push_back(l.indexes[order - 1].file + " misses record " + std::to_string(recno));
    }
  }
  if (!t->close().ok()) out.push_back(l.file + ": not closed");
  return out;
}

struct Family {
  const char* what;
  std::string station;
  std::function<dbf::Status(const std::string&)> build;
  std::string op;
  const schema::TableLayout* layout;
  const char* key;
  bool puts_back;  // a refused save puts the record back as it was read
};

TEST(SavesDiskTest, ARecordSavedOnAFailingDiskIsToldAndLeftOldOrNew) {
  vdtest::Scratch scratch("/tmp/saves-disk-XXXXXX");
  ASSERT_TRUE(scratch.ok());
  const std::string &root = scratch.root, &dir = scratch.dir;
  (void)dbf::WorkAreas::of(rt());
  const Family families[] = {
      {"a stock unit of the reference tables", REF_STATION, build_db, "edit gest D1 Statia2", &schema::gest(), "D1", false},
      {"an article of the catalogue", NOMM_STATION, build_goods_db, "edit A1 Enter Ctrl-Y \"Statia doi\" Ctrl-W Enter",
       &schema::nomm(), "A1", true},
      // The add's blank record and its blank keys are written before the
      // article's fields: a refusal there is told as any other.
      {"a new article of the catalogue", NOMM_STATION, build_goods_db,
       "add \"N5\" Enter Enter \"Statia doi\" Enter Enter Enter \"BUC\" Enter Ctrl-W Enter", &schema::nomm(), "N5",
       false},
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
    const auto old_or_new = [&] {
      const std::string now = stored_field(dir, *f.layout, f.key, "DENUM");
      EXPECT_TRUE(now == before || now == after) << now;
      EXPECT_TRUE(vdtest::table_problems(dir, *f.layout).empty())
          << ::testing::PrintToString(vdtest::table_problems(dir, *f.layout));
      EXPECT_TRUE(keys_not_found(dir, *f.layout).empty()) << ::testing::PrintToString(keys_not_found(dir, *f.layout));
    };
    int restores_refused = 0;
    const auto failed = [&](const vdtest::FailedRun& r) {
      // A write the engine refused ends the run through the error
      // handler; the next start rolls its journal back.
      if (r.answer.rfind("ERR end ", 0) == 0) {
        // A record the disk would not take back names the disk's answer.
        const std::string restore = "Eroare DOS la restaurarea inregistrarii: ";
        if (const size_t at = r.answer.find(restore); at != std::string::npos) {
          ++restores_refused;
          EXPECT_GT(r.answer.size(), at + restore.size()) << "the disk's status dropped: " << r.answer;
        }
        vdtest::CommandStation next(f.station);
        ASSERT_EQ(next("begin " + dir), "OK");
        EXPECT_EQ(next("recover").rfind("OK", 0), 0u);
      } else {
        EXPECT_NE(r.answer.find("Eroare de disc"), std::string::npos) << "a failing disk not told: " << r.answer;
      }
      old_or_new();
    };
    const auto whole = [&](const vdtest::FailedRun& r) {
      EXPECT_EQ(r.answer.rfind("OK ", 0), 0u) << r.answer;
      EXPECT_EQ(stored_field(dir, *f.layout, f.key, "DENUM"), after);
    };
    vdtest::each_failing_call(f.station, clean, dir, "begin " + dir, {}, f.op, failed, whole);
    // A disk gone bad: from each sync on, every later one fails too, so
    // that putting the refused record back is refused as well.
    vdtest::each_failing_call(f.station, clean, dir, "begin " + dir, {}, f.op, failed, whole, {{"syncs", EIO}});
    if (f.puts_back) {
      EXPECT_GT(restores_refused, 0) << "no run had the record's restore refused";
    }
  }
}

}  // namespace
}  // namespace vd::nommtest

