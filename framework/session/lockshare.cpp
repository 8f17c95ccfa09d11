/*
 * Reports whether the database folder passes this station's locks on to other stations. The reason
 * comes from the check installed through set_lock_sharing_check, or from why_locks_stay_local when
 * none is installed. A non-empty reason is written to the event log and returned inside the
 * warning lines. locks_refusal joins the first two of those lines into one message.
 */
#include "framework/session/lockshare.h"

#include "framework/data/hlog.h"
#include "platform/dbf/sharing.h"

namespace vd {

namespace {

LockSharingCheck& installed_check() {
  static LockSharingCheck check = nullptr;
  return check;
}

// An event-log text holds 80 characters.
constexpr size_t kLogText = 80;

void log_reason(const std::string& reason) {
  if (!H_LOGLOCK()) return;
  // The log entry is opened with "<" and closed with ">" only when opening it succeeds. The text
  // is cut to the 80 characters an entry holds.
  if (H_LOG("<", LogKey::kDefault, ("Blocarile nu ajung la alte statii: " + reason).substr(0, kLogText)))
    (void)H_LOG(">");
  H_LOGUNLOCK();
}

}  // namespace

std::string why_locks_stay_local(const std::string& folder) {
  const dbf::Mount mount = dbf::mount_of_folder(folder);
  // A mount option already known to keep locks local decides the answer without the probe lock.
  if (const std::string option = dbf::local_lock_option(mount); !option.empty())
    return "montat " + mount.type + " cu optiunea " + option;
  if (dbf::probe_lock_sharing(folder) == dbf::LockSharing::kNotSeen)
    return "blocarea de proba nu este vazuta de alt proces";
  return "";
}

std::vector<std::string> check_database_locks(const std::string& folder) {
  const LockSharingCheck check = installed_check() ? installed_check() : why_locks_stay_local;
  const std::string reason = check(folder);
  if (reason.empty()) return {};
  log_reason(reason);
  return {"Folderul bazei de date nu transmite blocarile catre alte statii !",
          "(" + reason + ")",
          "Statiile de pe alte calculatoare nu vad blocarile acestei statii",
          "si pot pierde actualizari fara niciun mesaj.",
          "Montati folderul cu blocari: NFS fara nolock sau local_lock,",
          "SMB fara nobrl."};
}

std::string locks_refusal(const std::vector<std::string>& lines) {
  // Given the full warning, it returns its first line, a blank, then "(reason)". A single line
  // comes back alone, and no lines give "".
  return lines.size() > 1 ? lines[0] + " " + lines[1] : lines.empty() ? "" : lines[0];
}

void set_lock_sharing_check(LockSharingCheck check) { installed_check() = check; }

}  // namespace vd
