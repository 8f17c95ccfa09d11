// The lock probe: a record lock of this process, tried by a second one.
#include <errno.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/dbf/dbf_format.h"
#include "platform/dbf/sharing.h"

namespace dbf {

namespace {

// The byte the first process locks and the one the second must still get:
// record locks, where the engine takes them.
constexpr uint64_t kHeldByte = format::kLockBase + 1;
constexpr uint64_t kFreeByte = format::kLockBase + 2;

// What the second process answers as its exit code.
enum Answer : int { kRefused = 0, kGranted = 1, kNoStart = 2, kLockError = 3 };

std::string host_name() {
  char host[256] = "";
  (void)::gethostname(host, sizeof host - 1);
  return host;
}

std::string folder_of(const std::string& folder) {
  std::string dir = folder.empty() ? "./" : folder;
  if (dir.back() != '/') dir += '/';
  return dir;
}

// One name per machine and process, so that stations starting together in
// one folder never share the scratch file.
std::string scratch_path(const std::string& folder) {
  return folder_of(folder) + "LOCKTEST-" + host_name() + "-" + std::to_string(::getpid()) + ".TMP";
}

// The process number in a scratch file's name made on this machine; 0 for
// any other name (another machine's file, whose process cannot be asked).
pid_t scratch_owner(const std::string& name, const std::string& host) {
  const std::string head = "LOCKTEST-" + host + "-", tail = ".TMP";
  if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
      name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
    return 0;
  const std::string digits = name.substr(head.size(), name.size() - head.size() - tail.size());
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return static_cast<pid_t>(std::stol(digits));
}

// The scratch files that probes of this machine left when their process
// was killed before removing them: only those whose process is gone.
void remove_dead_scratch(const std::string& folder, Env* env) {
  const std::string dir = folder_of(folder), host = host_name();
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    const pid_t pid = scratch_owner(e.path().filename().string(), host);
    if (pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH)
      (void)env->remove(dir + e.path().filename().string());
  }
}

// The second process: waits until the first holds its lock, then tries it.
int second_process(const std::string& path, Env* env, int ready_fd) {
  char c = 0;
  if (::read(ready_fd, &c, 1) != 1) return kNoStart;
  std::unique_ptr<File> f;
  if (!env->open(path, OpenMode{true, false, false}, &f).ok()) return kNoStart;
  if (!f->lock_range(kFreeByte, 1, LockKind::kExclusive).ok()) return kLockError;
  const Status held = f->lock_range(kHeldByte, 1, LockKind::kShared);
  if (held.ok()) return kGranted;
  return held.code() == Status::kLocked ? kRefused : kLockError;
}

// The second process's answer; one that does not come within the time is
// killed and counts as an error.
int answer_of(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int status = 0;
  for (;;) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : kLockError;
    if (r < 0) return kNoStart;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      (void)::waitpid(pid, &status, 0);
      return kLockError;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

LockSharing verdict(int answer) {
  switch (answer) {
    case kRefused: return LockSharing::kSeen;
    case kNoStart: return LockSharing::kNotChecked;
    default: return LockSharing::kNotSeen;
  }
}

}  // namespace

// The lock is taken after the fork: a file opened before it would give
// the second process this one's open file description, and with it this
// one's locks.
LockSharing probe_lock_sharing(const std::string& folder, Env* env) {
  remove_dead_scratch(folder, env);
  const std::string path = scratch_path(folder);
  // A socket rather than a pipe: a second process gone early must not kill
  // this one with SIGPIPE.
  int ready[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ready) != 0) return LockSharing::kNotChecked;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(ready[0]);
    ::close(ready[1]);
    return LockSharing::kNotChecked;
  }
  if (pid == 0) {
    ::close(ready[1]);
    ::_exit(second_process(path, env, ready[0]));
  }
  ::close(ready[0]);
  std::unique_ptr<File> f;
  const bool created = env->open(path, OpenMode{true, false, true}, &f).ok();
  const bool locked = created && f->lock_range(kHeldByte, 1, LockKind::kExclusive).ok();
  if (locked) (void)::send(ready[1], "L", 1, MSG_NOSIGNAL);
  ::close(ready[1]);
  const int answer = answer_of(pid);
  f.reset();
  if (created) (void)env->remove(path);
  if (!created) return LockSharing::kNotChecked;
  return locked ? verdict(answer) : LockSharing::kNotSeen;
}

}  // namespace dbf
