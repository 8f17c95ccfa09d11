// Runs of the real vdremi program (see tests/support/program_run.h).
#pragma once

#include "tests/support/program_run.h"

namespace vd::test {

class VdremiTest : public ProgramRunTest {
 protected:
  VdremiTest() { program_ = VDREMI_PROGRAM; }
};

}  // namespace vd::test
