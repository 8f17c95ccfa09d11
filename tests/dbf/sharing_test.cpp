// Whether a folder carries locks to other stations: the mount table read
// as a table of cases, and the lock probe with a real second process on a
// local folder, on a file layer that keeps its locks to itself and on one
// whose locks fail.
#include "platform/dbf/sharing.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/dbf/testdir.h"
#include "tests/support/kill_env.h"
#include "tests/support/wrap_env.h"

namespace dbf {
namespace {

// One machine's mounts, in /proc/self/mountinfo's form, with one line in
// /proc/mounts's form (read as well) and /data mounted twice (the later
// hides the earlier).
const char* const kMountTable =
    "22 1 0:30 / / rw,relatime - overlay overlay rw,lowerdir=/l,upperdir=/u,workdir=/w\n"
    "23 22 0:21 / /tmp rw,nosuid,nodev shared:5 - tmpfs tmpfs rw,size=8g\n"
    "24 22 8:1 / /home rw,relatime shared:6 - ext4 /dev/sda1 rw,errors=remount-ro\n"
    "30 22 0:40 / /srv/v4 rw,relatime shared:7 - nfs4 srv:/vdrem "
    "rw,vers=4.2,rsize=1048576,hard,proto=tcp,sec=sys,local_lock=none,addr=10.0.0.1\n"
    "31 22 0:41 / /srv/v3 rw,relatime shared:8 - nfs srv:/old "
    "rw,vers=3,hard,nolock,proto=tcp,mountvers=3,local_lock=all,addr=10.0.0.1\n"
    "32 22 0:42 / /srv/posix rw,relatime - nfs4 srv:/p rw,vers=4.1,local_lock=posix,addr=10.0.0.1\n"
    "33 22 0:43 / /srv/flock rw,relatime - nfs4 srv:/f rw,vers=4.1,local_lock=flock,addr=10.0.0.1\n"
    "34 22 0:44 / /srv/v3/local rw,relatime - ext4 /dev/sdb1 rw\n"
    "40 22 0:50 / /mnt/smb rw,relatime - cifs //srv/vdrem rw,vers=3.0,cache=strict,soft,serverino,"
    "actimeo=1\n"
    "41 22 0:51 / /mnt/my\\040share rw,relatime - cifs //srv/x rw,vers=3.1.1,nounix,nobrl,actimeo=1\n"
    "srv:/d /data nfs rw,relatime,vers=3,nolock,local_lock=all 0 0\n"
    "50 22 8:2 / /data rw,relatime - xfs /dev/sdc1 rw,attr2\n"
    "not a mount line\n";

TEST(SharingTest, TheMountHoldingAFolderAndWhetherItKeepsLocksHere) {
  struct Case {
    const char* folder;
    const char* point;   // of the mount that holds it
    const char* type;
    const char* option;  // that keeps locks here; "" none
  };
  const Case cases[] = {
      {"/", "/", "overlay", ""},
      {"/opt/vdrem", "/", "overlay", ""},
      {"/tmp/db", "/tmp", "tmpfs", ""},
      {"/home/office/db/", "/home", "ext4", ""},
      {"/homework", "/", "overlay", ""},
      {"/srv/v4/db", "/srv/v4", "nfs4", ""},
      {"/srv/v3", "/srv/v3", "nfs", "nolock"},
      {"/srv/v3/db", "/srv/v3", "nfs", "nolock"},
      {"/srv/posix/db", "/srv/posix", "nfs4", "local_lock=posix"},
      {"/srv/flock/db", "/srv/flock", "nfs4", ""},
      {"/srv/v3/local/db", "/srv/v3/local", "ext4", ""},
      {"/srv/v3/localdb", "/srv/v3", "nfs", "nolock"},
      {"/mnt/smb/db", "/mnt/smb", "cifs", ""},
      {"/mnt/my share/db", "/mnt/my share", "cifs", "nobrl"},
      {"/data/db", "/data", "xfs", ""},
  };
  const std::vector<Mount> mounts = parse_mount_table(kMountTable);
  ASSERT_EQ(mounts.size(), 12u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const Mount* m = mount_holding(mounts, c.folder);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->point, c.point);
    EXPECT_EQ(m->type, c.type);
    EXPECT_EQ(local_lock_option(*m), c.option);
  }
  EXPECT_EQ(mount_holding(mounts, "relative/db"), nullptr);
  EXPECT_EQ(local_lock_option(parse_mount_table("srv:/d /data nfs4 rw,local_lock=all 0 0")[0]), "local_lock=all");
  EXPECT_EQ(local_lock_option(parse_mount_table("//s/x /x smb3 rw,nobrl 0 0")[0]), "nobrl");
}

TEST(SharingTest, ThisMachinesOwnMountOfAFolderIsFound) {
  TestDir dir;
  const Mount m = mount_of_folder(dir.dir());
  EXPECT_FALSE(m.point.empty());
  EXPECT_FALSE(m.type.empty());
  const std::string real = std::filesystem::canonical(dir.dir()).string();
  EXPECT_EQ(real.rfind(m.point == "/" ? "/" : m.point + "/", 0), 0u) << m.point;
}

// The real files, with every lock call answered by a rule of the test.
class LockRuleEnv : public vdtest::WrapEnv {
 public:
  enum Rule { kKeptHere, kFailing };
  explicit LockRuleEnv(Rule rule) : WrapEnv(Env::posix()), rule_(rule) {}

 protected:
  std::unique_ptr<File> wrap(std::unique_ptr<File> f) override { return std::make_unique<RuledFile>(std::move(f), rule_); }

 private:
  struct RuledFile : vdtest::WrapFile {
    RuledFile(std::unique_ptr<File> f, Rule rule) : WrapFile(std::move(f)), rule_(rule) {}
    Status lock_range(uint64_t, uint64_t, LockKind) override {
      return rule_ == kKeptHere ? Status::Ok() : Status::IoError("no lock service", 37);
    }
    Status unlock_range(uint64_t, uint64_t) override { return Status::Ok(); }
    Rule rule_;
  };
  Rule rule_;
};

bool folder_is_empty(const std::string& dir) {
  return std::filesystem::is_empty(dir);
}

TEST(SharingTest, TheLockProbeAsksARealSecondProcess) {
  struct Case {
    const char* name;
    std::unique_ptr<Env> env;  // nullptr: the real files and locks
    LockSharing expected;
  };
  Case cases[] = {
      {"real locks", nullptr, LockSharing::kSeen},
      {"locks kept in this process", std::make_unique<LockRuleEnv>(LockRuleEnv::kKeptHere), LockSharing::kNotSeen},
      {"locks failing", std::make_unique<LockRuleEnv>(LockRuleEnv::kFailing), LockSharing::kNotSeen},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDir dir;
    Env* env = c.env ? c.env.get() : Env::posix();
    EXPECT_EQ(probe_lock_sharing(dir.dir(), env), c.expected);
    EXPECT_TRUE(folder_is_empty(dir.dir())) << "the scratch file is removed";
  }
}

std::string this_host() {
  char host[256] = "";
  (void)::gethostname(host, sizeof host - 1);
  return host;
}

// A probing station killed once its scratch file is made leaves the file;
// the next probe on this machine removes it, and only it: the file of a
// process still running, and one of another machine, stay.
TEST(SharingTest, TheNextProbeRemovesTheScratchFileOfAKilledProbeOfThisMachine) {
  TestDir dir;
  const pid_t killed = ::fork();
  if (killed == 0) {
    vdtest::KillEnv disk(Env::posix());
    disk.arm(2);  // the creating open passes, the next change kills
    (void)probe_lock_sharing(dir.dir(), &disk);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(killed, &status, 0), killed);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the probe was not killed";
  const std::string left = dir.path("LOCKTEST-") + this_host() + "-" + std::to_string(killed) + ".TMP";
  ASSERT_TRUE(std::filesystem::exists(left));

  const pid_t alive = ::fork();
  if (alive == 0) {
    ::pause();
    ::_exit(0);
  }
  const std::string live = dir.path("LOCKTEST-") + this_host() + "-" + std::to_string(alive) + ".TMP";
  const std::string other = dir.path("LOCKTEST-") + this_host() + "X-" + std::to_string(killed) + ".TMP";
  for (const std::string& f : {live, other}) std::ofstream(f) << "x";

  EXPECT_EQ(probe_lock_sharing(dir.dir()), LockSharing::kSeen);
  ::kill(alive, SIGKILL);
  (void)::waitpid(alive, &status, 0);
  EXPECT_FALSE(std::filesystem::exists(left));
  EXPECT_TRUE(std::filesystem::exists(live)) << "a running probe's file was removed";
  EXPECT_TRUE(std::filesystem::exists(other)) << "another machine's file was removed";
}

TEST(SharingTest, AFolderThatTakesNoScratchFileIsNotChecked) {
  TestDir dir;
  EXPECT_EQ(probe_lock_sharing(dir.path("missing")), LockSharing::kNotChecked);
  EXPECT_TRUE(folder_is_empty(dir.dir()));
}

}  // namespace
}  // namespace dbf
