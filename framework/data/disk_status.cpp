#include "framework/data/disk_status.h"

#include "framework/session/prompts.h"

namespace vd::nl {

namespace {

unsigned long& refusals() {
  static unsigned long n = 0;
  return n;
}

}  // namespace

bool disk_ok(const dbf::Status& s) {
  if (s.ok()) return true;
  ++refusals();
  prompt::error("Eroare de disc: " + s.to_string() + " !", 0);
  return false;
}

unsigned long disk_refusals() { return refusals(); }

bool disk_committed(dbf::Table& t) { return disk_ok(t.commit()); }

}  // namespace vd::nl
