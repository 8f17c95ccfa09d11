// The place a caller stands on, kept across a call: its work area, that
// area's order and record.
#pragma once

#include <cstdint>

#include "framework/data/netlib_util.h"

namespace vd::nl {

// AreaRestore, and the area's order and record with it: what a report runs
// before each of its records must leave the report standing where it was.
// The table is looked up again at the end, since the call may have closed
// and opened the area.
class PlaceRestore {
 public:
  PlaceRestore() {
    if (dbf::Table* t = areas().table(area_.area())) order_ = t->order(), recno_ = t->recno();
  }
  ~PlaceRestore() {
    dbf::Table* t = areas().table(area_.area());
    if (!t || recno_ == 0) return;
    (void)t->set_order(order_);
    (void)t->go_to(recno_);
  }  // area_ selects the area again after this
  PlaceRestore(const PlaceRestore&) = delete;
  PlaceRestore& operator=(const PlaceRestore&) = delete;

 private:
  AreaRestore area_;
  int order_ = 0;
  uint32_t recno_ = 0;
};

}  // namespace vd::nl
