// Deleting one line, the lines of one lot split, or every line of the
// document.
#include <algorithm>
#include <string>
#include <vector>

#include "documents/family/doc_save.h"
#include "framework/data/disk_status.h"
#include "framework/session/access.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "issues/facr/facr_ops.h"
#include "issues/facr/facr_ops_internal.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/messages.h"

namespace vd::facrops {

using namespace ref::detail;
using xb::Value;

namespace {

using docsave::kDeleteAbandoned;
constexpr const char* kDeleteStopped = "STERGERE ABANDONATA !";

bool ask(const std::string& question) {
  std::string answer = "N";
  return H_MESQRY(question, "DN", answer) && answer == "D";
}

double sale_price(dbf::Table* t) {
  const Value v = field_of(t, "PUVIN");
  return v.is_number() ? v.n() : 0;
}

std::string mark_of(dbf::Table* t) { return t->field_index("SPLIT") >= 0 ? rtrim(text_of(t, "SPLIT")) : std::string(); }

// The location type of the line's lot ("" when lotm is not open or the
// lot is gone).
std::string lot_location_type(dbf::Table* line) {
  dbf::Table* lot = table_of("lotm");
  if (!lot) return "";
  const std::string key = text_of(line, "NRTRAN") + text_of(line, "CODMAT") + text_of(line, "GEST");
  const int order = lot->order();
  std::string type;
  if (lot->set_order(1).ok() && lot->seek(Value(key), false).ok() && lot->found()) type = text_of(lot, "TIPGEST");
  (void)lot->set_order(order);
  return type;
}

bool logged_mark(dbf::Table* t, uint32_t r, bool commit = true) {
  return docsave::logged_mark_deleted(t, [r] { go_line(r); }, commit);
}

// Deletes the records, each under its record lock, inside one log
// bracket; false when a lock or a write failed (the caller's update
// takes back the lines before it).
bool logged_delete(const std::vector<uint32_t>& records) {
  LogLock log;
  if (!log.ok()) return false;
  dbf::Table* t = lines();
  for (uint32_t r : records) {
    go_line(r);
    if (!H_RECLOCK()) return false;
    const bool done = logged_mark(t, r);
    H_UNLOCK();
    if (!done) return false;
  }
  return true;
}

// The document's lines bearing the mark.
std::vector<uint32_t> marked_lines(const std::string& mark) {
  dbf::Table* t = lines();
  std::vector<uint32_t> out;
  for (uint32_t r : document_lines(t)) {
    (void)t->go_to(r);
    if (mark_of(t) == mark) out.push_back(r);
  }
  return out;
}

// Lines without a mark that share the line's print-order key (and, in a
// location of type "MA", its sale price): what an unmarked split left.
std::vector<uint32_t> unmarked_group(uint32_t recno) {
  dbf::Table* t = lines();
  go_line(recno);
  const bool ma = lot_location_type(t) == "MA";
  const double price = sale_price(t);
  std::string key;
  std::vector<uint32_t> out;
  const int order = t->order();
  if (!t->set_order(4).ok() || !t->go_to(recno).ok() || !t->order_key(4, &key).ok()) {
    (void)t->set_order(order);
    return {recno};
  }
  const std::string doc = document_key();
  if (t->seek(Value(key), true).ok())
    for (; !t->eof(); vd::nl::disk_ok(t->skip(1))) {
      std::string here;
      if (!t->order_key(4, &here).ok() || here != key || line_document(t) != doc) break;
      if (t->deleted() || !mark_of(t).empty() || (ma && sale_price(t) != price)) continue;
      out.push_back(t->recno());
    }
  (void)t->set_order(order);
  if (std::find(out.begin(), out.end(), recno) == out.end()) out.push_back(recno);
  return out;
}

// The one line, when neither it nor its counter moved since it was read;
// the lock taken for the check is kept for the delete.
std::string delete_one(uint32_t recno) {
  dbf::Table* t = lines();
  go_line(recno);
  if (!H_RECLOCK()) return "";
  go_line(recno);
  std::string refusal;
  if (t->deleted() || record_counter(t) != buffer_counter()) {
    refusal = kDeleteAbandoned;
  } else {
    // A log that cannot be locked stops the delete as a refused write
    // does: the line stays, and the clerk is told so.
    LogLock log;
    if (!log.ok() || !logged_mark(t, recno)) refusal = kDeleteStopped;
  }
  go_line(recno);
  H_UNLOCK();
  return refusal;
}

// Split mode: the lines of the current line's split.  A line without a
// mark does not say which lines its split wrote, so taking the others
// that look alike is the user's choice.
std::string delete_split(uint32_t recno) {
  dbf::Table* t = lines();
  go_line(recno);
  if (t->deleted() || record_counter(t) != buffer_counter()) return kDeleteAbandoned;
  const std::string mark = mark_of(t);
  std::vector<uint32_t> group = mark.empty() ? unmarked_group(recno) : marked_lines(mark);
  if (mark.empty() && group.size() > 1 &&
      !ask("Stergeti si celelalte " + std::to_string(group.size() - 1) + " randuri ale lotului ? [D/N] : "))
    return delete_one(recno);
  return logged_delete(group) ? "" : kDeleteStopped;
}

// Enter alone must not wipe a document's lines: the box starts on
// " Abandon ".
bool delete_all_confirmed() {
  return H_OPTIONBOX("Stergere toate", {"Stergeti toate randurile documentului de iesire ?"},
                     {" Stergere toate ", " Abandon "}, 2, "WARNING") == 1;
}

std::string delete_all_locked() {
  if (!lock_header()) return "";
  if (!header_unchanged()) return kDeleteRefused;
  dbf::Table* t = lines();
  if (!select_lines() || !H_FILLOCK()) return "";
  const std::vector<uint32_t> all = document_lines(t);
  LogLock log;
  if (!log.ok()) return kDeleteStopped;
  for (uint32_t r : all)
    if (!logged_mark(t, r, false)) return kDeleteStopped;
  return vd::nl::disk_committed(*t) ? "" : kDeleteStopped;
}

}  // namespace

}  // namespace vd::facrops

namespace vd {

using namespace facrops;

bool FACR_DELETE() {
  if (nothing_to_handle()) return true;
  LineScope scope("D");
  if (!select_lines() || !X_ACCESTEST("D")) return true;
  dbf::Table* t = lines();
  const uint32_t recno = t->recno();
  line_read();
  // The line form of a delete asks the question itself.
  if (!line_form("D")) return true;
  Update update("STERGERE", kLinesJournal);
  if (!update.ok()) return true;
  std::string refusal;
  if (lock_header()) {
    if (!header_unchanged()) refusal = kDeleteRefused;
    else refusal = layout_has('S') ? delete_split(recno) : delete_one(recno);
  }
  finish(update, refusal.empty());
  go_line(recno);
  if (!refusal.empty()) refuse(refusal);
  return true;
}

bool FACR_DELETEA() {
  xb::Runtime::PrivateScope scope(nl::rt());
  make_private("X_OPER", Value("D"));
  dbf::Table* t = lines();
  if (!t || !select_lines() || !X_ACCESTEST("D")) return true;
  if (!delete_all_confirmed()) return true;
  const uint32_t here = t->recno();
  Update update("STERGERE", kLinesJournal);
  if (!update.ok()) return true;
  const std::string refusal = delete_all_locked();
  finish(update, refusal.empty());
  go_line(here);
  if (!refusal.empty()) refuse(refusal);
  return true;
}

}  // namespace vd
