// A program started on a database built in a throw-away directory, seen
// through a 25 x 80 virtual console that takes scripted keys.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/reference/refpattern_fixture.h"

namespace vd::reftest {

class ConsoleDbTest : public ::testing::Test {
 protected:
  using Builder = std::function<dbf::Status(const std::string&)>;

  // Makes the directory (from the mkdtemp pattern) and the console, builds
  // the database with build and starts the program with the event log on.
  void open_program(const char* pattern, const Builder& build, codepage::Settings pages = {}) {
    std::string tmpl = pattern;
    const char* made = ::mkdtemp(tmpl.data());
    ASSERT_NE(made, nullptr);
    dir_ = std::string(made) + "/";
    auto backend = std::make_unique<con::VirtualBackend>(25, 80, pages);
    vb_ = backend.get();
    con::ConsoleOptions o;
    o.pages = pages;
    con::set_console(std::make_unique<con::Console>(std::move(backend), o));
    ASSERT_TRUE(build(dir_).ok());
    start_program(dir_);
    H_LOGSTATE(true);
  }

  void close_program() {
    stop_program();
    if (vb_) vb_->set_idle_hook(nullptr);
    con::set_console(nullptr);
    vb_ = nullptr;  // gone with the console; a second close must not reach it
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }

  void keys(std::string_view script) {
    std::string error;
    ASSERT_TRUE(vb_->push_script(script, &error)) << error;
  }

  std::string screen() const {
    std::string out;
    for (int r = 0; r < 25; ++r) out += con::console().screen().row_text(r) + "\n";
    return out;
  }

  // Each time the program waits with the keys used up, the screen is kept
  // and the next keys are given (Esc once they run out), up to limit waits.
  void then(std::vector<std::string> more, int limit = 20) {
    auto pending = std::make_shared<std::vector<std::string>>(std::move(more));
    vb_->set_idle_hook([this, pending, limit](con::VirtualBackend& vb) {
      seen_ += screen();
      std::string next = pending->empty() ? "Esc" : pending->front();
      if (!pending->empty()) pending->erase(pending->begin());
      if (++idles_ < limit) vb.push_script(next);
    });
  }

  // Runs the expression `call` with the keys of `script`; each later wait
  // keeps the screen in seen_ and gets the next of `later` (Esc once they
  // are used).  The call is to answer .T.
  void run(const std::string& call, const std::string& script = "", std::vector<std::string> later = {}) {
    seen_.clear();
    idles_ = 0;
    if (!script.empty()) keys(script);
    then(std::move(later));
    EXPECT_TRUE(rt().eval(call).logical()) << call;
  }

  std::string dir_;
  con::VirtualBackend* vb_ = nullptr;
  std::string seen_;  // screens kept by the idle hooks
  int idles_ = 0;
};

}  // namespace vd::reftest
