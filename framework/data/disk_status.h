// A status from the disk is never dropped.  Where an operation has nothing
// left to undo when the disk refuses a write or a sync (its journaled
// update already ended, a lock being let go), the user is told and the
// caller learns it.
#pragma once

#include "platform/dbf/table.h"

namespace vd::nl {

// True when s is ok; otherwise "Eroare de disc: <status> !" is shown (an
// unattended run collects it) and false.
bool disk_ok(const dbf::Status& s);
// Commits t's pending writes to the disk: disk_ok of the commit.
bool disk_committed(dbf::Table& t);
// How many refusals disk_ok has told since the program started.  An update
// that takes it at its start and finds it moved at its end met a disk that
// refused part of it somewhere - in a step whose status a script or a
// close could not hand back - and is no success.
unsigned long disk_refusals();

}  // namespace vd::nl
