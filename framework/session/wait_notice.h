// "Asteptati !" on the screen's last row while a long pass runs (a print
// job, a search through a listing, a roll-back); the row as it was comes
// back when the notice ends, whatever keys it advertised.  An unattended
// run has nobody to tell: there the notice does nothing.
#pragma once

#include <string>

namespace vd {

class WaitNotice {
 public:
  WaitNotice();
  ~WaitNotice() { end(); }
  WaitNotice(const WaitNotice&) = delete;
  WaitNotice& operator=(const WaitNotice&) = delete;

  void end();     // puts the row back (once)
  void forget();  // drops the kept row: the screen it came from is gone

 private:
  std::string saved_;  // the row kept; empty once given back or forgotten
};

}  // namespace vd
