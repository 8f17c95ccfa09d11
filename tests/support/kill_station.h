// A change run in a station of its own (a child process) over a KillEnv:
// the station dies at the chosen change of the disk, as crash tests need
// it one run per change.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

#include "platform/dbf/workareas.h"
#include "tests/support/kill_env.h"

namespace vdtest {

// `station` in a child process whose disk is a KillEnv, which the station
// arms (arm()) once it stands ready; the child dies at its kth change of
// the disk.  Whether it died there; a station that lived must have ended
// well.
inline bool killed_in_station_at(int k, const std::function<bool(const std::function<void()>& arm)>& station) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    KillEnv disk(dbf::Env::posix());
    dbf::WorkAreas areas(xb::Runtime::current(), &disk);
    areas.install();
    ::_exit(station([&] { disk.arm(k); }) ? 0 : 1);
  }
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, 0), pid);
  const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  if (!killed) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the station failed: " << status;
  }
  return killed;
}

}  // namespace vdtest
