// The purge's screen: the form of the date and the options, the stages'
// explanations and questions, the rows of the records examined and the
// counters of what was deleted.
#pragma once

#include <memory>

#include "payments/purge/purge_internal.h"

namespace vd::purge {

class PurgeScreen {
 public:
  PurgeScreen();
  ~PurgeScreen();
  PurgeScreen(const PurgeScreen&) = delete;
  PurgeScreen& operator=(const PurgeScreen&) = delete;
  // The form; false on Esc.  Fills the date and the options.
  bool ask(Context& c);
  // The progress rows, the explanations and the questions of the stages.
  void attach(Context& c);
  // The end: the counters (zero when rolled back), a message and a key
  // awaited.
  void finish(const Context& c, bool done);

 private:
  struct State;
  std::shared_ptr<State> s_;
};

}  // namespace vd::purge
