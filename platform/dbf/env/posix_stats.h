// What the POSIX Env has asked of the disk, for tests and benchmarks.
#pragma once

#include <cstdint>

namespace dbf {

// The syncs that reached the disk in this program (those a File skipped
// because this program wrote nothing since the last one do not count).
uint64_t posix_disk_syncs();

}  // namespace dbf
