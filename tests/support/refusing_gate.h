// Changes of shared tables outside updates refused while one stands, as
// the programs run them: a road that passes under it writes inside
// journaled updates, or into tables marked as written outside them.  When
// it goes the gate takes again the policy the environment asks for
// (VDREM_JOURNAL_GATE), whatever the test's end.
#pragma once

#include <string>
#include <vector>

#include "framework/data/journal_gate.h"

namespace vdtest {

class RefusingGate {
 public:
  RefusingGate() { vd::gate::set_policy(vd::gate::Policy::kRefuse); }
  ~RefusingGate() { vd::gate::reset_policy(); }
  RefusingGate(const RefusingGate&) = delete;
  RefusingGate& operator=(const RefusingGate&) = delete;
  // What the gate refused since it was set ("path op" each).
  static const std::vector<std::string>& refused() { return vd::gate::unjournaled_changes(); }
};

}  // namespace vdtest
