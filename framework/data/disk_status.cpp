#include "framework/data/disk_status.h"

#include "framework/session/prompts.h"

namespace vd::nl {

bool disk_ok(const dbf::Status& s) {
  if (!s.ok()) prompt::error("Eroare de disc: " + s.to_string() + " !", 0);
  return s.ok();
}

bool disk_committed(dbf::Table& t) { return disk_ok(t.commit()); }

}  // namespace vd::nl
