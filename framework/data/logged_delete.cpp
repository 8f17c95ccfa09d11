// A record marked deleted between the event log's marks (logged_delete.h).
#include "framework/data/logged_delete.h"

#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"

namespace vd {

bool logged_mark_deleted(dbf::Table* tb, const std::function<void()>& stand, bool commit) {
  stand();
  bool done = H_LOG("<") && nl::disk_ok(tb->mark_deleted());
  if (commit) done = nl::disk_committed(*tb) && done;
  stand();
  return H_LOG(">") && done;
}

}  // namespace vd
