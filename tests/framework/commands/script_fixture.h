// A fixture on the program's runtime (the script runner, the error handler
// and the general commands work on Runtime::current()): the framework's
// functions registered, a LOG variable scripts append to, every variable
// made by the test released afterwards, and the error handler and the
// console put back as they were.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/functions.h"
#include "framework/session/hend.h"
#include "framework/commands/prgexec.h"
#include "platform/console/console.h"
#include "platform/console/virtual_backend.h"
#include "platform/xbase/runtime.h"

namespace vd::test {

class ScriptFixture : public ::testing::Test {
 protected:
  xb::Runtime& rt = xb::Runtime::current();

  ScriptFixture() {
    register_framework_functions(rt.registry());
    register_prgexec_functions(rt.registry());
    register_prgexec_msg_functions(rt.registry());
    saved_handler_ = rt.error_block();
    rt.error_block() = xb::Value();
    scope_ = std::make_unique<xb::Runtime::PrivateScope>(rt);
    rt.make_private("LOG", xb::Value(""));
  }

  ~ScriptFixture() override {
    ENDMSG();
    set_script_escape_allowed(false);
    scope_.reset();
    rt.error_block() = saved_handler_;
    if (console_) {
      console_->set_idle_hook(nullptr);  // the hooks of a test may point into it
      con::set_console(nullptr);
    }
  }

  std::string log() {
    const xb::Value* v = rt.var("LOG");
    return v && v->is_string() ? v->str() : "(no log)";
  }

  // Runs a script; the result code, with ok telling PRG_EXEC's answer.
  std::string run(const std::string& script, bool* ok = nullptr, const ScriptPlace& place = {}) {
    std::string result = "?";
    bool done = PRG_EXEC(script, result, place);
    if (ok) *ok = done;
    return result;
  }

  // A virtual console for the test (keys to push, screen to read).
  con::VirtualBackend& virtual_console() {
    auto backend = std::make_unique<con::VirtualBackend>();
    console_ = backend.get();
    con::set_console(std::make_unique<con::Console>(std::move(backend)));
    return *console_;
  }

 private:
  xb::Value saved_handler_;
  std::unique_ptr<xb::Runtime::PrivateScope> scope_;
  con::VirtualBackend* console_ = nullptr;
};

}  // namespace vd::test
