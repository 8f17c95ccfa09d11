// A record marked deleted between the event log's marks: the one shape of
// every save that deletes a record of a shared table.
#pragma once

#include <functional>

#include "platform/dbf/table.h"

namespace vd {

// The record stand() puts the table on marked deleted between the log's
// marks (the log's lock held by the caller), and committed unless
// `commit` is false (a table lock's writes then go in one commit at the
// end); false when the log or the disk refused it, the disk's answer told.
bool logged_mark_deleted(dbf::Table* tb, const std::function<void()>& stand, bool commit = true);

}  // namespace vd
