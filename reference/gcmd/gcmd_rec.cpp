// The record operations of the command editor and their save protocols.
//
//   edit    record lock + log lock -> not deleted, NB_UPD unchanged, no clash? -> "<", NB_UPD+1, write, ">"
//   add     append (locked) + log lock -> no clash?                          -> "<", write, ">"  (else the append is deleted)
//   delete  record lock + log lock -> not deleted, NB_UPD unchanged?          -> "<", delete, ">"
//
// Each save is one journaled update, begun before the locks and ended,
// on disk, before they go: a refused write rolls it back.
//
// A clash is another open command with the same code for an overlapping
// set of applications; a closed command never clashes.
#include <algorithm>

#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/data/logged_delete.h"
#include "framework/data/netlib.h"
#include "framework/data/update.h"
#include "framework/session/access.h"
#include "platform/dbf/workareas.h"
#include "reference/gcmd/gcmd_internal.h"
#include "reference/partners/part_internal.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

using xb::Value;

constexpr const char* kClash = "Exista comanda deschisa cu acelasi cod si pentru aceeasi aplicatie";

std::string text_of(dbf::Table* t, const char* field) {
  Value v;
  return t->get(field, &v).ok() && v.is_string() ? v.str() : "";
}

bool overlaps(const std::string& mine, const std::string& other) {
  if (mine.empty() || other.empty()) return true;
  return std::any_of(mine.begin(), mine.end(), [&](char c) { return other.find(c) != std::string::npos; });
}

bool select_gcmd() {
  dbf::WorkAreas& w = dbf::WorkAreas::of(xb::Runtime::current());
  const int area = w.area_of("gcmd");
  return area && w.select(area).ok();
}

// Commits and ends the update (rolled back unless done) before the lock
// goes; false (and told) when the disk refused the commit.
bool release(dbf::Table* t, Update& update, bool done) {
  const bool committed = vd::nl::disk_committed(*t);
  update.finish(committed && done);
  (void)select_gcmd();
  H_UNLOCK();
  return committed;
}

}  // namespace

std::string gcmd_clash(const GcmdRecord& r, uint32_t self) {
  dbf::Table* t = gcmd::table();
  if (!t || !r.desch) return "";
  const uint32_t here = t->recno();
  uint32_t last = 0;
  (void)t->lastrec(&last);
  const std::string code = part::trim(r.cod), apps = part::trim(r.aplic);
  bool clash = false;
  for (uint32_t n = 1; n <= last && !clash; ++n) {
    if (n == self || !t->go_to(n).ok() || t->deleted()) continue;
    Value open;
    if (!t->get("DESCH", &open).ok() || !open.is_logical() || !open.logical()) continue;
    clash = part::trim(text_of(t, "COD")) == code && overlaps(apps, part::trim(text_of(t, "APLIC")));
  }
  (void)t->go_to(here);
  return clash ? kClash : "";
}

namespace gcmd {

bool save_edit(const GcmdRecord& r) {
  dbf::Table* t = table();
  const uint32_t recno = t->recno();
  Update update("MODIFICARE");
  if (!update.ok() || !select_gcmd() || !t->go_to(recno).ok() || !H_RECLOCK()) return false;
  std::string refusal;
  bool stored = false;
  {
    LogLock log;
    if (!log.ok()) {
      (void)release(t, update, true);  // nothing written
      return false;
    }
    (void)t->go_to(recno);
    if (t->deleted() || static_cast<int>(part::field_number("gcmd", "NB_UPD")) != r.nb_upd)
      refusal = "Modificari de alt utilizator. MODIFICARE ABANDONATA !";
    else
      refusal = gcmd_clash(r, recno);
    if (refusal.empty()) {
      GcmdRecord saved = r;
      saved.nb_upd = next_nb_upd(r.nb_upd);
      stored = H_LOG("<") && write_row(t, saved);
      stored = H_LOG(">") && stored;
    }
    stored = release(t, update, !refusal.empty() || stored) && stored;
  }
  if (!refusal.empty()) H_MESERR(refusal, 0);
  return refusal.empty() && stored;
}

// The new record is appended first, so that two stations adding the same
// code meet in the clash check; a clash or a refused log lock deletes it.
bool save_add(const GcmdRecord& r) {
  dbf::Table* t = table();
  Update update;
  if (!update.ok() || !select_gcmd() || !H_ADDREC()) return false;
  const uint32_t recno = t->recno();
  std::string refusal;
  bool stored = false;
  {
    LogLock log;
    refusal = log.ok() ? gcmd_clash(r, recno) : "Jurnalul de evenimente este ocupat. ADAUGARE ABANDONATA !";
    (void)t->go_to(recno);
    if (refusal.empty()) {
      GcmdRecord saved = r;
      saved.nb_upd = 0;
      stored = H_LOG("<") && write_row(t, saved);
      stored = H_LOG(">") && stored;
    }
    if (!stored) update.take_back(*t, recno);
    stored = release(t, update, stored) && stored;
  }
  if (!refusal.empty()) H_MESERR(refusal, 0);
  return refusal.empty() && stored;
}

bool save_delete(const GcmdRecord& r) {
  dbf::Table* t = table();
  const uint32_t recno = t->recno();
  Update update("STERGERE");
  if (!update.ok() || !select_gcmd() || !t->go_to(recno).ok() || !H_RECLOCK()) return false;
  bool same = false;
  {
    LogLock log;
    if (!log.ok()) {
      (void)release(t, update, true);  // nothing written
      return false;
    }
    (void)t->go_to(recno);
    same = !t->deleted() && static_cast<int>(part::field_number("gcmd", "NB_UPD")) == r.nb_upd;
    bool stored = false;
    if (same) stored = logged_mark_deleted(t, [&] { (void)select_gcmd(), (void)t->go_to(recno); }, false);
    stored = release(t, update, !same || stored) && stored;
    if (same && !stored) return false;
  }
  if (!same) H_MESERR("Modificari de alt Utilizator. STERGERE ABANDONATA !", 0);
  return same;
}

}  // namespace gcmd

}  // namespace vd
