// The document families' shared header saves.
#include "documents/family/doc_save.h"

#include <exception>
#include <optional>

#include "documents/family/buffer_vars.h"
#include "documents/family/doc_run.h"
#include "framework/data/disk_status.h"
#include "framework/data/docnum.h"
#include "framework/data/hlog.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/session/hend.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/messages.h"

namespace vd::docsave {

using nl::nb_upd_of;
using nl::select_alias;

uint32_t live_record(dbf::Table* tb, const std::string& key, std::string (*key_of)(dbf::Table*)) {
  if (!tb->set_order(1).ok() || !tb->seek(xb::Value(key), false).ok()) return 0;
  for (; !tb->eof() && key_of(tb) == key; vd::nl::disk_ok(tb->skip(1)))
    if (!tb->deleted()) return tb->recno();
  return 0;
}

bool release(const std::string& alias, dbf::Table* tb) {
  (void)select_alias(alias);
  const dbf::Status s = tb->commit();
  H_UNLOCK();
  if (!s.ok()) H_MESERR("Eroare de disc la salvare: " + s.to_string() + " ! Verificati documentul.", 0);
  return s.ok();
}

bool unchanged(dbf::Table* tb, uint32_t recno, const std::string& counter) {
  return tb->go_to(recno).ok() && !tb->deleted() && nb_upd_of(tb) == static_cast<int>(nl::var_number(counter));
}

bool logged_edit(const std::string& alias, dbf::Table* tb, uint32_t recno, const std::string& counter, Write write) {
  LogLock log;
  if (!log.ok()) return false;
  xb::Runtime& r = xb::Runtime::current();
  const double before = nl::var_number(counter);
  r.assign(counter, xb::Value::num(next_nb_upd(static_cast<int>(before))));
  (void)select_alias(alias);
  (void)tb->go_to(recno);
  if (!H_LOG("<")) return false;
  const bool written = nl::write_or_restore(tb, write);
  if (!written) r.assign(counter, xb::Value::num(before));
  // The log's closing commits the record: a disk that refused it is no save.
  return H_LOG(">") && written;
}

namespace {

bool write_between_marks(dbf::Table* tb, const std::function<void()>& stand, const std::function<bool()>& write) {
  stand();
  if (!H_LOG("<")) return false;
  std::string image;
  const bool imaged = tb->get_image(&image).ok();
  // The record goes to disk here, told when refused: a move would write it
  // back with no one to hear the disk's answer.
  bool written = write() && nl::disk_committed(*tb);
  stand();
  // The log's closing commits again: a disk that refused it is no save.
  written = H_LOG(">") && written;
  if (!written && imaged) {
    // The record is put back as it was read.  A disk that refuses that too
    // leaves it neither old nor new: the run ends, and an open journal is
    // rolled back at the next start.
    stand();
    dbf::Status put = tb->put_image(image);
    if (put.ok()) put = tb->commit();
    if (!nl::disk_ok(put)) H_END(kEndConfig, "Eroare DOS la restaurarea inregistrarii: " + put.message());
  }
  return written;
}

// body under the event log's lock.  The unlock flushes: a disk that fails
// there ends the run through the error exit, which a destructor (LogLock's)
// could only abort; a journal left behind is rolled back at the next start.
bool under_log_lock(const std::function<bool()>& body) {
  if (!H_LOGLOCK("", 10)) return false;
  bool done = false;
  try {
    done = body();
  } catch (...) {
    try {
      H_LOGUNLOCK();
    } catch (...) {  // the first failure is the one the run reports
    }
    throw;
  }
  H_LOGUNLOCK();
  return done;
}

}  // namespace

bool logged_write(dbf::Table* tb, const std::function<void()>& stand, const std::function<bool()>& write) {
  return under_log_lock([&] { return write_between_marks(tb, stand, write); });
}

namespace {

// The goods programs' journal, whose roll-back their start offers.
constexpr const char* kJournal = "JURMARFA";

}  // namespace

AddUpdate::AddUpdate(const char* word) {
  if (!current_transaction().empty()) {
    ok_ = true;
    return;
  }
  const std::optional<bool> begun = H_BEGTRANSACTION(kJournal);
  ok_ = began_ = begun.value_or(false);
  if (begun && !*begun)
    ref::detail::refuse(std::string("Tranzactie ") + kJournal + " neterminata ! " + word + " ABANDONATA");
}

void AddUpdate::end() {
  if (!began_) return;
  began_ = false;
  H_ENDTRANSACTION();
}

void AddUpdate::roll_back() { docrun::roll_back(false, began_, ""); }

// A run ending through an error leaves its journal for the next start.
AddUpdate::~AddUpdate() {
  if (std::uncaught_exceptions() == 0) end();
}

// The append's number is journaled by the engine under its own header
// lock, so it is the number the record takes; the writes that follow
// change only that record, which the roll-back deletes whole.
bool journaled_append() {
  std::optional<JournalEveryChange> journaled;
  if (!current_transaction().empty()) journaled.emplace();
  return H_ADDREC();
}

// An add between the log's marks; a record the write or the log refused
// is deleted again (the journal, when one is open, takes it back whole).
bool logged_add(const std::string& alias, dbf::Table* tb, Write write) {
  return under_log_lock([&] {
    bool written = false;
    (void)select_alias(alias);
    const bool opened = H_LOG("<");
    if (opened && journaled_append()) {
      written = write();
      if (!written) (void)tb->mark_deleted();
    }
    (void)select_alias(alias);
    // The log's closing commits the record: a disk that refused it is no save.
    if (opened && !H_LOG(">")) written = false;
    return written;
  });
}

bool save_edit(const std::string& alias, dbf::Table* tb, const std::function<uint32_t()>& find,
               const std::string& counter, Write write, const char* refused) {
  nl::KeepOrder keep(tb);
  const uint32_t recno = find();
  if (recno == 0) {
    ref::detail::refuse(refused);
    return false;
  }
  keep.stay_on(recno);
  (void)tb->go_to(recno);
  if (!H_RECLOCK()) return false;
  const bool same = unchanged(tb, recno, counter);
  const bool written = same && logged_edit(alias, tb, recno, counter, write);
  const bool kept = release(alias, tb);
  if (!same) ref::detail::refuse(refused);
  return written && kept;
}

NumberChoice judge_number(const Numbering& n) {
  const std::string typed = xb::text::trim(n.typed);
  if (typed.empty() && !n.empty.empty()) return {"", n.empty, ""};
  if (!n.taken(n.typed)) return {n.typed, "", ""};
  const bool proposed = !xb::text::trim(n.proposed).empty() && n.typed == n.proposed;
  if (!proposed) return {"", n.typed_taken(n.typed), ""};
  const std::string next = n.next_free();
  if (xb::text::trim(next).empty()) return {"", n.none_left, ""};
  // On the bottom row of an 80-column screen, the new number included.
  return {next, "", n.label + " " + typed + " ocupat de alt utilizator -> " + xb::text::trim(next)};
}

std::string step_past_taken(const std::string& from, const std::function<bool(const std::string&)>& taken,
                            const std::function<bool(const std::string&)>& allowed) {
  const size_t width = from.size();
  std::string n = from;
  do {
    n = xb::text::padr(H_INCNRDOC(xb::text::trim(n)), width);
    if (n == from || xb::text::trim(n).empty() || (allowed && !allowed(n))) return std::string(width, ' ');
  } while (taken(n));
  return n;
}

bool logged_delete(const std::string& alias, dbf::Table* tb, uint32_t recno) {
  LogLock log;
  if (!log.ok()) return false;
  (void)select_alias(alias);
  (void)tb->go_to(recno);
  if (!H_LOG("<")) return false;
  const bool deleted = tb->mark_deleted().ok() && tb->commit().ok();
  return H_LOG(">") && deleted;
}

bool locked_add(const std::string& alias, dbf::Table* tb, const std::function<AddJudged()>& judge, Write write) {
  nl::KeepOrder keep(tb);
  AddUpdate update;
  if (!update.ok()) return false;
  (void)select_alias(alias);
  if (!H_FILLOCK()) return false;
  const AddJudged judged = judge();
  const bool written = judged.error.empty() && logged_add(alias, tb, write);
  if (written) keep.stay_on(tb->recno());
  update.end();
  const bool kept = release(alias, tb);
  if (!judged.error.empty()) ref::detail::refuse(judged.error);
  if (!written || !kept) return false;
  for (const std::string& w : judged.warnings) show_notice(w);
  return true;
}

bool save_delete(const std::string& alias, dbf::Table* tb, const std::function<uint32_t()>& find,
                 const std::function<std::string(uint32_t)>& refusal) {
  nl::KeepOrder keep(tb);
  const uint32_t recno = find();
  if (recno == 0) {
    ref::detail::refuse(kDeleteAbandoned);
    return false;
  }
  (void)tb->go_to(recno);
  if (!H_RECLOCK()) return false;
  const std::string refused = refusal(recno);
  const bool deleted = refused.empty() && logged_delete(alias, tb, recno);
  const bool kept = release(alias, tb);
  if (!refused.empty()) ref::detail::refuse(refused);
  return deleted && kept;
}

bool save_operation(const Saves& s) {
  const std::string op = docbuf::text("X_OPER");
  if (op == "E") return s.edit();
  if (op == "A") return s.add();
  if (op == "D") return s.remove();
  return false;
}

}  // namespace vd::docsave
