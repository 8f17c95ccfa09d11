// The document families' shared header saves.
#include "documents/family/doc_save.h"

#include <exception>
#include <optional>
#include <vector>

#include "documents/family/buffer_vars.h"
#include "documents/family/doc_run.h"
#include "framework/commands/htools_texts.h"
#include "framework/data/disk_kept.h"
#include "framework/data/disk_status.h"
#include "framework/data/docnum.h"
#include "framework/data/hlog.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_retry.h"
#include "framework/data/netlib_util.h"
#include "framework/session/batch.h"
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

namespace {

constexpr size_t kBoxWidth = 70;  // a box's lines, inside the 80 columns

// A document the disk refused part of the save of may stand all the same:
// the clerk is told so before typing it again, the whole message on one
// screen in a box, never cut at the bottom row's end.  An unattended run
// collects it whole.
void tell_save_refused(const dbf::Status& s) {
  const std::string text = "Eroare de disc la salvare: " + s.to_string() + " ! Verificati documentul.";
  if (batch_mode()) {
    H_MESERR(text, 0);
    return;
  }
  const std::string wrapped = H_PADR(std::vector<std::string>{text}, kBoxWidth);
  std::vector<std::string> lines;
  for (size_t at = 0; at < wrapped.size(); at += kBoxWidth)
    lines.push_back(xb::text::rtrim(wrapped.substr(at, kBoxWidth)));
  (void)H_OPTIONBOX("", lines, {" Ok "}, 1, "ERROR");
}

}  // namespace

bool release(const std::string& alias, dbf::Table* tb) {
  (void)select_alias(alias);
  const dbf::Status s = tb->commit();
  H_UNLOCK();
  if (!s.ok()) tell_save_refused(s);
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

// The append's number is journaled by the engine under its own header
// lock, so it is the number the record takes; the writes that follow
// change only that record, which the roll-back deletes whole.
bool journaled_append(dbf::Status* refused) {
  std::optional<JournalEveryChange> journaled;
  if (!current_transaction().empty()) journaled.emplace();
  return refused ? nl::add_record(refused, kDefaultWait) : H_ADDREC();
}

bool append_on_disk(dbf::Table* tb) {
  dbf::Status refused;
  if (journaled_append(&refused)) refused = tb->commit();
  else if (refused.ok()) return false;
  if (!refused.ok()) H_END(kEndConfig, "Eroare DOS " + std::to_string(refused.os_error()) + ": " + refused.message());
  return true;
}

// An add between the log's marks; a record the write or the log refused
// is deleted again (the journal, when one is open, takes it back whole).
// Once the record is in the table, a refusal of the disk that leaves it
// there, or leaves unknown whether it is, is told as a save the clerk
// must check: the document may stand although the save failed.
bool logged_add(const std::string& alias, dbf::Table* tb, Write write) {
  return under_log_lock([&] {
    nl::KeptRefusal kept;
    bool written = false, appended = false, deleted = false;
    (void)select_alias(alias);
    const bool opened = H_LOG("<");
    if (opened && journaled_append()) {
      appended = true;
      written = write();
      if (!written) deleted = nl::disk_ok(tb->mark_deleted());
    }
    (void)select_alias(alias);
    // The log's closing commits the record: a disk that refused it is no save.
    const bool closed = !opened || H_LOG(">");
    if (!closed) written = false;
    if (appended && !written && kept.refused() && !(deleted && closed)) tell_save_refused(kept.status());
    else kept.tell();
    return written;
  });
}

// An edit or a delete of a header is one journaled update, begun before
// the record's lock as every update is: a station that dies between the
// record and its indexes (a partner changed) leaves what the next start
// rolls back.  What was not written is put back before the lock goes.
bool save_edit(const std::string& alias, dbf::Table* tb, const std::function<uint32_t()>& find,
               const std::string& counter, Write write, const char* refused, const EditJudge& judge) {
  nl::KeepOrder keep(tb);
  Update update("MODIFICARE");
  if (!update.ok()) return false;
  const uint32_t recno = find();
  if (recno == 0) {
    ref::detail::refuse(refused);
    return false;
  }
  keep.stay_on(recno);
  (void)tb->go_to(recno);
  if (!H_RECLOCK()) return false;
  const bool same = unchanged(tb, recno, counter);
  std::string judged;
  if (same && judge) {
    judged = judge();
    (void)select_alias(alias);
    (void)tb->go_to(recno);
  }
  const bool written = same && judged.empty() && logged_edit(alias, tb, recno, counter, write);
  update.finish(written);
  const bool kept = release(alias, tb);
  if (!same) ref::detail::refuse(refused);
  else if (!judged.empty()) ref::detail::refuse(judged);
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
  return logged_mark_deleted(tb, [&] { (void)select_alias(alias), (void)tb->go_to(recno); });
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
  Update update("STERGERE");
  if (!update.ok()) return false;
  const uint32_t recno = find();
  if (recno == 0) {
    ref::detail::refuse(kDeleteAbandoned);
    return false;
  }
  (void)tb->go_to(recno);
  if (!H_RECLOCK()) return false;
  const std::string refused = refusal(recno);
  const bool deleted = refused.empty() && logged_delete(alias, tb, recno);
  update.finish(deleted);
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
