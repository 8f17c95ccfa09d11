// Runs of the real vdremt program (see tests/support/program_run.h).
#pragma once

#include "tests/support/program_run.h"

namespace vd::test {

class VdremtRunTest : public ProgramRunTest {
 protected:
  VdremtRunTest() { program_ = VDREMT_PROGRAM; }
};

}  // namespace vd::test
