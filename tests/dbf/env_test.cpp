// The file layer: share modes and byte-range locks of the in-memory and
// POSIX Envs, and the fault-injecting wrapper.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dbf/env/env.h"
#include "platform/dbf/env/fault_env.h"
#include "platform/dbf/env/posix_stats.h"
#include "platform/dbf/table.h"
#include "tests/dbf/testdir.h"

namespace dbf {
namespace {

constexpr OpenMode kShared{true, false, false};
constexpr OpenMode kExcl{true, true, false};
constexpr OpenMode kCreate{true, false, true};

std::unique_ptr<File> must_open(Env* env, const std::string& path, OpenMode m) {
  std::unique_ptr<File> f;
  Status s = env->open(path, m, &f);
  EXPECT_TRUE(s.ok()) << s.to_string();
  return f;
}

TEST(MemEnv, ReadWriteAndSize) {
  auto env = new_mem_env();
  auto f = must_open(env.get(), "/d/A.DBF", kCreate);
  ASSERT_TRUE(f->write_at(4, "abc", 3).ok());
  uint64_t n = 0;
  ASSERT_TRUE(f->size(&n).ok());
  EXPECT_EQ(n, 7u);
  char buf[8] = {};
  size_t got = 0;
  ASSERT_TRUE(f->read_at(5, buf, 8, &got).ok());
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(std::string(buf, 2), "bc");
  std::unique_ptr<File> none;
  EXPECT_EQ(env->open("/d/B.DBF", kShared, &none).code(), Status::kNotFound);
}

TEST(MemEnv, StationsConflictButHandlesOfOneStationDoNot) {
  auto a = new_mem_env();
  auto b = new_mem_station(a.get());
  auto fa = must_open(a.get(), "/T.DBF", kCreate);
  auto fa2 = must_open(a.get(), "/T.DBF", kShared);
  auto fb = must_open(b.get(), "/T.DBF", kShared);
  ASSERT_TRUE(fa->lock_range(1000, 1000, LockKind::kExclusive).ok());
  EXPECT_TRUE(fa2->lock_range(1005, 1, LockKind::kExclusive).ok());
  EXPECT_EQ(fb->lock_range(1005, 1, LockKind::kExclusive).code(), Status::kLocked);
  fa.reset();  // closing one handle keeps the other's record lock
  EXPECT_EQ(fb->lock_range(1005, 1, LockKind::kExclusive).code(), Status::kLocked);
  EXPECT_TRUE(fb->lock_range(1006, 1, LockKind::kExclusive).ok());
  std::unique_ptr<File> x;
  EXPECT_EQ(b->open("/T.DBF", kExcl, &x).code(), Status::kLocked);
}

TEST(FaultEnv, FailsTheNthWriteAndCrashes) {
  auto mem = new_mem_env();
  FaultEnv env(mem.get());
  auto f = must_open(&env, "/F.DBF", kCreate);
  env.fail_write(2, true);
  EXPECT_TRUE(f->write_at(0, "a", 1).ok());
  EXPECT_EQ(f->write_at(1, "b", 1).code(), Status::kIoError);
  EXPECT_EQ(f->write_at(2, "c", 1).code(), Status::kIoError);
  EXPECT_TRUE(env.crashed());
  env.heal();
  env.fail_lock(1);
  EXPECT_EQ(f->lock_range(10, 1, LockKind::kExclusive).code(), Status::kLocked);
  EXPECT_TRUE(f->lock_range(10, 1, LockKind::kExclusive).ok());
}

// A failing disk that goes on: the chosen write or sync fails with the
// system's error, returns, and the calls after it pass; a table's commit
// passes the failure on, whichever of its writes or syncs met it.
TEST(FaultEnv, FailsTheNthWriteOrSyncWithItsErrorAndGoesOn) {
  auto mem = new_mem_env();
  FaultEnv env(mem.get());
  auto f = must_open(&env, "/F.DBF", kCreate);
  env.fail_write(2, false, ENOSPC);
  EXPECT_TRUE(f->write_at(0, "a", 1).ok());
  Status s = f->write_at(1, "b", 1);
  EXPECT_EQ(s.code(), Status::kIoError);
  EXPECT_EQ(s.os_error(), ENOSPC);
  EXPECT_TRUE(f->write_at(2, "c", 1).ok());
  EXPECT_FALSE(env.crashed());
  env.fail_sync(2);
  EXPECT_TRUE(f->sync().ok());
  s = f->sync();
  EXPECT_EQ(s.code(), Status::kIoError);
  EXPECT_EQ(s.os_error(), EIO);
  EXPECT_TRUE(f->sync().ok());
  // A lasting failure: every sync from the nth on, until healed.
  env.fail_sync(2, EIO, true);
  EXPECT_TRUE(f->sync().ok());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(f->sync().code(), Status::kIoError) << i;
  env.heal();
  EXPECT_TRUE(f->sync().ok());
  // Armed again, a lasting failure already begun waits for its new turn.
  env.fail_sync(1, EIO, true);
  EXPECT_EQ(f->sync().code(), Status::kIoError);
  env.fail_sync(2);
  EXPECT_TRUE(f->sync().ok());
  EXPECT_EQ(f->sync().code(), Status::kIoError);
  EXPECT_TRUE(f->sync().ok());

  ASSERT_TRUE(Table::create("/T", {{"CODE", 'C', 6, 0}}, &env).ok());
  for (int nth = 1;; ++nth) {
    SCOPED_TRACE(nth);
    std::unique_ptr<Table> t;
    ASSERT_TRUE(Table::open("/T", {true, false}, &t, &env).ok());
    const int before = env.syncs();
    env.fail_sync(nth);
    ASSERT_TRUE(t->append_blank().ok());
    ASSERT_TRUE(t->put("CODE", xb::Value("A")).ok());
    const Status c = t->commit();
    const bool reached = env.syncs() - before >= nth;
    env.heal();
    ASSERT_TRUE(t->close().ok());
    if (!reached) {
      EXPECT_TRUE(c.ok()) << c.to_string();
      ASSERT_GT(nth, 1) << "the commit never synced";
      break;
    }
    EXPECT_EQ(c.code(), Status::kIoError) << "sync " << nth << " failed and the commit said " << c.to_string();
  }
}

std::string contents(Env* env, const std::string& path) {
  auto f = must_open(env, path, OpenMode{});
  uint64_t n = 0;
  EXPECT_TRUE(f->size(&n).ok());
  std::string out(n, '\0');
  size_t got = 0;
  EXPECT_TRUE(f->read_at(0, out.data(), n, &got).ok());
  return out.substr(0, got);
}

void put(File& f, uint64_t at, const std::string& bytes) {
  ASSERT_TRUE(f.write_at(at, bytes.data(), bytes.size()).ok());
}

// What the disk holds after the power fails at a sync: the synced bytes of
// each file, whatever came after them through any of its handles (spelt
// by other paths, closed or open, exclusive or not) undone - growth,
// overwrites, truncations and a re-creation alike; or, when the disk
// wrote back the older half of them, only the newer half undone (of the
// seven here, the four newest: A's last write, B's truncation, C's
// re-creation and its write).
TEST(FaultEnv, APowerCutUndoesTheWritesNotSyncedAndKeepsTheSyncedOnes) {
  using Loss = FaultEnv::Loss;
  TestDir tmp;
  auto mem = new_mem_env();
  struct Case {
    const char* what;
    Env* env;
    std::string dir, again;  // A spelt another way, where the Env allows it
    Loss loss;
    std::string a, b, c;  // the files after the cut
  } cases[] = {
      {"in memory", mem.get(), "/d", "/d", Loss::kAll, "0123456789", "bbbb", "old contents"},
      {"on the disk", Env::posix(), tmp.dir(), tmp.dir() + "/.", Loss::kAll, "0123456789", "bbbb", "old contents"},
      {"in memory, the newer half lost", mem.get(), "/h", "/h", Loss::kNewerHalf, "01xy", "bbbb", "old contents"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string a = c.dir + "/A.DBF", b = c.dir + "/B.DBF", old = c.dir + "/C.DBF";
    put(*must_open(c.env, old, kCreate), 0, "old contents");
    FaultEnv env(c.env);
    env.power_cut_at_sync(3, c.loss);
    auto fa = must_open(&env, a, kCreate);
    put(*fa, 0, "0123456789");
    ASSERT_TRUE(fa->sync().ok());  // sync 1: these stay
    put(*fa, 2, "xy");
    put(*fa, 12, "grown");
    ASSERT_TRUE(fa->truncate(4).ok());
    auto fa2 = must_open(&env, c.again + "/A.DBF", kShared);
    put(*fa2, 0, "Z");
    fa2.reset();  // written and closed, never synced
    auto fb = must_open(&env, b, OpenMode{true, true, true});
    put(*fb, 0, "bbbb");
    ASSERT_TRUE(fb->sync().ok());  // sync 2: B's bytes stay, A's do not
    ASSERT_TRUE(fb->truncate(1).ok());
    auto fc = must_open(&env, old, kCreate);
    put(*fc, 0, "new");
    EXPECT_FALSE(env.power_cut());
    EXPECT_EQ(fa->sync().code(), Status::kIoError);  // sync 3: the cut
    EXPECT_TRUE(env.power_cut());
    EXPECT_TRUE(env.crashed());
    EXPECT_TRUE(env.cut_status().ok()) << env.cut_status().to_string();
    EXPECT_EQ(fb->write_at(0, "x", 1).code(), Status::kIoError);
    char ch;
    EXPECT_EQ(fb->read_at(0, &ch, 1, nullptr).code(), Status::kIoError);
    fa.reset(), fb.reset(), fc.reset();
    EXPECT_EQ(contents(c.env, a), c.a);
    EXPECT_EQ(contents(c.env, b), c.b);
    EXPECT_EQ(contents(c.env, old), c.c);
  }
}

// Cut at any change, or once the run is over: that change does not
// happen, and of the earlier ones only what a sync confirmed stays.  A file renamed keeps its unsynced
// bytes at risk under its new name; a file created stays, empty.
TEST(FaultEnv, APowerCutAtAChangeKeepsOnlyWhatWasSyncedBeforeIt) {
  struct Case {
    int cut;
    const char* journal;  // the journal's name and contents after the cut
    const char* bytes;
    const char* other;  // the other file's contents, or "-": none
  } cases[] = {
      {2, "/J.JU$", "", "-"},     {3, "/J.JU$", "", "-"},     {4, "/J.JU$", "head", "-"},
      {5, "/J.JUR", "head", "-"}, {6, "/J.JUR", "head", "-"}, {7, "/J.JUR", "head", ""},
      {9, "/J.JUR", "head", "k"},  // the run ends, then the power fails
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("cut at change " + std::to_string(c.cut));
    auto disk = new_mem_env();
    FaultEnv env(disk.get());
    env.power_cut_at(c.cut);
    std::unique_ptr<File> j, k;
    bool ok = env.open("/J.JU$", kCreate, &j).ok() && j->write_at(0, "head", 4).ok() && j->sync().ok() &&
              env.rename("/J.JU$", "/J.JUR").ok() && j->write_at(4, "+entry", 6).ok() &&
              env.open("/K", kCreate, &k).ok() && k->write_at(0, "k", 1).ok() && k->sync().ok();
    EXPECT_EQ(ok, c.cut > 8);
    EXPECT_EQ(env.changes(), std::min(c.cut, 8));
    env.power_cut_now();
    EXPECT_TRUE(env.power_cut());
    j.reset(), k.reset();
    EXPECT_EQ(contents(disk.get(), c.journal), c.bytes);
    if (std::string(c.other) == "-") {
      EXPECT_FALSE(disk->exists("/K"));
    } else {
      EXPECT_EQ(contents(disk.get(), "/K"), c.other);
    }
  }
}

// Within one process the POSIX Env shares one open file description per
// inode; these are the rules that sharing must keep.
TEST(PosixEnv, HandlesOfOneProcessShareLocksAndKeepThemOnClose) {
  TestDir dir;
  std::string p = dir.path("LOCKS.DBF");
  Env* env = Env::posix();
  auto f1 = must_open(env, p, kCreate);
  auto f2 = must_open(env, p, kShared);
  ASSERT_TRUE(f1->lock_range(1000000000, 1000000000, LockKind::kExclusive).ok());
  ASSERT_TRUE(f2->lock_range(1000000005, 1, LockKind::kExclusive).ok());
  ASSERT_TRUE(f2->unlock_range(1000000005, 1).ok());
  // The table lock must still cover record 5 for other processes.
  EXPECT_FALSE(other_process_can_lock(p, 1000000005)) << "unlock punched a hole";
  f1.reset();
  EXPECT_TRUE(other_process_can_lock(p, 1000000005));
  ASSERT_TRUE(f2->lock_range(1000000007, 1, LockKind::kExclusive).ok());
  auto f3 = must_open(env, p, kShared);
  f3.reset();
  EXPECT_FALSE(other_process_can_lock(p, 1000000007)) << "closing a handle dropped a lock";
}

// A sync goes to the disk only where this program wrote since the last
// one: also what a handle wrote and closed without syncing.
TEST(PosixEnv, ASyncReachesTheDiskOnlyForWhatThisProgramWrote) {
  TestDir dir;
  const std::string p = dir.path("SYNC.DBF");
  Env* env = Env::posix();
  const uint64_t start = posix_disk_syncs();
  auto f = must_open(env, p, kCreate);
  ASSERT_TRUE(f->sync().ok());
  EXPECT_EQ(posix_disk_syncs(), start + 1) << "a file created";
  ASSERT_TRUE(f->sync().ok());
  EXPECT_EQ(posix_disk_syncs(), start + 1) << "nothing written since the last sync";
  ASSERT_TRUE(f->write_at(0, "ab", 2).ok());
  f.reset();
  auto g = must_open(env, p, kShared);
  ASSERT_TRUE(g->sync().ok());
  EXPECT_EQ(posix_disk_syncs(), start + 2) << "the writes of a handle closed unsynced";
  g.reset();
  auto h = must_open(env, p, kShared);
  ASSERT_TRUE(h->sync().ok());
  EXPECT_EQ(posix_disk_syncs(), start + 2) << "a file synced before it was closed";
}

TEST(PosixEnv, ExclusiveOpenRefusedWhileOpen) {
  TestDir dir;
  std::string p = dir.path("EXCL.DBF");
  Env* env = Env::posix();
  auto f1 = must_open(env, p, kCreate);
  std::unique_ptr<File> f2;
  EXPECT_EQ(env->open(p, kExcl, &f2).code(), Status::kLocked);
  f1.reset();
  f2 = must_open(env, p, kExcl);
  std::unique_ptr<File> f3;
  EXPECT_EQ(env->open(p, kShared, &f3).code(), Status::kLocked);
  std::unique_ptr<File> missing;
  Status s = env->open(dir.path("NONE.DBF"), kShared, &missing);
  EXPECT_EQ(s.code(), Status::kNotFound);
  EXPECT_EQ(s.os_error(), ENOENT);
  EXPECT_NE(s.message().find("NONE.DBF"), std::string::npos);
}

// A reader looking at a header in place must see another process's write
// at its next look, as a read would.
TEST(PosixEnv, LiveHeadFollowsWritesOfAnotherProcess) {
  TestDir dir;
  std::string p = dir.path("HEAD.NTX");
  auto f = must_open(Env::posix(), p, kCreate);
  EXPECT_EQ(f->live_head(12), nullptr) << "nothing to look at in an empty file";
  ASSERT_TRUE(f->write_at(0, "old header..", 12).ok());
  const volatile uint8_t* head = f->live_head(12);
  if (!head) GTEST_SKIP() << "the scratch folder's file system keeps reading";
  pid_t pid = ::fork();
  if (pid == 0) {
    int fd = ::open(p.c_str(), O_RDWR);
    _exit(fd >= 0 && ::pwrite(fd, "new", 3, 0) == 3 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_EQ(status, 0);
  std::string seen;
  for (size_t i = 0; i < 12; ++i) seen += static_cast<char>(head[i]);
  EXPECT_EQ(seen, "new header..");
  auto again = must_open(Env::posix(), p, kShared);
  EXPECT_EQ(again->live_head(12), head) << "one view a file, whatever its handles";
}

TEST(MemEnv, HasNoLiveHead) {
  auto env = new_mem_env();
  auto f = must_open(env.get(), "/d/H.NTX", kCreate);
  ASSERT_TRUE(f->write_at(0, "old header..", 12).ok());
  EXPECT_EQ(f->live_head(12), nullptr);
}

}  // namespace
}  // namespace dbf
