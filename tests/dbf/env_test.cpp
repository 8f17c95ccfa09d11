// The file layer: share modes and byte-range locks of the in-memory and
// POSIX Envs, and the fault-injecting wrapper.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dbf/env/env.h"
#include "platform/dbf/env/fault_env.h"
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
