// Whether a folder carries this station's byte-range locks to the other
// stations.  Every promise between stations (record and table locks,
// appends, the event log's order) rests on it, and two things break it
// without an error: a network mount that keeps locks on the client
// (NFS "nolock" or "local_lock=all|posix", CIFS "nobrl"), where processes
// of one machine still see each other's locks but other machines never do,
// and a file system that takes locks without passing them on.  The first
// is read from the mount table; the second is tried with a real second
// process.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/env/env.h"

namespace dbf {

// One mount of the mount table.
struct Mount {
  std::string point;    // where it is mounted, escapes decoded
  std::string type;     // "ext4", "nfs4", "cifs" ...
  std::string options;  // the mount's and the file system's options, comma separated
};

// The mounts of a mount table's text, in its order: /proc/self/mountinfo
// lines ("id parent dev root point options [tags] - type source fsoptions")
// or /proc/mounts lines ("source point type options 0 0").  Lines of
// neither form are skipped.
std::vector<Mount> parse_mount_table(std::string_view text);

// The mount that holds an absolute folder: the longest mount point that is
// the folder or one of its parents, the later of two on the same point (it
// hides the earlier).  nullptr when none does.
const Mount* mount_holding(const std::vector<Mount>& mounts, std::string_view folder);

// The option by which the mount keeps byte-range locks on this machine
// ("nolock", "local_lock=posix", "nobrl" ...), "" when its locks reach the
// file server or the file system is local.
std::string local_lock_option(const Mount& mount);

// The mount of a folder as this process sees it (/proc/self/mountinfo,
// else /proc/mounts; the folder made absolute, links resolved).  An empty
// Mount when it cannot be told.
Mount mount_of_folder(const std::string& folder);

// What a second process saw of a lock this process took.
enum class LockSharing {
  kSeen,        // refused to the second process, as it must be
  kNotSeen,     // the second process got the lock too
  kNotChecked,  // the folder takes no scratch file (read-only, no rights)
};

// Takes a record lock (through env) on a scratch file of the folder and
// asks a forked process, opening the file through env again, to take it
// too; the scratch file is removed afterwards.  A lock refused with an
// error rather than as taken (no lock service on the server) or a second
// process that does not answer counts as not seen.
LockSharing probe_lock_sharing(const std::string& folder, Env* env = Env::posix());

}  // namespace dbf
