// The roll-back journal: its file layout, what an interrupted write leaves
// behind, record images, and the transaction calls on a small database.
#include "framework/data/journal_gate.h"
#include "framework/data/journal.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "framework/functions.h"
#include "framework/data/hlog.h"
#include "framework/data/schema.h"
#include "framework/data/journal_recovery.h"
#include "framework/session/prompts.h"
#include "platform/console/console.h"
#include "platform/console/virtual_backend.h"
#include "platform/dbf/env/fault_env.h"
#include "tests/dbf/testdir.h"
#include "tests/framework/data/journal_fixture.h"
#include "tests/framework/test_support.h"
#include "tests/support/wrap_env.h"

namespace vd {
namespace {

using dbf::Status;

#define ASSERT_OK(expr)                              \
  do {                                               \
    Status s_ = (expr);                              \
    ASSERT_TRUE(s_.ok()) << #expr << ": " << s_.to_string(); \
  } while (0)

// --- File layout -----------------------------------------------------------

std::string file_bytes(dbf::Env* env, const std::string& path) {
  std::unique_ptr<dbf::File> f;
  if (!env->open(path, dbf::OpenMode{}, &f).ok()) return "<none>";
  uint64_t size = 0;
  f->size(&size);
  std::string out(size, '\0');
  size_t got = 0;
  f->read_at(0, out.data(), size, &got);
  out.resize(got);
  return out;
}

void put_bytes(dbf::Env* env, const std::string& path, const std::string& bytes) {
  std::unique_ptr<dbf::File> f;
  ASSERT_OK(env->open(path, dbf::OpenMode{true, false, true}, &f));
  ASSERT_OK(f->write_at(0, bytes.data(), bytes.size()));
}

const jrn::Head kHead{"A ", "M", "05/03/24", "14:07:59"};
const std::string kMark(18, '#');

class JournalFileTest : public ::testing::Test {
 protected:
  std::unique_ptr<dbf::Env> env_ = dbf::new_mem_env();
  std::string path_ = "/j/JURMARFA.JUR";
};

// The seconds are written but lie in the first entry's place: the "#"
// after them end the (empty) list of entries.
TEST_F(JournalFileTest, CreationWritesTheHeaderAndTheEndMarkerCutTo47Bytes) {
  ASSERT_OK(jrn::create_file(env_.get(), path_, kHead));
  std::string bytes = file_bytes(env_.get(), path_);
  EXPECT_EQ(bytes, "A              M05/03/2414:07:59" + kMark.substr(3));
  EXPECT_EQ(bytes.size(), 47u);
  jrn::Head head;
  ASSERT_OK(jrn::read_head(env_.get(), path_, &head));
  EXPECT_EQ(head.station, "A              ");
  EXPECT_EQ(head.appl, "M");
  EXPECT_EQ(head.date, "05/03/24");
  EXPECT_EQ(head.time, "14:07");
  std::vector<jrn::Entry> entries;
  ASSERT_OK(jrn::read_entries(env_.get(), path_, &entries));
  EXPECT_TRUE(entries.empty());
}

TEST_F(JournalFileTest, EntriesFollowEachOtherAndTheFileEndsInTheMarker) {
  ASSERT_OK(jrn::create_file(env_.get(), path_, kHead));
  uint64_t at = jrn::kFirstEntry;
  ASSERT_OK(jrn::append_entry(env_.get(), path_, {"nomm", 3, 'E', " AB12"}, &at));
  ASSERT_OK(jrn::append_entry(env_.get(), path_, {"x2", 1234567, 'A', ""}, &at));
  ASSERT_OK(jrn::append_entry(env_.get(), path_, {"tran", 9, 'D', ""}, &at));
  EXPECT_EQ(at, 29u + 18 + 5 + 18 + 18);
  std::string bytes = file_bytes(env_.get(), path_);
  EXPECT_EQ(bytes.substr(29), "     5nomm      3E AB12     0x2  1234567A     0tran      9D" + kMark);
  std::vector<jrn::Entry> entries;
  ASSERT_OK(jrn::read_entries(env_.get(), path_, &entries));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].alias, "nomm");
  EXPECT_EQ(entries[0].image, " AB12");
  EXPECT_EQ(entries[1].alias, "x2");
  EXPECT_EQ(entries[1].recno, 1234567u);
  EXPECT_EQ(entries[1].op, 'A');
  EXPECT_EQ(entries[2].op, 'D');
}

// A crash at any write of an entry keeps every earlier entry and drops the
// interrupted one: its head's place still reads "#".
TEST_F(JournalFileTest, AWriteCutShortLeavesTheEntryOutAndTheEarlierOnesIn) {
  for (int nth = 1; nth <= 2; ++nth) {
    SCOPED_TRACE(nth);
    ASSERT_OK(jrn::create_file(env_.get(), path_, kHead));
    uint64_t at = jrn::kFirstEntry;
    ASSERT_OK(jrn::append_entry(env_.get(), path_, {"nomm", 1, 'E', " X"}, &at));
    dbf::FaultEnv crash(env_.get());
    crash.fail_write(nth, true);
    EXPECT_FALSE(jrn::append_entry(&crash, path_, {"tran", 2, 'E', " Y"}, &at).ok());
    std::vector<jrn::Entry> entries;
    ASSERT_OK(jrn::read_entries(env_.get(), path_, &entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].alias, "nomm");
  }
}

// Passes everything to another Env and notes each write, sync and rename.
class RecordingEnv : public dbf::Env {
 public:
  explicit RecordingEnv(dbf::Env* base) : base_(base) {}
  std::vector<std::string> ops;

  Status open(const std::string& path, dbf::OpenMode mode, std::unique_ptr<dbf::File>* out) override {
    std::unique_ptr<dbf::File> f;
    Status s = base_->open(path, mode, &f);
    if (s.ok()) *out = std::make_unique<Recorded>(std::move(f), this);
    return s;
  }
  bool exists(const std::string& path) override { return base_->exists(path); }
  Status remove(const std::string& path) override { return base_->remove(path); }
  Status rename(const std::string& from, const std::string& to) override {
    ops.push_back("rename " + from.substr(from.rfind('/') + 1) + " " + to.substr(to.rfind('/') + 1));
    return base_->rename(from, to);
  }

 private:
  struct Recorded : dbf::File {
    Recorded(std::unique_ptr<dbf::File> f, RecordingEnv* env) : f_(std::move(f)), env_(env) {}
    Status read_at(uint64_t o, void* b, size_t n, size_t* got) override { return f_->read_at(o, b, n, got); }
    Status write_at(uint64_t o, const void* b, size_t n) override {
      env_->ops.push_back("write " + std::to_string(o) + " " + std::string(static_cast<const char*>(b), n));
      return f_->write_at(o, b, n);
    }
    Status size(uint64_t* out) override { return f_->size(out); }
    Status truncate(uint64_t n) override { return f_->truncate(n); }
    Status sync() override {
      env_->ops.push_back("sync");
      return f_->sync();
    }
    Status lock_range(uint64_t o, uint64_t n, dbf::LockKind k) override { return f_->lock_range(o, n, k); }
    Status unlock_range(uint64_t o, uint64_t n) override { return f_->unlock_range(o, n); }
    Status change_mark(uint64_t* out) override { return f_->change_mark(out); }
    const std::string& path() const override { return f_->path(); }
    std::unique_ptr<dbf::File> f_;
    RecordingEnv* env_;
  };
  dbf::Env* base_;
};

// The image is on disk before its head, and the head before the call
// returns (and so before the caller changes the record); the journal
// appears under its name only complete.
TEST_F(JournalFileTest, EveryWriteReachesTheDiskInAnOrderACrashCannotBreak) {
  RecordingEnv rec(env_.get());
  ASSERT_OK(jrn::create_file(&rec, path_, kHead));
  uint64_t at = jrn::kFirstEntry;
  ASSERT_OK(jrn::append_entry(&rec, path_, {"nomm", 3, 'E', " AB"}, &at));
  std::vector<std::string> expected = {
      "write 0 A              M05/03/2414:07:59" + kMark.substr(3),
      "sync",
      "rename JURMARFA.JU$ JURMARFA.JUR",
      "write 29 " + kMark + " AB" + kMark,
      "sync",
      "write 29      3nomm      3E",
      "sync",
  };
  EXPECT_EQ(rec.ops, expected);
}

TEST_F(JournalFileTest, DamagedFilesAreReportedNotRead) {
  const std::string head = "A              M05/03/2414:07:59";
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"shorter than its header", "A    M05/03"},
      {"no end marker", head.substr(0, 29)},
      {"end marker cut", head.substr(0, 29) + "#####"},
      {"image cut", head.substr(0, 29) + "    10nomm      1E ABC"},
      {"no marker after the last entry", head.substr(0, 29) + "     3nomm      1E AB"},
      {"letters for the length", head.substr(0, 29) + "    x3nomm      1E AB" + kMark},
      {"record number zero", head.substr(0, 29) + "     0nomm      0D" + kMark},
      {"unknown operation", head.substr(0, 29) + "     0nomm      1X" + kMark},
      {"edit without image", head.substr(0, 29) + "     0nomm      1E" + kMark},
      {"blank alias", head.substr(0, 29) + "     0          1D" + kMark},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put_bytes(env_.get(), path_, c.bytes);
    std::vector<jrn::Entry> entries;
    EXPECT_EQ(jrn::read_entries(env_.get(), path_, &entries).code(), Status::kCorrupt);
  }
}

// --- Record images -----------------------------------------------------------

std::vector<dbf::Field> image_fields() {
  return {{"COD", 'C', 5, 0}, {"CANT", 'N', 9, 3}, {"PRET", 'N', 6, 0}, {"DATA", 'D', 8, 0},
          {"ACTIV", 'L', 1, 0}, {"NOTE", 'M', 10, 0}, {"DEN", 'C', 4, 0}};
}

class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_OK(dbf::Table::create("/d/T.DBF", image_fields(), env_.get()));
    ASSERT_OK(dbf::Table::open("/d/T.DBF", {true, false}, &t_, env_.get()));
    ASSERT_OK(t_->append_blank());
    ASSERT_OK(t_->put("COD", xb::Value("A#1")));
    ASSERT_OK(t_->put("CANT", xb::Value::num(-12.5, 3)));
    ASSERT_OK(t_->put("PRET", xb::Value::num(42)));
    ASSERT_OK(t_->put("DATA", xb::Value(xb::Date::from_ymd(2024, 3, 5))));
    ASSERT_OK(t_->put("ACTIV", xb::Value(true)));
    ASSERT_OK(t_->put("NOTE", xb::Value("a memo that is not journaled")));
    ASSERT_OK(t_->put("DEN", xb::Value("xy")));
  }
  std::unique_ptr<dbf::Env> env_ = dbf::new_mem_env();
  std::unique_ptr<dbf::Table> t_;
};

// A record as typed by hand: fields never set are blanks, which no value
// writes ("0.000", "F"); the image keeps them, and the memo pointer.
TEST_F(ImageTest, AnImageIsTheRecordsBytesAndRestoringPutsEveryOneBack) {
  ASSERT_OK(t_->append_blank());
  ASSERT_OK(t_->put("COD", xb::Value("B")));
  ASSERT_OK(t_->put("NOTE", xb::Value("short")));
  std::string image, bytes;
  ASSERT_OK(jrn::build_image(*t_, &image));
  ASSERT_OK(t_->get_bytes(&bytes));
  EXPECT_EQ(image, bytes);
  EXPECT_EQ(image.substr(0, 30), " B" + std::string(28, ' '));
  EXPECT_NE(image.substr(30, 10), std::string(10, ' ')) << "the memo pointer";
  ASSERT_OK(t_->put("CANT", xb::Value::num(7, 3)));
  ASSERT_OK(t_->put("PRET", xb::Value::num(0)));
  ASSERT_OK(t_->put("DATA", xb::Value(xb::Date::from_ymd(2024, 1, 1))));
  ASSERT_OK(t_->put("ACTIV", xb::Value(false)));
  ASSERT_OK(t_->put("NOTE", xb::Value("a memo longer than the first one, so that it is written in blocks of its own")));
  ASSERT_OK(t_->mark_deleted());
  ASSERT_OK(jrn::restore_image(*t_, 'R', image));
  ASSERT_OK(t_->get_bytes(&bytes));
  EXPECT_EQ(bytes, image);
  xb::Value memo;
  ASSERT_OK(t_->get("NOTE", &memo));
  EXPECT_EQ(memo.str(), "short");
}

// A journal left by an earlier build holds values: they come back, a blank
// number as 0 and the memo left as it is.
TEST_F(ImageTest, AValueImageOfAnEarlierBuildPutsBackValues) {
  const std::string image = std::string(" ZZ#9 ") + std::string(9, ' ') + "    1720240101F" + std::string(10, ' ') + "ab  ";
  ASSERT_EQ(image.size(), jrn::image_size(t_->fields()));
  ASSERT_OK(t_->mark_deleted());
  ASSERT_OK(jrn::restore_image(*t_, 'E', image));
  std::string bytes;
  ASSERT_OK(t_->get_bytes(&bytes));
  EXPECT_EQ(bytes.substr(0, 30), " ZZ#9     0.000    1720240101F");
  EXPECT_EQ(bytes.substr(40), "ab  ");
  xb::Value memo;
  ASSERT_OK(t_->get("NOTE", &memo));
  EXPECT_EQ(memo.str(), "a memo that is not journaled");
}

TEST_F(ImageTest, AnImageThatDoesNotFitTheTableIsRefusedAndChangesNothing) {
  std::string bytes, before, after;
  ASSERT_OK(jrn::build_image(*t_, &bytes));
  before = bytes;
  const std::string values = " A#1    -12.500    4220240305T          xy  ";
  auto with = [&](size_t at, std::string_view text) {
    return values.substr(0, at) + std::string(text) + values.substr(at + text.size());
  };
  struct Case {
    const char* what;
    char op;
    std::string image;
  } cases[] = {
      {"one byte short", 'R', bytes.substr(1)},
      {"one byte long", 'R', bytes + " "},
      {"deleted flag", 'R', "D" + bytes.substr(1)},
      {"values one byte short", 'E', values.substr(1)},
      {"values deleted flag", 'E', with(0, "D")},
      {"letters in a number", 'E', with(6, "  12x.500")},
      {"two points", 'E', with(6, "  1.2.500")},
      {"a date that is not one", 'E', with(21, "20241305")},
      {"half a date", 'E', with(21, "2024    ")},
      {"logical neither T nor F", 'E', with(29, "Y")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(jrn::check_image(c.op, t_->fields(), c.image).code(), Status::kInvalid);
    EXPECT_FALSE(jrn::restore_image(*t_, c.op, c.image).ok());
    ASSERT_OK(t_->get_bytes(&after));
    EXPECT_EQ(after, before);
  }
}

// --- Transactions on a small database ------------------------------------------

using test::compare_rolled_back;
using test::table_bytes;
using test::TableBytes;
using xb::Value;

class TransactionTest : public ::testing::Test {
 protected:
  TransactionTest() {
    register_framework_functions(rt.registry());
    auto backend = std::make_unique<con::VirtualBackend>();
    vt = backend.get();
    con::set_console(std::make_unique<con::Console>(std::move(backend)));
    if (const char* st = std::getenv("STATION")) station_ = st;
  }
  void SetUp() override {
    ASSERT_TRUE(test::create_journal_db(dir_ + "/"));
    test::catalogue_journal_db(dir_ + "/");
    before_stoc = table_bytes(path("STOC.DBF"));
    before_mis = table_bytes(path("MIS.DBF"));
  }
  ~TransactionTest() override {
    test::reset_program();
    rt.assign("ApelBat", Value(false));
    con::set_console(nullptr);
    if (station_) ::setenv("STATION", station_->c_str(), 1);
    else ::unsetenv("STATION");
  }

  std::string path(const std::string& file) const { return dir_ + "/" + file; }
  bool journal_exists() const { return std::filesystem::exists(path("jrn/JURMARFA.JUR")); }
  dbf::Table& table(const char* alias) { return *areas().table(areas().area_of(alias)); }
  static dbf::WorkAreas& areas() { return dbf::WorkAreas::of(xb::Runtime::current()); }

  // Journals and changes: an edit of each table, a deletion, an append
  // journaled after it and then edited.
  void journaled_update() {
    ASSERT_TRUE(H_USEALIAS({"stoc", "mis"}));
    dbf::Table& stoc = table("stoc");
    dbf::Table& mis = table("mis");
    ASSERT_OK(areas().select(catalog_entry("stoc")));
    ASSERT_TRUE(H_FILLOCK());
    H_WRITETRANSACTION("stoc", 2, "E");
    ASSERT_OK(stoc.go_to(2));
    ASSERT_OK(stoc.put("QTY", Value::num(77, 3)));
    H_WRITETRANSACTION("mis", 3, "E");
    ASSERT_OK(mis.go_to(3));
    ASSERT_OK(mis.lock_record());
    ASSERT_OK(mis.put("NAME", Value("CHANGED")));
    H_WRITETRANSACTION("stoc", 1, "D");
    ASSERT_OK(stoc.go_to(1));
    ASSERT_OK(stoc.mark_deleted());
    ASSERT_OK(stoc.append_blank());
    H_WRITETRANSACTION("stoc", stoc.recno(), "A");
    ASSERT_OK(stoc.put("CODE", Value("NEW")));
    H_WRITETRANSACTION("stoc", stoc.recno(), "E");
    ASSERT_OK(stoc.put("QTY", Value::num(1, 3)));
    ASSERT_OK(areas().commit_all());
  }

  // The tables hold their records as before (added ones deleted) and the
  // index agrees with them.
  void expect_as_before() {
    EXPECT_EQ(compare_rolled_back(before_stoc, table_bytes(path("STOC.DBF"))), "");
    EXPECT_EQ(compare_rolled_back(before_mis, table_bytes(path("MIS.DBF"))), "");
    EXPECT_EQ(test::index_problems(dir_ + "/"), std::vector<std::string>{});
  }

  xb::Runtime& rt = xb::Runtime::current();
  con::VirtualBackend* vt;
  dbf::TestDir tmp_;
  std::string dir_ = tmp_.dir();
  TableBytes before_stoc, before_mis;
  std::optional<std::string> station_;
};

TEST_F(TransactionTest, ACompletedUpdateKeepsItsChangesAndLeavesNoJournal) {
  ASSERT_EQ(H_BEGTRANSACTION("jurmarfa"), true);
  EXPECT_EQ(current_transaction(), "JURMARFA");
  EXPECT_TRUE(journal_exists());
  journaled_update();
  ASSERT_OK(schema::create_table(schema::journal_semaphore(), path("jrn/"), "JURALT"));
  EXPECT_EQ(H_EXISTTRANSACTION("JURALT"), false) << "another name is looked at beside the open one";
  EXPECT_EQ(H_EXISTTRANSACTION("JURMARFA"), true);
  EXPECT_EQ(areas().alias(catalog_entry("jrn")), "JRN") << "the open one keeps its semaphore";
  H_ENDTRANSACTION();
  EXPECT_FALSE(journal_exists());
  EXPECT_EQ(current_transaction(), "");
  EXPECT_FALSE(areas().used(catalog_entry("jrn"))) << "the semaphore is free again";
  H_CLOSEALIAS({"stoc", "mis"});
  TableBytes stoc = table_bytes(path("STOC.DBF"));
  ASSERT_EQ(stoc.records.size(), 5u);
  EXPECT_EQ(stoc.records[0][0], '*');
  EXPECT_EQ(stoc.records[1].substr(5, 10), "    77.000");
  EXPECT_EQ(stoc.records[4].substr(1, 4), "NEW ");
  EXPECT_EQ(table_bytes(path("MIS.DBF")).records[2].substr(1, 10), "CHANGED   ");
}

// A program whose journal name the database was built without: the
// semaphore is made in the journal's folder, not the end of the program.
TEST_F(TransactionTest, AMissingSemaphoreIsCreatedInTheJournalsFolder) {
  ASSERT_FALSE(std::filesystem::exists(path("jrn/JUR_Z.DBF")));
  ASSERT_EQ(H_BEGTRANSACTION("JUR_Z"), true);
  EXPECT_TRUE(std::filesystem::exists(path("jrn/JUR_Z.JUR")));
  journaled_update();
  EXPECT_EQ(H_ROLLBACKTRANSACTION(), true);
  H_CLOSEALIAS({"stoc", "mis"});
  expect_as_before();
  std::unique_ptr<dbf::Table> made;
  ASSERT_OK(dbf::Table::open(path("jrn/JUR_Z.DBF"), {}, &made));
  EXPECT_EQ(made->fields().size(), schema::journal_semaphore().fields.size());
  EXPECT_EQ(H_EXISTTRANSACTION("JUR_Y"), false);
  EXPECT_TRUE(std::filesystem::exists(path("jrn/JUR_Y.DBF")));
}

// A station killed while making a semaphore leaves its file empty or with
// part of its header: the next update of that name mends it and goes on,
// and a whole one is left byte for byte.
TEST_F(TransactionTest, ASemaphoreCutShortWhileBeingMadeIsMended) {
  ASSERT_OK(schema::create_table(schema::journal_semaphore(), path("jrn/"), "JURWHOLE"));
  std::string whole;
  {
    std::ifstream in(path("jrn/JURWHOLE.DBF"), std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(whole.size(), 40u);
  const size_t cuts[] = {0, 10, 40};
  for (size_t cut : cuts) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    std::ofstream(path("jrn/JUR_C.DBF"), std::ios::binary | std::ios::trunc) << whole.substr(0, cut);
    ASSERT_EQ(H_BEGTRANSACTION("JUR_C"), true);
    journaled_update();
    EXPECT_EQ(H_ROLLBACKTRANSACTION(), true);
    H_CLOSEALIAS({"stoc", "mis"});
    expect_as_before();
    EXPECT_EQ(H_EXISTTRANSACTION("JUR_C"), false);
    EXPECT_FALSE(std::filesystem::exists(path("jrn/JUR_C.DB$"))) << "the table it was mended from is gone";
  }
  ASSERT_EQ(H_BEGTRANSACTION("JURWHOLE"), true);
  EXPECT_EQ(H_EXISTTRANSACTION("JURWHOLE"), true) << "the open one is looked at, not mended";
  H_ENDTRANSACTION();
  std::ifstream in(path("jrn/JURWHOLE.DBF"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), whole);
}

TEST_F(TransactionTest, RollingBackInsideTheUpdatePutsEveryRecordBack) {
  ASSERT_EQ(H_BEGTRANSACTION("JURMARFA"), true);
  journaled_update();
  EXPECT_EQ(H_ROLLBACKTRANSACTION(), true);
  EXPECT_FALSE(journal_exists());
  EXPECT_EQ(current_transaction(), "");
  EXPECT_TRUE(areas().used(catalog_entry("stoc"))) << "tables the update opened stay open";
  H_CLOSEALIAS({"stoc", "mis"});
  expect_as_before();
}

// What a crash leaves: the journal, found at the next start by any station.
TEST_F(TransactionTest, AJournalLeftBehindBlocksNewUpdatesUntilRolledBack) {
  ASSERT_EQ(H_BEGTRANSACTION("JURMARFA"), true);
  journaled_update();
  reset_journal_state();  // the station is gone
  test::catalogue_journal_db(dir_ + "/");
  TransactionHead head;
  EXPECT_EQ(H_EXISTTRANSACTION("JURMARFA", &head), true);
  EXPECT_EQ(head.station, "A1             ");
  EXPECT_EQ(head.appl, "M");
  EXPECT_FALSE(head.date.empty());
  EXPECT_EQ(head.time.size(), 5u);
  EXPECT_EQ(head.time[2], ':');
  EXPECT_EQ(H_BEGTRANSACTION("JURMARFA"), false);
  EXPECT_FALSE(areas().used(catalog_entry("jrn")));
  EXPECT_EQ(H_ROLLBACKTRANSACTION("JURMARFA"), true);
  expect_as_before();
  EXPECT_EQ(H_EXISTTRANSACTION("JURMARFA", &head), false);
  EXPECT_EQ(head.station, std::string(15, ' '));
  EXPECT_EQ(head.time, "  :  ");
  EXPECT_EQ(H_BEGTRANSACTION("JURMARFA"), true);
  H_ENDTRANSACTION();
}

// Hand-written journals: an empty one, and one that names a record the
// table no longer has (packed since).
TEST_F(TransactionTest, RollBackSkipsRecordsPastTheEndAndErasesAnEmptyJournal) {
  std::string journal = path("jrn/JURMARFA.JUR");
  ASSERT_OK(jrn::create_file(dbf::Env::posix(), journal, {"B", "M", "01/02/24", "10:00:00"}));
  EXPECT_EQ(H_ROLLBACKTRANSACTION("JURMARFA"), true);
  EXPECT_FALSE(journal_exists());

  ASSERT_OK(jrn::create_file(dbf::Env::posix(), journal, {"B", "M", "01/02/24", "10:00:00"}));
  uint64_t at = jrn::kFirstEntry;
  std::string image = before_stoc.records[1];
  ASSERT_OK(jrn::append_entry(dbf::Env::posix(), journal, {"mis", 99, 'R', " M9           99.00"}, &at));
  ASSERT_OK(jrn::append_entry(dbf::Env::posix(), journal, {"stoc", 2, 'R', image}, &at));
  ASSERT_OK(jrn::append_entry(dbf::Env::posix(), journal, {"stoc", 7, 'A', ""}, &at));
  {
    const gate::Unjournaled dead_run("the case changes the table as the dead run left it");
    std::unique_ptr<dbf::Table> t;
    ASSERT_OK(dbf::Table::open(path("STOC"), {true, false}, &t));
    ASSERT_OK(t->attach_index(path("STOC_COD")));
    ASSERT_OK(t->go_to(2));
    ASSERT_OK(t->put("CODE", Value("ZZ")));
    ASSERT_OK(t->close());
  }
  EXPECT_EQ(H_ROLLBACKTRANSACTION("JURMARFA"), true);
  EXPECT_FALSE(journal_exists());
  expect_as_before();
}

// Sequence faults and impossible arguments end the program.
TEST_F(TransactionTest, ImpossibleCallsEndTheProgram) {
  struct Case {
    const char* what;
    bool begin;
    std::function<void()> call;
    int level;
    std::string message;
  } cases[] = {
      {"write outside", false, [] { H_WRITETRANSACTION("stoc", 1, "E"); }, 2,
       "Incercare de jurnalizare in afara unei tranzactii !"},
      {"end outside", false, [] { H_ENDTRANSACTION(); }, 2, "Incercare de a termina o tranzactie neinceputa"},
      {"unknown operation", true, [] { H_WRITETRANSACTION("stoc", 1, "X"); }, 2,
       "Operatie eronata la jurnalizare articole"},
      {"alias too long for the journal", true, [] { H_WRITETRANSACTION("stocx", 1, "D"); }, 2,
       "Operatie eronata la jurnalizare articole"},
      {"edit of a record the table lacks", true, [] { H_WRITETRANSACTION("stoc", 9, "E"); }, 2,
       "Operatie eronata la jurnalizare articole"},
      {"record number past seven digits", true, [] { H_WRITETRANSACTION("stoc", 10000000, "A"); }, 1,
       "depasire numar maxim de articole admise in stoc"},
      {"begin inside", true, [] { H_BEGTRANSACTION("JURMARFA"); }, 2,
       "Tranzactie inceputa in interiorul tranzactiei JURMARFA"},
      {"a name that leaves the folder", false, [] { H_BEGTRANSACTION("../JURMARFA"); }, 2,
       "Nume de tranzactie eronat: \"../JURMARFA\""},
      {"no journal in the catalogue", false,
       [] {
         catalog_remove(catalog_entry("jrn"));
         H_BEGTRANSACTION("JURMARFA");
       },
       2, "Fisierul jurnal nu este definit in catalogul fisierelor"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::catalogue_journal_db(dir_ + "/");
    ASSERT_TRUE(H_USEALIAS("stoc"));
    if (c.begin) {
      ASSERT_EQ(H_BEGTRANSACTION("JURMARFA"), true);
    }
    int level = -1;
    EXPECT_EQ(test::end_message(c.call, &level), c.message);
    EXPECT_EQ(level, c.level);
    if (c.begin) {
      EXPECT_EQ(H_ROLLBACKTRANSACTION(), true);
    }
  }
}

// A journal that cannot be written, or one whose images do not fit their
// tables, ends the program; a roll-back checks every image before it writes.
TEST_F(TransactionTest, FileErrorsAndDamagedJournalsEndTheProgramBeforeAnyTableChanges) {
  std::filesystem::create_directory(path("jrn/JURMARFA.JU$"));
  int level = 0;
  EXPECT_EQ(test::end_message([] { H_BEGTRANSACTION("JURMARFA"); }, &level),
            "Eroare DOS 21 ptr. fisierul " + path("jrn/JURMARFA.JUR"));
  EXPECT_EQ(level, 1);
  test::catalogue_journal_db(dir_ + "/");
  std::filesystem::remove(path("jrn/JURMARFA.JU$"));

  std::string journal = path("jrn/JURMARFA.JUR");
  ASSERT_OK(jrn::create_file(dbf::Env::posix(), journal, {"B", "M", "01/02/24", "10:00:00"}));
  uint64_t at = jrn::kFirstEntry;
  ASSERT_OK(jrn::append_entry(dbf::Env::posix(), journal, {"stoc", 1, 'D', ""}, &at));
  ASSERT_OK(jrn::append_entry(dbf::Env::posix(), journal, {"mis", 2, 'E', " M2 too short"}, &at));
  {
    const gate::Unjournaled dead_run("the case changes the table as the dead run left it");
    std::unique_ptr<dbf::Table> t;
    ASSERT_OK(dbf::Table::open(path("STOC"), {true, false}, &t));
    ASSERT_OK(t->go_to(1));
    ASSERT_OK(t->mark_deleted());
    ASSERT_OK(t->close());
  }
  TableBytes deleted = table_bytes(path("STOC.DBF"));
  EXPECT_EQ(test::end_message([] { H_ROLLBACKTRANSACTION("JURMARFA"); }, &level), "Fisier jurnal distrus");
  EXPECT_EQ(level, 2);
  EXPECT_EQ(table_bytes(path("STOC.DBF")).records, deleted.records);
  EXPECT_TRUE(journal_exists());
}

TEST_F(TransactionTest, TablesPastTheCriticalRecordNumberAreReportedAtTheEnd) {
  std::string shown;
  vt->set_idle_hook([&](con::VirtualBackend& b) {
    shown += b.dump();
    b.push_key(13);
  });
  ASSERT_EQ(H_BEGTRANSACTION("JURMARFA"), true);
  H_WRITETRANSACTION("stoc", 999999, "D");
  ASSERT_TRUE(shown.empty());
  H_WRITETRANSACTION("stoc", 1000000, "A");
  H_WRITETRANSACTION("stoc", 1000001, "A");
  H_WRITETRANSACTION("mis", 2000000, "D");
  H_ENDTRANSACTION();
  EXPECT_NE(shown.find("Atentie !"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Fisiere implicate in jurnalizare,"), std::string::npos) << shown;
  EXPECT_NE(shown.find("-stoc -Stocuri"), std::string::npos) << shown;
  EXPECT_NE(shown.find("-mis -Miscari"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("-stoc -Stocuri", shown.find("-stoc -Stocuri") + 1), std::string::npos) << "once";
}

// Its entries "E" hold values; the roll-back puts them back.
TEST_F(TransactionTest, AJournalLeftByAnEarlierBuildStillRollsBack) {
  const std::string journal = path("jrn/JURMARFA.JUR");
  uint64_t at = jrn::kFirstEntry;
  ASSERT_OK(jrn::create_file(dbf::Env::posix(), journal, kHead));
  const std::string image = " OLD1     2.50020240101F" + std::string(10, ' ');
  ASSERT_OK(jrn::append_entry(dbf::Env::posix(), journal, {"stoc", 1, 'E', image}, &at));
  EXPECT_EQ(H_ROLLBACKTRANSACTION("JURMARFA"), true);
  EXPECT_FALSE(journal_exists());
  EXPECT_EQ(table_bytes(path("STOC.DBF")).records[0], image);
  EXPECT_EQ(test::index_problems(dir_ + "/"), std::vector<std::string>{});
}

TEST_F(TransactionTest, ScriptsSeeTheSameCalls) {
  auto call = [&](std::string_view fn, std::vector<Value> args = {}) {
    return rt.call(fn, std::span<Value>(args));
  };
  xb::Ref head;
  EXPECT_EQ(test::show(call("H_EXISTTRANSACTION", {Value("JURMARFA"), test::ScriptEnv::ref(head)})), ".F.");
  EXPECT_EQ(test::show(*head), "{\"               \",\" \",d:,\"  :  \"}");
  EXPECT_EQ(test::show(call("H_BEGTRANSACTION", {Value("JURMARFA")})), ".T.");
  EXPECT_TRUE(H_USEALIAS("stoc"));
  call("H_WRITETRANSACTION", {Value("stoc"), Value::num(1), Value("E")});
  EXPECT_EQ(test::show(call("H_EXISTTRANSACTION", {Value("JURMARFA"), test::ScriptEnv::ref(head)})), ".T.");
  EXPECT_EQ(test::show(head->arr()[1]), "\"M\"");
  EXPECT_EQ(test::show(call("H_ROLLBACKTRANSACTION")), ".T.");
  EXPECT_EQ(test::show(call("H_BEGTRANSACTION", {Value("JURMARFA")})), ".T.");
  call("H_ENDTRANSACTION");
  EXPECT_FALSE(journal_exists());
}

// --- Two stations, crashes and the start-up offer -------------------------------

std::string log_rows(const std::string& dir) {
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(dir + "/" + schema::hlog().file, {}, &t).ok()) return "(no log)";
  std::string out;
  for (Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip()) {
    Value op, phase, text, station;
    EXPECT_TRUE(t->get("SD01", &op).ok() && t->get("SD02", &phase).ok() && t->get("SD03", &text).ok() &&
                t->get("SB01", &station).ok());
    std::string t = text.str();
    t.erase(t.find_last_not_of(' ') + 1);
    out += op.str() + phase.str() + " " + station.str() + " " + test::show(Value(t)) + "\n";
  }
  return out;
}

void be_batch(bool on) {
  xb::Runtime& rt = xb::Runtime::current();
  rt.make_public("ApelBat");
  rt.assign("ApelBat", Value(on));
}

// The roll-back tells the user to wait on the last row and gives the row
// back when it ends; an unattended run is told nothing.
TEST_F(TransactionTest, ARollBackShowsTheWaitNoticeAndGivesTheRowBack) {
  con::Screen& scr = con::console().screen();
  const Prompts before = installed_prompts();
  std::vector<std::string> shown;
  Prompts p;
  p.message = [&](int, const std::string& text, std::optional<double>) {
    shown.push_back(text);
    scr.put(scr.max_row(), 0, text, con::Attr{});
    return std::string(" ");
  };
  install_prompts(p);
  scr.put(scr.max_row(), 0, "F1-ajutor  Esc-revenire", con::Attr{});
  const std::string row = scr.row_text(scr.max_row());
  for (bool batch : {false, true}) {
    SCOPED_TRACE(batch ? "unattended" : "at the screen");
    be_batch(batch);
    shown.clear();
    ASSERT_EQ(H_BEGTRANSACTION("JURMARFA"), true);
    journaled_update();
    EXPECT_EQ(H_ROLLBACKTRANSACTION(), true);
    H_CLOSEALIAS({"stoc", "mis"});
    EXPECT_EQ(shown, batch ? std::vector<std::string>{} : std::vector<std::string>{"Asteptati !"});
    EXPECT_EQ(scr.row_text(scr.max_row()), row);
  }
  install_prompts(before);
  expect_as_before();
}

TEST_F(TransactionTest, ASecondStationIsKeptOutWhileTheFirstIsInside) {
  test::StationProcess first({"hold", dir_ + "/"});
  ASSERT_EQ(first.wait_line(), "READY");
  std::string shown;
  vt->set_idle_hook([&](con::VirtualBackend& b) {
    shown += b.dump();
    b.push_key(27);  // Abandon
  });
  EXPECT_EQ(H_BEGTRANSACTION("JURMARFA"), std::nullopt);
  EXPECT_NE(shown.find("Incerc sa deschid EXCLUSIV fisierul Jurnal tranzactii"), std::string::npos) << shown;
  be_batch(true);
  EXPECT_EQ(H_EXISTTRANSACTION("JURMARFA"), std::nullopt);
  EXPECT_EQ(H_ROLLBACKTRANSACTION("JURMARFA"), std::nullopt);
  EXPECT_EQ(H_BEGTRANSACTION("JURMARFA"), std::nullopt);
  first.say("go");
  int status = first.finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(H_EXISTTRANSACTION("JURMARFA"), false);
  EXPECT_EQ(H_BEGTRANSACTION("JURMARFA"), true);
  H_ENDTRANSACTION();
}

// A roll-back inside an update meets a table another station holds: the
// journal stays, the update can neither write nor end, and a later
// roll-back completes it.
TEST_F(TransactionTest, ARollBackThatCannotLockATableKeepsTheJournalUntilItCan) {
  test::StationProcess other({"lock", dir_ + "/", "mis", "1"});
  ASSERT_EQ(other.wait_line(), "READY");
  be_batch(true);
  ASSERT_EQ(H_BEGTRANSACTION("JURMARFA"), true);
  journaled_update();
  TableBytes updated = table_bytes(path("STOC.DBF"));
  EXPECT_EQ(H_ROLLBACKTRANSACTION(), false);
  EXPECT_TRUE(journal_exists());
  EXPECT_EQ(current_transaction(), "JURMARFA");
  EXPECT_EQ(compare_rolled_back(updated, table_bytes(path("STOC.DBF"))), "") << "nothing written back yet";
  int level = 0;
  EXPECT_EQ(test::end_message([] { H_ENDTRANSACTION(); }, &level), "Tranzactia JURMARFA nu au fost restaurata !");
  EXPECT_EQ(level, 2);
  EXPECT_EQ(test::end_message([] { H_WRITETRANSACTION("stoc", 1, "E"); }),
            "Incercare de jurnalizare in afara unei tranzactii !");
  other.say("go");
  other.finish();
  EXPECT_EQ(H_ROLLBACKTRANSACTION(), true);
  EXPECT_EQ(current_transaction(), "");
  H_CLOSEALIAS({"stoc", "mis"});
  expect_as_before();
}

// The update of the journal station, killed after each of its steps (every
// journal write and every table write), then a new start that offers the
// roll-back and takes it.  Killed before the journal is erased the tables
// are as before the update; after, as the update left them.
TEST_F(TransactionTest, AStationKilledAnywhereInAnUpdateLeavesTheTablesWholeAfterTheNextStart) {
  const int kLastStep = 12;
  std::string done = dir_ + "/done/";
  ASSERT_TRUE(test::create_journal_db(done));
  test::StationProcess complete({"update", done});
  ASSERT_EQ(complete.finish(), 0);
  for (int step = 0; step <= kLastStep; ++step) {
    SCOPED_TRACE("killed after step " + std::to_string(step));
    std::string dir = dir_ + "/k" + std::to_string(step) + "/";
    ASSERT_TRUE(test::create_journal_db(dir));
    TableBytes stoc = table_bytes(dir + "STOC.DBF"), mis = table_bytes(dir + "MIS.DBF");
    test::StationProcess update({"update", dir}, {"JOURNAL_KILL_AT=" + std::to_string(step)});
    int status = update.finish();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    test::StationProcess start({"recover", dir});
    std::string outcome = start.wait_line();
    EXPECT_EQ(start.finish(), 0);
    if (step < kLastStep) {
      EXPECT_EQ(outcome, std::to_string(int(RecoveryOutcome::kRestored)));
      EXPECT_EQ(compare_rolled_back(stoc, table_bytes(dir + "STOC.DBF")), "");
      EXPECT_EQ(compare_rolled_back(mis, table_bytes(dir + "MIS.DBF")), "");
    } else {
      EXPECT_EQ(outcome, std::to_string(int(RecoveryOutcome::kNoJournal)));
      EXPECT_EQ(table_bytes(dir + "STOC.DBF").records, table_bytes(done + "STOC.DBF").records);
      EXPECT_EQ(table_bytes(dir + "MIS.DBF").records, table_bytes(done + "MIS.DBF").records);
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "jrn/JURMARFA.JUR"));
    EXPECT_EQ(test::index_problems(dir), std::vector<std::string>{});
  }
}

// --- A crash at every change of the disk ----------------------------------------

using Values = std::vector<std::pair<const char*, Value>>;

// A record edited under the journal: the table lock, or a record lock.
bool journaled_edit(dbf::Table& t, const char* alias, uint32_t recno, const Values& values) {
  H_WRITETRANSACTION(alias, recno, "E");
  Status s = t.go_to(recno);
  if (s.ok() && !t.table_locked()) s = t.lock_record();
  for (const auto& [field, v] : values)
    if (s.ok()) s = t.put(field, v);
  return s.ok();
}

// Journaled before it happens, with the number it will take.
bool journaled_append(dbf::Table& t, const char* alias, const Values& values) {
  uint32_t last = 0;
  if (!t.lastrec(&last).ok()) return false;
  H_WRITETRANSACTION(alias, last + 1, "A");
  Status s = t.append_blank(false);
  for (const auto& [field, v] : values)
    if (s.ok()) s = t.put(field, v);
  return s.ok() && t.recno() == last + 1;
}

// Edits of an indexed and a plain field of both tables, a deletion, an
// append on each, a commit half-way, mis closed before the end, the end
// and the closing: stoc under the table lock (cached), mis shared
// (written record by record).  false at the first call that fails; a call
// that ends the program throws.
bool crash_update() {
  dbf::WorkAreas& w = dbf::WorkAreas::of(xb::Runtime::current());
  if (!H_USEALIAS({"stoc", "mis"}) || H_BEGTRANSACTION("JURMARFA") != true) return false;
  dbf::Table& stoc = *w.table(catalog_entry("stoc"));
  dbf::Table& mis = *w.table(catalog_entry("mis"));
  w.select(catalog_entry("stoc"));
  if (!H_FILLOCK()) return false;
  const Value memo("a memo longer than the first one, so that it is written in blocks of its own");
  bool ok = journaled_edit(stoc, "stoc", 2, {{"CODE", Value("C2X")}, {"QTY", Value::num(77, 3)}, {"NOTE", memo}}) &&
            journaled_edit(mis, "mis", 3, {{"NAME", Value("CHANGED")}, {"VAL", Value::num(1.5, 2)}}) &&
            w.commit_all().ok();
  if (ok) H_WRITETRANSACTION("stoc", 1, "D");
  ok = ok && stoc.go_to(1).ok() && stoc.mark_deleted().ok() &&
       journaled_append(stoc, "stoc", {{"CODE", Value("NEW")}, {"QTY", Value::num(5, 3)}}) &&
       journaled_append(mis, "mis", {{"NAME", Value("ADDED")}, {"VAL", Value::num(2, 2)}}) &&
       journaled_edit(mis, "mis", 1, {{"NAME", Value("AGAIN")}});
  if (!ok) return false;
  H_CLOSEALIAS({"mis"});
  H_ENDTRANSACTION();
  return H_CLOSEALIAS({"stoc"}), true;
}

// How the program dies at its chosen change of the disk: killed, with what
// it wrote left in place, or in a power cut that loses every write not
// synced by then, or the newer half of each file's.
enum class Death { kKilled, kPowerCut, kPowerCutHalf };

// The update run by a program whose disk is env, dying at its at-th
// change (0: never); true when it died there.  When it completes, a power
// cut still comes, after the end.
bool run_update(dbf::Env* disk, int at, Death death = Death::kKilled, bool (*update)() = crash_update) {
  dbf::FaultEnv fault(disk);
  if (at > 0 && death == Death::kKilled) fault.crash_at(at);
  if (at > 0 && death == Death::kPowerCut) fault.power_cut_at(at);
  if (at > 0 && death == Death::kPowerCutHalf) fault.power_cut_at(at, dbf::FaultEnv::Loss::kNewerHalf);
  dbf::WorkAreas areas(xb::Runtime::current(), &fault);
  areas.install();
  test::catalogue_journal_db("/db/");
  try {
    update();
  } catch (...) {  // the program ended: nothing more of it reaches the disk
  }
  test::reset_program();
  bool died = fault.crashed();
  fault.power_cut_now();
  EXPECT_TRUE(fault.cut_status().ok()) << fault.cut_status().to_string();
  return died;
}

// The next start: the roll-back offered when a journal is left.
void next_start(dbf::Env* disk) {
  dbf::WorkAreas areas(xb::Runtime::current(), disk);
  areas.install();
  test::catalogue_journal_db("/db/");
  try {
    std::optional<bool> exists = H_EXISTTRANSACTION("JURMARFA");
    EXPECT_TRUE(exists.has_value());
    if (exists.value_or(false)) {
      EXPECT_EQ(H_ROLLBACKTRANSACTION("JURMARFA"), true);
    }
  } catch (...) {
    ADD_FAILURE() << "the start ended the program: a journal it cannot read";
  }
  test::reset_program();
}

// The update dies at each call that changes the disk in turn - every write,
// sync, creation, rename and removal - until one run completes (the power
// cut then comes after the end).  After the
// next start every table holds, byte for byte, its records from before
// (records the update added deleted) or from after the update, and every
// index agrees with its table.  The number of deaths tried.  The update
// is crash_update() unless another is given.
int die_at_every_change(Death death, bool (*update)() = crash_update) {
  be_batch(true);
  const std::string db = "/db/";
  std::unique_ptr<dbf::Env> before = dbf::new_mem_env(), after = dbf::new_mem_env();
  EXPECT_TRUE(test::create_journal_db(db, before.get()));
  EXPECT_TRUE(test::create_journal_db(db, after.get()));
  EXPECT_FALSE(run_update(after.get(), 0, Death::kKilled, update));
  EXPECT_FALSE(after->exists(db + "jrn/JURMARFA.JUR"));
  const std::string tables[] = {"STOC.DBF", "MIS.DBF"};
  bool changes = false;
  for (const auto& t : tables)
    changes = changes || table_bytes(*after, db + t).records != table_bytes(*before, db + t).records;
  EXPECT_TRUE(changes) << "the update changes no table";
  int k = 1;
  for (; !::testing::Test::HasFailure(); ++k) {  // the first death that goes wrong tells the story
    SCOPED_TRACE("died at change " + std::to_string(k));
    std::unique_ptr<dbf::Env> disk = dbf::new_mem_env();
    EXPECT_TRUE(test::create_journal_db(db, disk.get()));
    bool died = run_update(disk.get(), k, death, update);
    bool journal_left = disk->exists(db + "jrn/JURMARFA.JUR");
    next_start(disk.get());
    EXPECT_FALSE(disk->exists(db + "jrn/JURMARFA.JUR"));
    bool as_after = !journal_left;
    for (const auto& t : tables)
      as_after = as_after && table_bytes(*disk, db + t).records == table_bytes(*after, db + t).records;
    for (const auto& t : tables) {
      if (as_after) continue;
      EXPECT_EQ(compare_rolled_back(table_bytes(*before, db + t), table_bytes(*disk, db + t)), "") << t;
    }
    EXPECT_EQ(test::index_problems(db, disk.get()), std::vector<std::string>{});
    if (!died) break;
  }
  return k;
}

TEST_F(TransactionTest, ADeathAtAnyChangeOfTheDiskLeavesTheTablesAsBeforeOrAsAfter) {
  EXPECT_GT(die_at_every_change(Death::kKilled), 40) << "the update changes the disk at every step";
}

// The same deaths in a power cut: what was written but not synced by then
// is lost, so a table write that reached the disk before its journal entry
// did, or a journal erased before the tables were on disk, shows here.
TEST_F(TransactionTest, APowerCutAtAnyChangeOfTheDiskLeavesTheTablesAsBeforeOrAsAfter) {
  for (Death death : {Death::kPowerCut, Death::kPowerCutHalf}) {
    SCOPED_TRACE(death == Death::kPowerCut ? "every write not synced lost" : "the newer half lost");
    EXPECT_GT(die_at_every_change(death), 40) << "the update changes the disk at every step";
  }
}

// On the shared table, an append with a memo and a memo edited into
// blocks of its own.  The append's count reaches the header at the append,
// its text the memo file later, so a cut can keep the record and lose the
// blocks it points at; the edited record's image points at its old
// blocks, which were on the disk before the update.
bool memo_update() {
  dbf::WorkAreas& w = dbf::WorkAreas::of(xb::Runtime::current());
  if (!H_USEALIAS({"stoc"}) || H_BEGTRANSACTION("JURMARFA") != true) return false;
  dbf::Table& stoc = *w.table(catalog_entry("stoc"));
  const Value added("the new record's memo, long enough to take blocks of its own at the end of the file");
  const Value edited("the second record's memo made longer than it was, so that it moves to new blocks");
  const bool ok = journaled_append(stoc, "stoc", {{"CODE", Value("NEW")}, {"NOTE", added}}) &&
                  journaled_edit(stoc, "stoc", 2, {{"NOTE", edited}}) && w.commit_all().ok();
  if (!ok) return false;
  H_ENDTRANSACTION();
  return H_CLOSEALIAS({"stoc"}), true;
}

// Rolled back, the update leaves no pointer past the end of the memo file
// as the cut left it (the check of the tables finds none).
TEST_F(TransactionTest, APowerCutInAnUpdateOfMemosLeavesNoPointerPastTheMemoFile) {
  for (Death death : {Death::kPowerCut, Death::kPowerCutHalf}) {
    SCOPED_TRACE(death == Death::kPowerCut ? "every write not synced lost" : "the newer half lost");
    EXPECT_GT(die_at_every_change(death, memo_update), 5) << "the update changes the disk at every step";
  }
}

// An Env that counts the syncs of the files it opens.
struct SyncCounter : vdtest::WatchEnv {
  using WatchEnv::WatchEnv;
  int syncs = 0;
  void changed(Change what, const std::string&) override { syncs += what == Change::kSync; }
};

// The syncs of an update that rewrites n records of each table and appends
// n to the locked one: stoc under the table lock, journaled record by
// record between its edits; then mis, shared and written record by record,
// its records journaled before the first one changed.
int syncs_of_update(int n) {
  std::unique_ptr<dbf::Env> disk = dbf::new_mem_env();
  if (!test::create_journal_db("/db/", disk.get())) return -1;
  SyncCounter counter(disk.get());
  dbf::WorkAreas areas(xb::Runtime::current(), &counter);
  areas.install();
  test::catalogue_journal_db("/db/");
  int syncs = -1;
  auto run = [&] {
    if (!H_USEALIAS({"stoc", "mis"})) return;
    dbf::Table& stoc = *areas.table(catalog_entry("stoc"));
    dbf::Table& mis = *areas.table(catalog_entry("mis"));
    for (int i = 0; i < n; ++i)
      if (!test::fill_row(stoc, {Value("S" + std::to_string(i))}).ok() || !test::fill_row(mis, {Value("M")}).ok()) return;
    if (!areas.commit_all().ok()) return;
    counter.syncs = 0;
    if (H_BEGTRANSACTION("JURMARFA") != true) return;
    areas.select(catalog_entry("stoc"));
    if (!H_FILLOCK()) return;
    std::vector<uint32_t> shared;
    for (int i = 1; i <= n; ++i) shared.push_back(uint32_t(3 + i));
    H_WRITETRANSACTION_BLOCK("mis", shared);
    for (int i = 1; i <= n; ++i)
      if (!journaled_edit(stoc, "stoc", uint32_t(4 + i), {{"QTY", Value::num(i, 3)}}) ||
          !journaled_append(stoc, "stoc", {{"CODE", Value("A")}}))
        return;
    for (int i = 1; i <= n; ++i)
      if (!journaled_edit(mis, "mis", uint32_t(3 + i), {{"VAL", Value::num(i, 2)}}) ||
          !journaled_edit(mis, "mis", uint32_t(3 + i), {{"NAME", Value("M2")}}))
        return;
    H_ENDTRANSACTION();
    syncs = counter.syncs;
  };
  run();
  test::reset_program();
  return syncs;
}

// A clerk's validation waits on the disk a fixed number of times, not once
// a line.
TEST_F(TransactionTest, AnUpdateCostsTheSameSyncsWhateverItsSize) {
  be_batch(true);
  const int small = syncs_of_update(3);
  ASSERT_GT(small, 0);
  EXPECT_EQ(syncs_of_update(30), small);
  EXPECT_EQ(syncs_of_update(300), small);
}

// A table closed inside the update has its writes on disk before the
// journal that could undo them is erased.
TEST_F(TransactionTest, ATableClosedInsideTheUpdateIsSyncedBeforeTheJournalGoes) {
  be_batch(true);
  std::unique_ptr<dbf::Env> disk = dbf::new_mem_env();
  ASSERT_TRUE(test::create_journal_db("/db/", disk.get()));
  std::vector<std::string> order;
  // The writes, syncs and removals in the order they reach the disk.
  struct Recorder : vdtest::WatchEnv {
    Recorder(dbf::Env* b, std::vector<std::string>* o) : WatchEnv(b), out(o) {}
    std::vector<std::string>* out;
    void changed(Change what, const std::string& path) override {
      if (what == Change::kWrite || what == Change::kTruncate) out->push_back("write " + path);
      if (what == Change::kSync) out->push_back("sync " + path);
      if (what == Change::kRemove) out->push_back("remove " + path);
    }
  } recorder(disk.get(), &order);
  {
    dbf::WorkAreas areas(xb::Runtime::current(), &recorder);
    areas.install();
    test::catalogue_journal_db("/db/");
    ASSERT_TRUE(H_USEALIAS({"mis"}));
    ASSERT_EQ(H_BEGTRANSACTION("JURMARFA"), true);
    dbf::Table& mis = *areas.table(catalog_entry("mis"));
    ASSERT_TRUE(journaled_edit(mis, "mis", 2, {{"NAME", Value("CLOSED")}}));
    order.clear();
    H_CLOSEALIAS({"mis"});
    H_ENDTRANSACTION();
    test::reset_program();
  }
  auto at = [&](const std::string& what) {
    return std::find(order.begin(), order.end(), what) - order.begin();
  };
  const auto erased = at("remove /db/jrn/JURMARFA.JUR");
  ASSERT_LT(erased, std::ssize(order));
  EXPECT_LT(at("sync /db/MIS.DBF"), erased);
  EXPECT_LT(at("sync /db/MIS_NAM.NTX"), erased);
}

TEST_F(TransactionTest, TheStartOffersTheRollBackAndLogsIt) {
  H_LOGSTATE(true);
  int windows = 0;
  std::string shown;
  int answer = 27;
  vt->set_idle_hook([&](con::VirtualBackend& b) {
    ++windows;
    shown = b.dump();
    b.push_key(answer);
  });
  EXPECT_EQ(offer_journal_recovery("JURMARFA"), RecoveryOutcome::kNoJournal);
  EXPECT_EQ(windows, 0);
  ASSERT_EQ(H_BEGTRANSACTION("JURMARFA"), true);
  journaled_update();
  reset_journal_state();
  test::catalogue_journal_db(dir_ + "/");
  H_LOGSTATE(true);

  EXPECT_EQ(offer_journal_recovery("JURMARFA"), RecoveryOutcome::kDeclined);
  EXPECT_EQ(windows, 1);
  EXPECT_NE(shown.find("Incident in ultima operatie de actualizare !"), std::string::npos) << shown;
  EXPECT_NE(shown.find("la statia:A1              data:"), std::string::npos) << shown;
  EXPECT_TRUE(journal_exists());
  EXPECT_EQ(log_rows(dir_), "");

  answer = 13;
  EXPECT_EQ(offer_journal_recovery("JURMARFA"), RecoveryOutcome::kRestored);
  EXPECT_EQ(windows, 2);
  EXPECT_FALSE(journal_exists());
  expect_as_before();
  EXPECT_EQ(log_rows(dir_), "O> A1 \"Refacere BD dupa incident la operatia de actualiz.\"\n");
  EXPECT_EQ(test::show(*rt.var("X_OPER")), "\"O\"");
}

// DA while another station holds a table: the roll-back fails, its log
// entry stays open, and the window asks again.
TEST_F(TransactionTest, AFailedRecoveryAsksAgain) {
  ASSERT_EQ(H_BEGTRANSACTION("JURMARFA"), true);
  journaled_update();
  reset_journal_state();
  test::catalogue_journal_db(dir_ + "/");
  H_LOGSTATE(true);
  test::StationProcess other({"lock", dir_ + "/", "stoc", "3"});
  ASSERT_EQ(other.wait_line(), "READY");
  std::vector<int> answers{13, 27};
  std::vector<std::string> shown;
  vt->set_idle_hook([&](con::VirtualBackend& b) {
    shown.push_back(b.dump());
    b.push_key(answers[std::min(shown.size(), answers.size()) - 1]);
  });
  EXPECT_EQ(offer_journal_recovery("JURMARFA"), RecoveryOutcome::kDeclined);
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[0].find("nu au fost restaurata"), std::string::npos) << shown[0];
  EXPECT_NE(shown.back().find("Tranzactia JURMARFA nu au fost restaurata !"), std::string::npos) << shown.back();
  EXPECT_TRUE(journal_exists());
  EXPECT_EQ(log_rows(dir_), "O< A1 \"Refacere BD dupa incident la operatia de actualiz.\"\n");
}

TEST(JournalRecoveryLines, TheWarningNamesTheStationDateAndTimeOfTheIncident) {
  xb::Runtime::current().settings().date_format = "dd/mm/yyyy";
  TransactionHead head{"A1             ", "M", xb::Date::from_ymd(2024, 3, 5), "14:07"};
  std::vector<std::string> expected = {
      "",
      "    Incident in ultima operatie de actualizare !",
      "    la statia:A1              data:05/03/2024 ora:14:07",
      "",
      "    Baza de date este incoerenta, dar operatia a fost jurnalizata si prin",
      "    refacere puteti sa-o readuceti in starea de dinaintea operatiei  care",
      "    a cauzat incidentul. In functie de natura  incidentului, cauza lui se",
      "    poate elimina fie inaintea refacerii, fie dupa.",
      "",
      "    \xFE Refaceti baza de date, raspunzind DA.",
      "    ATENTIE ! Nu reorganizati baza de date inaintea refacerii !",
      "    \xFE Daca refacerea nu s-a terminat corect, la urmatoarea lansare a",
      "    programului  raspundeti NU  si nu  mai  executati operatii  de",
      "    actualizare, in schimb  puteti executa operatii de consultare.",
      "    \xFE In final, daca nu aveti alta solutie, restaurati  ultima copie",
      "    de pe discheta.",
      "",
      "    Refaceti ?",
  };
  EXPECT_EQ(journal_recovery_lines(head, "JURMARFA", false), expected);
  expected.back() = "    Tranzactia JURMARFA nu au fost restaurata !";
  expected.push_back("    Reluati ?");
  EXPECT_EQ(journal_recovery_lines(head, "JURMARFA", true), expected);
}

}  // namespace
}  // namespace vd
