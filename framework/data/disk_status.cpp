#include "framework/data/disk_status.h"

#include "framework/data/disk_kept.h"
#include "framework/data/netlib_retry.h"
#include "platform/dbf/change_hook.h"

#include "framework/session/prompts.h"
#include "platform/console/console.h"

namespace vd::nl {

namespace {

unsigned long& refusals() {
  static unsigned long n = 0;
  return n;
}

KeptRefusal*& keeping() {
  static KeptRefusal* k = nullptr;
  return k;
}

void tell_refusal(const dbf::Status& s) { prompt::error("Eroare de disc: " + s.to_string() + " !", 0); }

std::string& last_damage() {
  static std::string m;
  return m;
}

// A damaged table or index met by a move or a read: many callers take a
// failed seek for "not found" and a failed move for the end of the table,
// so the damage is told here, where it is read, in the words the open uses
// for a damaged index header, and counted as a refusal: an update the read
// was part of is no success and stores nothing (the validations compare
// the count at their end).  The caller's own disk_ok of the same status
// counts it without telling it again.  Without a console (a tool, a test
// reading the files outside a program) the caller has the status alone;
// so has the repair road (the reindex, a pack), which opens its tables
// exclusively and meets the damage it is there to mend.
void tell_damage(dbf::Table& t, const dbf::Status& s) {
  if (con::current_console() == nullptr || t.exclusive()) return;
  ++refusals();
  last_damage() = s.message();
  prompt::error(damaged_file_text(s), 0);
}

[[maybe_unused]] const bool g_damage_told = (dbf::set_damage_hook(tell_damage), true);

}  // namespace

bool disk_ok(const dbf::Status& s) {
  if (s.ok()) return true;
  ++refusals();
  if (s.code() == dbf::Status::kCorrupt && s.message() == last_damage()) return false;
  if (KeptRefusal* k = keeping()) k->keep(s);
  else tell_refusal(s);
  return false;
}

KeptRefusal::KeptRefusal() : outer_(keeping()) { keeping() = this; }

KeptRefusal::~KeptRefusal() {
  if (keeping() == this) keeping() = outer_;
}

void KeptRefusal::keep(const dbf::Status& s) {
  if (status_.ok()) status_ = s;
}

void KeptRefusal::tell() {
  if (status_.ok()) return;
  const dbf::Status s = status_;
  status_ = dbf::Status::Ok();
  tell_refusal(s);
}

unsigned long disk_refusals() { return refusals(); }

bool disk_committed(dbf::Table& t) { return disk_ok(t.commit()); }

}  // namespace vd::nl
