#include "ui/window/wait_notice.h"

#include "platform/console/console.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

con::Rect bottom_row(const con::Screen& s) { return {s.max_row(), 0, s.max_row(), s.max_col()}; }

}  // namespace

WaitNotice::WaitNotice() {
  // Without a console (an unattended run) there is no row to keep.
  if (con::Console* c = con::current_console()) saved_ = c->screen().save(bottom_row(c->screen()));
  H_MESHLP("Asteptati !");
}

void WaitNotice::end() {
  con::Console* c = con::current_console();
  if (!saved_.empty() && c) c->screen().restore(bottom_row(c->screen()), saved_);
  forget();
}

void WaitNotice::forget() { saved_.clear(); }

}  // namespace vd
