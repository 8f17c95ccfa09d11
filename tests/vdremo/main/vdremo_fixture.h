// Runs of the real vdremo program (see tests/support/program_run.h), with
// keys of the [VDREMO] parameter section set first.
#pragma once

#include <memory>
#include <string>

#include "framework/data/submemo.h"
#include "framework/session/xparam.h"
#include "tests/support/program_run.h"

namespace vd::test {

class VdremoTest : public ProgramRunTest {
 protected:
  VdremoTest() { program_ = VDREMO_PROGRAM; }

  // Adds lines ("KEY = value\r\n" each) to the [VDREMO] section of the
  // stored parameters, making the section when there is none.
  void add_vdremo_params(const std::string& lines) {
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + "STAT.DBF", {true, false}, &t).ok());
    ASSERT_TRUE(t->go_top().ok());
    xb::Value memo;
    ASSERT_TRUE(t->get("DESCR", &memo).ok());
    std::string text = memo.str();
    std::string params = H_GETSUBMEMO(text, kParamSubmemo);
    const std::string head = "[VDREMO]\r\n";
    if (size_t at = params.find(head); at != std::string::npos) params.insert(at + head.size(), lines);
    else params += head + lines;
    ASSERT_TRUE(H_PUTSUBMEMO(text, kParamSubmemo, params));
    ASSERT_TRUE(t->put("DESCR", xb::Value(text)).ok());
    ASSERT_TRUE(t->close().ok());
  }
};

inline bool shows(const std::string& screen, const std::string& text) {
  return screen.find(text) != std::string::npos;
}

}  // namespace vd::test
