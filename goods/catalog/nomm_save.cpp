// The saves of the article operations and the equivalence upkeep
// NOMM_WRECH (see nomm.h for the protocol).  An article that is or
// becomes part of an equivalence group is saved under the table lock,
// since the save may rewrite other articles of its group.
#include <string>

#include "documents/family/doc_save.h"
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/session/hend.h"
#include "framework/data/hlog.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "goods/catalog/nomm_internal.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/messages.h"

namespace vd::nomm {

using namespace ref::detail;

namespace {

bool blank(const std::string& s) { return trim(s).empty(); }

// Rewrites another article's group key; its counter moves on so that a
// station holding it in a form does not write the old key back.
void set_group_key(dbf::Table* tb, uint32_t recno, const std::string& key) {
  if (!tb->go_to(recno).ok()) return;
  (void)tb->put("COD_ECH", xb::Value(key));
  (void)tb->put("NB_UPD", xb::Value::num(next_nb_upd(nb_upd_of(tb))));
}

// Leaving a group: the other member left alone loses the key too.
void leave_group(dbf::Table* tb, const std::string& key, uint32_t own) {
  std::vector<uint32_t> others;
  if (!tb->seek(xb::Value(key), false).ok()) return;
  for (; !tb->eof() && text_of(tb, "COD_ECH") == key && others.size() < 2; vd::nl::disk_ok(tb->skip(1)))
    if (!tb->deleted() && tb->recno() != own) others.push_back(tb->recno());
  if (others.size() == 1) set_group_key(tb, others[0], std::string(key.size(), ' '));
}

// Founding a group with the named article: the highest key plus one.
void found_group(dbf::Table* tb) {
  const size_t width = static_cast<size_t>(field_len("COD_ECH", 5));
  long long last = 0;
  if (tb->go_bottom().ok() && !tb->eof()) last = std::atoll(trim(text_of(tb, "COD_ECH")).c_str());
  std::string key = std::to_string(last + 1);
  if (key.size() > width)
    H_END(kEndConfig, "Executati Reordonare coduri echivalente din VDREMU !");
  key = std::string(width - key.size(), ' ') + key;
  set("NOMM_COD_ECH", xb::Value(key));
  set_group_key(tb, static_cast<uint32_t>(number("NOMMR_RECNO")), key);
}

// The equivalent article named in the form is still as it was read.
bool equivalent_unchanged(dbf::Table* tb) {
  if (blank(text("NOMM_ART_ECH"))) return true;
  const double recno = number("NOMMR_RECNO");
  if (recno <= 0 || !tb->go_to(static_cast<uint32_t>(recno)).ok()) return false;
  return !tb->deleted() && trim(text_of(tb, "COD")) == trim(text("NOMM_ART_ECH")) &&
         nb_upd_of(tb) == static_cast<int>(number("NOMMR_NB_UPD"));
}

bool lock(bool whole_table) { return whole_table ? H_FILLOCK() : H_RECLOCK(); }

// Commits before the locks go, so no station reads a half-written save.
void release(dbf::Table* tb, bool related) {
  if (related) ref::ref_relunlock(nomm_ref());
  (void)select_alias("nomm");
  vd::nl::disk_committed(*tb);
  H_UNLOCK();
}

// Writes the buffer into recno between the log's marks, every record the
// save changes (the group keys of other articles too) journaled as it
// changes.
bool logged_write(dbf::Table* tb, uint32_t recno, const std::string& op) {
  const auto stand = [&] { (void)select_alias("nomm"), (void)tb->go_to(recno); };
  return docsave::logged_write(tb, stand, [&] {
    JournalEveryChange journaled;
    NOMM_WRECH(op);
    // The other articles' group keys on disk before the move back.
    if (!vd::nl::disk_committed(*tb)) return false;
    (void)tb->go_to(recno);
    return NOMM_WRITE();
  });
}

bool logged_delete(dbf::Table* tb, uint32_t recno) {
  const auto stand = [&] { (void)select_alias("nomm"), (void)tb->go_to(recno); };
  return docsave::logged_write(tb, stand, [&] {
    JournalEveryChange journaled;
    NOMM_WRECH("D");
    (void)tb->go_to(recno);
    return vd::nl::disk_ok(tb->mark_deleted());
  });
}

// One journaled update, begun before any lock and ended or rolled back
// before the locks go: a refused write or a station killed anywhere in
// the save leaves every article and every index as before or as saved.
void save_edit(dbf::Table* tb) {
  const uint32_t recno = tb->recno();
  docsave::AddUpdate update("MODIFICARE");
  if (!update.ok()) return;
  (void)select_alias("nomm");
  (void)tb->go_to(recno);
  if (!lock(!blank(text("NOMM_ART_ECH")) || !blank(text_of(tb, "COD_ECH")))) return;
  const ref::RefTable& t = nomm_ref();
  if (!ref::ref_rellock(t)) {
    release(tb, false);
    return;
  }
  bool same = equivalent_unchanged(tb) && ref::ref_relupd(t);
  same = same && tb->go_to(recno).ok() && !tb->deleted() && nb_upd_of(tb) == static_cast<int>(number("NOMM_NB_UPD"));
  bool saved = false;
  if (same) {
    set("NOMM_NB_UPD", xb::Value::num(next_nb_upd(static_cast<int>(number("NOMM_NB_UPD")))));
    saved = logged_write(tb, recno, "E");
  }
  if (saved) update.end();
  else update.roll_back();
  release(tb, true);
  if (!same) refuse("Modificari de alt utilizator. MODIFICARE ABANDONATA !");
  // The event log refused its lock, or the write was refused: no save.
  else if (!saved) refuse("MODIFICARE ABANDONATA !");
}

// An append that is not written is undone again: no blank article stays.
void save_add(dbf::Table* tb) {
  docsave::AddUpdate update;
  if (!update.ok()) return;
  (void)select_alias("nomm");
  // The code's check seeks in the table: the blank record and its keys go
  // to disk before it, where the disk's answer is heard.
  if (!docsave::append_on_disk(tb)) return;
  const uint32_t recno = tb->recno();
  const ref::RefTable& t = nomm_ref();
  const bool locked = (blank(text("NOMM_ART_ECH")) || H_FILLOCK()) && ref::ref_rellock(t);
  bool clash = false, written = false;
  if (locked) {
    clash = VF_NOMM(xb::Value(text("NOMM_COD"))) || !equivalent_unchanged(tb) || !ref::ref_relupd(t);
    if (!clash) written = logged_write(tb, recno, "A");
  }
  (void)select_alias("nomm");
  (void)tb->go_to(recno);
  if (written) {
    update.end();
  } else {
    (void)tb->mark_deleted();
    update.roll_back();
  }
  release(tb, locked);
  if (clash) refuse("Modificari de alt utilizator. ADAUGARE ABANDONATA !");
  if (written) set_last_added(t, recno);
}

// Whether a stock lot names the article (false when lots are not kept).
// A lot table that cannot be opened refuses the delete.
bool in_lots(const std::string& code, const xb::Value& save, bool* refused) {
  if (!catalogued("lotm")) return false;
  H_MESHLP("Se verifica daca exista in Loturi de intrare/stoc");
  if (!H_USEALIAS("lotm", save, "S")) {
    *refused = true;
    return false;
  }
  dbf::Table* lots = table_of("lotm");
  const int order = lots->order();
  bool found = false;
  if (lots->set_order(3).ok() && lots->seek(xb::Value(code), false).ok())
    for (; !lots->eof() && !found && text_of(lots, "CODMAT") == code;
         vd::nl::disk_ok(lots->skip(1)))
      found = !lots->deleted();
  (void)lots->set_order(order);
  return found;
}

// Deleted as saved: one journaled update, the other article of its group
// losing the key with it, between the log's marks.
void delete_record(dbf::Table* tb) {
  const uint32_t recno = tb->recno();
  docsave::AddUpdate update("STERGERE");
  if (!update.ok()) return;
  (void)select_alias("nomm");
  (void)tb->go_to(recno);
  if (!lock(!blank(text_of(tb, "COD_ECH")))) return;
  xb::Value save = xb::Value::array();
  bool refused = false, deleted = false;
  if (in_lots(text("NOMM_COD"), save, &refused)) {
    refuse("Articol existent in loturi de intrare/stoc. STERGERE ABANDONATA !");
  } else if (refused) {
    refuse("Nu se poate deschide Loturi de intrare/stoc. STERGERE ABANDONATA !");
  } else {
    (void)select_alias("nomm");
    (void)tb->go_to(recno);
    if (!tb->deleted() && nb_upd_of(tb) == static_cast<int>(number("NOMM_NB_UPD"))) {
      deleted = logged_delete(tb, recno);
      // The event log refused its lock, or the disk its write: no delete.
      if (!deleted) refuse("STERGERE ABANDONATA !");
    } else {
      refuse("Modificari de alt Utilizator. STERGERE ABANDONATA !");
    }
  }
  if (deleted) update.end();
  else update.roll_back();
  H_CLOSEALIAS({}, save);
  (void)select_alias("nomm");
  H_UNLOCK();
}

}  // namespace

void save(ref::Operation& op) {
  dbf::Table* tb = table_of("nomm");
  if (!tb || !select_alias("nomm")) return;
  if (op.op == "E") save_edit(tb);
  else if (op.op == "A") save_add(tb);
  else if (op.op == "D") delete_record(tb);
}

}  // namespace vd::nomm

namespace vd {

using namespace ref::detail;

// Works only under the table lock a save holds; the caller's order and
// record come back.
void NOMM_WRECH(const std::string& op) {
  dbf::Table* tb = nomm::table_of("nomm");
  if (!tb || !tb->table_locked() || (op != "E" && op != "A" && op != "D")) return;
  const uint32_t own = tb->recno();
  const int order = tb->order();
  const std::string stored = op == "A" || tb->eof() ? std::string() : text_of(tb, "COD_ECH");
  const std::string now = nomm::text("NOMM_COD_ECH");
  if (tb->set_order(5).ok()) {
    if (!nomm::trim(stored).empty() && ((op == "E" && stored != now) || op == "D")) nomm::leave_group(tb, stored, own);
    if (op != "D" && !nomm::trim(nomm::text("NOMM_ART_ECH")).empty() && nomm::trim(now).empty()) nomm::found_group(tb);
  }
  (void)tb->set_order(order);
  (void)tb->go_to(own);
}

}  // namespace vd
