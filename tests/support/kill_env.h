// A station that dies (SIGKILL) at a chosen change of the disk: an Env that
// passes everything to another one and counts, once armed, every call that
// changes the disk - write, truncate, sync, creating open, rename, remove.
// At the nth the process kills itself before the call, so what the disk
// holds is what a station killed there leaves.  Crash tests run the
// station once per n until a run ends alive.
#pragma once

#include <signal.h>

#include "tests/support/wrap_env.h"

namespace vdtest {

class KillEnv : public WatchEnv {
 public:
  using WatchEnv::WatchEnv;

  // Counting starts here; kill_at 0 never kills.
  void arm(int kill_at) {
    armed_ = true;
    kill_at_ = kill_at;
  }
  int changes() const { return changes_; }

 protected:
  void changed(Change, const std::string&) override {
    if (armed_ && ++changes_ == kill_at_) ::raise(SIGKILL);
  }

 private:
  bool armed_ = false;
  int kill_at_ = 0;
  int changes_ = 0;
};

}  // namespace vdtest
