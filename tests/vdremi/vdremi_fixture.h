// Runs of the real vdremi program (see tests/support/program_run.h).
#pragma once

#include "framework/data/submemo.h"
#include "framework/session/xparam.h"
#include "tests/support/program_run.h"

namespace vd::test {

class VdremiTest : public ProgramRunTest {
 protected:
  VdremiTest() { program_ = VDREMI_PROGRAM; }

  // The developer password, in the parameters of the demo's state record,
  // in place of the demo's own.
  void set_developer_password(const std::string& password) {
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + "STAT.DBF", {true, false}, &t).ok());
    ASSERT_TRUE(t->go_top().ok());
    xb::Value memo;
    ASSERT_TRUE(t->get("DESCR", &memo).ok());
    std::string text = memo.str();
    std::string params = H_GETSUBMEMO(text, kParamSubmemo);
    if (const size_t at = params.find("[DEZVOLTARE]"); at != std::string::npos) {
      const size_t next = params.find("\n[", at);
      params.erase(at, next == std::string::npos ? std::string::npos : next + 1 - at);
    }
    params += "[DEZVOLTARE]\r\nPAROLA = \"" + password + "\"\r\n";
    ASSERT_TRUE(H_PUTSUBMEMO(text, kParamSubmemo, params));
    ASSERT_TRUE(t->put("DESCR", xb::Value(text)).ok());
    ASSERT_TRUE(t->close().ok());
  }
};

}  // namespace vd::test
