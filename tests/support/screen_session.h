// The program of a test run in this process on a throw-away demo database
// and seen through a virtual console that takes scripted keys: the folder
// and the demo it holds, the console, the program's start and stop, and the
// screens kept while the program waits.  A fixture mixes it in and adds its
// own records and registrations.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "framework/data/journal.h"
#include "platform/console/console.h"
#include "platform/console/virtual_backend.h"
#include "tests/reference/refpattern_fixture.h"
#include "tests/support/key_steps.h"
#include "tests/support/scratch_db.h"
#include "tools/vdinit/demo_db.h"

namespace vdtest {

class ScreenSession {
 protected:
  // A new folder from the mkdtemp pattern; the database goes in its "data/".
  bool make_folder(const char* pattern) { return make_scratch(pattern, &root_, &dir_); }
  void remove_folder() { remove_scratch(root_); }

  // The demo database of the working month in dir_, less the tables named.
  dbf::Status build_demo(const xb::Date& working_month, std::vector<std::string> omit = {}) {
    vdinit::Options o;
    o.working_month = working_month;
    o.omit = std::move(omit);
    return build_demo(std::move(o));
  }
  // The same with the builder's other choices as the fixture sets them.
  dbf::Status build_demo(vdinit::Options o) {
    (void)dbf::WorkAreas::of(vd::reftest::rt());  // index keys need the evaluator
    o.force = true;
    return vdinit::build(dir_, o);
  }

  // A console of 25 rows and this width (also to swap it for another).
  void use_screen(int cols) {
    auto backend = std::make_unique<con::VirtualBackend>(25, cols);
    vb_ = backend.get();
    con::set_console(std::make_unique<con::Console>(std::move(backend)));
  }

  // The console, then the program started on dir_; the fixture registers
  // its modules afterwards.
  void start_on_console(int cols = 80) {
    use_screen(cols);
    vd::reftest::start_program(dir_);
    started_ = true;
  }

  void stop() {
    if (!started_) return;
    vd::reftest::stop_program();
    vd::reset_journal_state();
    if (vb_) vb_->set_idle_hook(nullptr);
    con::set_console(nullptr);
    vb_ = nullptr;
    started_ = false;
  }

  bool open(std::initializer_list<const char*> aliases) {
    for (const char* a : aliases)
      if (!vd::H_USEALIAS(a, xb::Value(), "S")) return false;
    return true;
  }

  std::string screen() const { return screen_text(); }

  // Each time the program waits with the keys used up, the screen is kept
  // (and on_idle_ runs) and the next keys are given: Esc once they run out,
  // none after `limit` waits counted in idles_.
  void then(std::vector<std::string> more, int limit = 30) {
    auto pending = std::make_shared<std::vector<std::string>>(std::move(more));
    vb_->set_idle_hook([this, pending, limit](con::VirtualBackend& vb) {
      screens_.push_back(screen());
      seen_ += screens_.back();
      if (on_idle_) on_idle_();
      std::string next = pending->empty() ? "Esc" : pending->front();
      if (!pending->empty()) pending->erase(pending->begin());
      if (++idles_ < limit) vb.push_script(next);
    });
  }

  // The last screen kept, "" before any.
  std::string last() const { return screens_.empty() ? "" : screens_.back(); }

  // then() for a run of its own: the screens of earlier runs forgotten.
  void then_afresh(std::vector<std::string> more, int limit = 30) {
    seen_.clear();
    screens_.clear();
    idles_ = 0;
    then(std::move(more), limit);
  }

  std::string root_, dir_;
  con::VirtualBackend* vb_ = nullptr;
  bool started_ = false;
  std::string seen_;
  std::vector<std::string> screens_;
  int idles_ = 0;
  std::function<void()> on_idle_;
};

}  // namespace vdtest
