// The place a caller stands on, kept across a call: its work area, that
// area's order and record.
#pragma once

#include <cstdint>

#include "framework/data/netlib_util.h"

namespace vd::nl {

// The work area that was current, its table's order and its record come
// back when the scope ends: what a report runs before each of its records
// must leave the report standing where it was.
class PlaceRestore {
 public:
  PlaceRestore() : area_(areas().current()) {
    if (dbf::Table* t = areas().table(area_)) order_ = t->order(), recno_ = t->recno();
  }
  ~PlaceRestore() {
    (void)areas().select(area_);
    dbf::Table* t = areas().table(area_);
    if (!t || recno_ == 0) return;
    (void)t->set_order(order_);
    (void)t->go_to(recno_);
  }
  PlaceRestore(const PlaceRestore&) = delete;
  PlaceRestore& operator=(const PlaceRestore&) = delete;

 private:
  int area_;
  int order_ = 0;
  uint32_t recno_ = 0;
};

}  // namespace vd::nl
