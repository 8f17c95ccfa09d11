// The monthly weighted average cost ("C.M.P. lunar") of the keyed stock
// cards: the cards marked "CMPL" of one whole month, extracted without
// selection criteria and by article, give their average price to their
// issue rows, to the month's issue lines and to the book totals of the
// documents holding them.
//
// The run is one journaled update (JURMARFA) under the table locks of
// tran, lotm, fac and facr: a stop anywhere - a failed check inside the
// run, Esc, a missing closing row, a killed station - leaves the month
// wholly repriced or not at all.  Every issue line and document whose
// values change gets its update counter raised, so a form opened before
// the run cannot save the old prices over the new ones.  Records are
// journaled and written in blocks, one disk sync per block.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/xbase/runtime.h"

namespace vd {

struct CmplProgress {
  int phase = 0;      // 1 the cards, 2 the month's issue documents
  double done = 0;    // 0..1 within the phase
};

struct CmplOptions {
  size_t block = 4096;  // records journaled and written together
  // Told after each block written and at each whole percent; when empty
  // the help row shows "Asteptati ! " and the percentage.
  std::function<void(const CmplProgress&)> progress;
};

// The whole operation as the window's menu runs it: the checks, the
// confirmation and the run.  lotf must be open (the window holds it);
// true when the month was repriced.
bool LOTF_CMPL(const CmplOptions& options = {});

void register_lotf_cmp_functions(xb::Registry& r);

}  // namespace vd
