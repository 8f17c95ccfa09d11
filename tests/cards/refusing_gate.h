// The journal's gate as the programs will have it: while one stands, a
// change of a shared table outside an update is refused.
#pragma once

#include "framework/data/journal_gate.h"

namespace vd::cardstest {

struct RefusingGate {
  RefusingGate() { gate::set_policy(gate::Policy::kRefuse); }
  ~RefusingGate() { gate::set_policy(gate::Policy::kAllow); }
  RefusingGate(const RefusingGate&) = delete;
  RefusingGate& operator=(const RefusingGate&) = delete;
};

}  // namespace vd::cardstest
