/*
 * Sends a print job's bytes to one of three destinations chosen by the device string: nowhere, a
 * file, or a shell command that reads them on its standard input through a nonblocking pipe. open
 * sets kind_, fd_ and child_; write and write_once use them; close releases them in a fixed order.
 * write retries write_once a bounded number of times. write_once waits for the pipe with poll
 * under a per-try deadline. close flushes and closes the descriptor before it reaps the command,
 * and kills the command's process group if it outlives close_wait_ms. The limits come from the
 * shared sink_limits().
 */
#include "output/print/print_sink.h"
#include "platform/xbase/file_rights.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace vd {

namespace {

std::string os_error(int e) { return std::strerror(e); }

// A closed pipe must give EPIPE, not end the program.
void ignore_sigpipe() {
  // The handler is installed only once per process; later calls return at once.
  static bool done = false;
  if (done) return;
  struct sigaction sa {};
  sa.sa_handler = SIG_IGN;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGPIPE, &sa, nullptr);
  done = true;
}

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

SinkLimits& sink_limits() {
  static SinkLimits limits;
  return limits;
}

bool PrintSink::open(const std::string& device, const std::string& list_code, const std::string& title) {
  // Any earlier sink is closed first and its error discarded, so error() afterwards only describes
  // this open.
  close();
  error_.clear();
  device_ = device;
  if (device == "NUL") {
    kind_ = Kind::Null;
    return true;
  }
  if (!device.empty() && device[0] == '|') {
    ignore_sigpipe();
    int p[2];
    // With O_CLOEXEC, the command never inherits the write end and so still sees end of input once
    // close() closes it. dup2 gives the read end to the child as descriptor 0 without that flag.
    if (pipe2(p, O_CLOEXEC) != 0) return error_ = os_error(errno), false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, p[0], 0);
    // Its own process group, so that stopping a command that hangs also
    // stops whatever the shell started for it.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child's pid its group id, which is what lets wait_child signal -child_.
    posix_spawnattr_setpgroup(&attr, 0);
    std::string command = device.substr(1);
    // "sh" becomes $0, list_code $1 and title $2 of the command.
    std::vector<std::string> args = {"/bin/sh", "-c", command, "sh", list_code, title};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // posix_spawn returns its error number instead of setting errno, hence os_error(rc) below.
    int rc = posix_spawn(&child_, "/bin/sh", &fa, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    ::close(p[0]);
    if (rc != 0) {
      ::close(p[1]);
      child_ = -1;
      return error_ = os_error(rc), false;
    }
    fd_ = p[1];
    // Nonblocking, so a full pipe yields EAGAIN and write_once goes back to poll instead of
    // blocking past its deadline.
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    kind_ = Kind::Command;
    return true;
  }
  fd_ = xb::rights::open_new(device, O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd_ < 0) return error_ = os_error(errno), false;
  kind_ = Kind::File;
  return true;
}

// Writes what it can within one wait; bytes keeps what is left.
bool PrintSink::write_once(std::string_view& bytes) {
  // One deadline covers the whole try. With wait_ms 5000, a command that takes part of the data
  // and then stops reading fails this try 5 s after it began.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(sink_limits().wait_ms);
  while (!bytes.empty()) {
    if (kind_ == Kind::Command) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return error_ = "imprimanta nu preia datele", false;
      pollfd pfd{fd_, POLLOUT, 0};
      int r = poll(&pfd, 1, static_cast<int>(left.count()));
      if (r < 0 && errno == EINTR) continue;
      if (r == 0) return error_ = "imprimanta nu preia datele", false;
    }
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      // A pipe that is still full loops back to poll, where the remaining time is checked again.
      if (errno == EINTR || errno == EAGAIN) continue;
      return error_ = os_error(errno), false;
    }
    if (n == 0) return error_ = "nimic scris", false;
    // bytes is the caller's view, so a retry in write resumes after what was already written and
    // never sends it twice.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool PrintSink::write(std::string_view bytes) {
  if (kind_ == Kind::Null) return true;
  if (kind_ == Kind::None) return error_ = "iesire inchisa", false;
  // With the defaults (3 tries, 5000 ms waits, 200 ms pauses), a command that stops reading is
  // given up after about 15.4 s.
  for (int attempt = 1; attempt <= sink_limits().attempts; ++attempt) {
    if (write_once(bytes)) return true;
    if (attempt < sink_limits().attempts) pause_ms(sink_limits().pause_ms);
  }
  return false;
}

// A command that does not finish in time is stopped: closing never hangs.
bool PrintSink::wait_child() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(sink_limits().close_wait_ms);
  int status = 0;
  for (;;) {
    // Returns 0 while the command still runs, so the loop polls every 10 ms until the deadline.
    pid_t r = waitpid(child_, &status, WNOHANG);
    if (r == child_) break;
    if (r < 0 && errno != EINTR) return error_ = os_error(errno), false;
    if (std::chrono::steady_clock::now() >= deadline) {
      // The negative pid reaches the whole process group, including anything the shell started.
      // The blocking waitpid then reaps the killed child.
      kill(-child_, SIGKILL);
      waitpid(child_, &status, 0);
      return error_ = "comanda de imprimare nu s-a terminat", false;
    }
    pause_ms(10);
  }
  // Only exit status 0 succeeds; death by a signal gets its own message.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  error_ = WIFEXITED(status) ? "comanda de imprimare a esuat (cod " + std::to_string(WEXITSTATUS(status)) + ")"
                             : "comanda de imprimare a fost oprita";
  return false;
}

bool PrintSink::close() {
  bool ok = true;
  if (fd_ >= 0) {
    // fsync failures that mean the target cannot be synced (EINVAL, EROFS) are not treated as
    // errors.
    if (kind_ == Kind::File && fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
      error_ = os_error(errno);
      ok = false;
    }
    // If fsync already failed, its error is kept rather than replaced by the close error.
    if (::close(fd_) != 0 && ok) {
      error_ = os_error(errno);
      ok = false;
    }
    fd_ = -1;
  }
  // The pipe is closed before the wait so the command sees end of input. Waiting first would
  // always run into the timeout and the kill.
  if (child_ > 0) {
    if (!wait_child()) ok = false;
    child_ = -1;
  }
  // After close, write refuses with an error. A second close does nothing, since fd_ and child_
  // are already -1.
  kind_ = Kind::None;
  return ok;
}

}  // namespace vd
