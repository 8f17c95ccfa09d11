#include "framework/session/wait_notice.h"

#include "framework/session/batch.h"
#include "framework/session/prompts.h"
#include "platform/console/console.h"

namespace vd {

namespace {

con::Rect bottom_row(const con::Screen& s) { return {s.max_row(), 0, s.max_row(), s.max_col()}; }

}  // namespace

WaitNotice::WaitNotice() {
  if (batch_mode()) return;
  // A console is not made just to keep its row: without one the notice
  // goes where the prompts send it.
  if (con::Console* c = con::current_console()) saved_ = c->screen().save(bottom_row(c->screen()));
  prompt::help("Asteptati !");
}

void WaitNotice::end() {
  con::Console* c = con::current_console();
  if (!saved_.empty() && c) c->screen().restore(bottom_row(c->screen()), saved_);
  forget();
}

void WaitNotice::forget() { saved_.clear(); }

}  // namespace vd
