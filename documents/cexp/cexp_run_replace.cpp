// The buffer's replacement at the end of a posting run, under the roll-back
// journal JURMARFA.  The new entries take the old records' places in order,
// the rest are appended and old records left over are deleted; every
// record that changes is journaled before anything is written.  A station
// that dies anywhere leaves, once the next start has rolled back, the old
// buffer whole (entries typed by hand included) or, the journal ended, the
// new one.  Emptying the buffer first could not be undone; reusing the
// places keeps the file no larger than the largest buffer it held.
#include <algorithm>
#include <optional>

#include "documents/cexp/cexp_run_internal.h"
#include "documents/cexp/cexp_schema.h"
#include "documents/family/doc_run.h"
#include "framework/data/disk_status.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "framework/data/tables.h"
#include "ui/window/messages.h"

namespace vd::cexprun {

namespace {

constexpr const char* kJournal = "JURMARFA";
// Before-images journaled at a time: one pair of syncs each, and memory
// for that many records only.
constexpr size_t kBlock = 512;

// The old records whose bytes change: the places new entries take, and
// the live records past them.
std::vector<uint32_t> changed_places(dbf::Table* b, uint32_t old_count, uint32_t new_count) {
  std::vector<uint32_t> out;
  for (uint32_t r = 1; r <= old_count; ++r)
    if (r <= new_count || (b->go_to(r).ok() && !b->deleted())) out.push_back(r);
  return out;
}

void journal(const std::vector<uint32_t>& places, const char* op) {
  for (size_t at = 0; at < places.size(); at += kBlock) {
    const size_t end = std::min(places.size(), at + kBlock);
    H_WRITETRANSACTION_BLOCK(cexp::kAlias, std::vector<uint32_t>(places.begin() + at, places.begin() + end), op);
  }
}

// Every change, journaled first; the records, header and indexes on disk
// when it returns true.  What the disk refuses is told and ends it.
bool write_entries(dbf::Table* b, size_t count, const std::function<bool(size_t)>& fill) {
  uint32_t old_count = 0;
  if (!nl::disk_ok(b->lastrec(&old_count))) return false;
  const uint32_t new_count = static_cast<uint32_t>(count);
  journal(changed_places(b, old_count, new_count), "E");
  std::vector<uint32_t> added;
  for (uint32_t r = old_count + 1; r <= new_count; ++r) added.push_back(r);
  journal(added, "A");
  std::string bytes;
  for (uint32_t r = 1; r <= new_count; ++r) {
    dbf::Status s;
    if (r <= old_count) {
      s = b->go_to(r);
      if (s.ok()) s = b->get_bytes(&bytes);
      if (s.ok()) s = b->put_bytes(std::string(bytes.size(), ' '));
    } else {
      s = b->append_blank(false);
    }
    if (!nl::disk_ok(s) || b->recno() != r || !fill(r - 1)) return false;
  }
  for (uint32_t r = new_count + 1; r <= old_count; ++r) {
    dbf::Status s = b->go_to(r);
    if (s.ok() && !b->deleted()) s = b->mark_deleted();
    if (!nl::disk_ok(s)) return false;
  }
  return nl::disk_committed(*b);
}

// Nothing is written when another update's journal is left unfinished.
bool begin() {
  const std::optional<bool> begun = H_BEGTRANSACTION(kJournal);
  if (begun && !*begun) H_MESERR(std::string("Tranzactie ") + kJournal + " neterminata ! Contare ABANDONATA", 0);
  return begun.value_or(false);
}

bool journaled(dbf::Table* b, size_t count, const std::function<bool(size_t)>& fill) {
  if (!begin()) return false;
  bool began = true, ok = false;
  docrun::guarded([&] { ok = write_entries(b, count, fill); }, began, [] {});
  return docrun::finish(ok ? std::nullopt : std::optional<std::string>(""), false, began, [] {});
}

}  // namespace

bool replace_buffer(dbf::Table* b, size_t count, const std::function<bool(size_t)>& fill) {
  const bool lock = !b->exclusive();
  if (lock && (!nl::select_alias(cexp::kAlias) || !H_FILLOCK())) return false;
  const bool ok = journaled(b, count, fill);
  if (lock && nl::select_alias(cexp::kAlias)) H_UNLOCK();
  return ok;
}

}  // namespace vd::cexprun
