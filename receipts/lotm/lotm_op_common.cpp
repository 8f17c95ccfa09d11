// The receipt the lot operations check against, the lot buffer's
// functions by name and the small pieces the operations share.
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "platform/dbf/workareas.h"
#include "receipts/lotm/lotm_ops_internal.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/browse/browse.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"
#include "ui/window/window.h"

namespace vd::lotmops {

using namespace ref::detail;
using xb::Value;

namespace {

// Follows a reference to the value it names; nullptr for an unknown name, so the getters below
// fall back to "", 0 or false.
const Value* var(const std::string& name) {
  const Value* v = rt().var(name);
  return v ? &v->deref() : nullptr;
}

// Pads s on the right to the width of the field in t, or to fallback when t is null or has no such
// field. Keys compared with index entries must be padded this way: with NRTRAN 6 wide, "12"
// becomes "12" plus four spaces.
std::string padded(const std::string& s, dbf::Table* t, const char* field, size_t fallback) {
  size_t width = fallback;
  if (t) {
    const int i = t->field_index(field);
    if (i >= 0) width = t->fields()[static_cast<size_t>(i)].len;
  }
  return padr(s, width);
}

}  // namespace

std::string text_var(const std::string& name) {
  const Value* v = var(name);
  return v && v->is_string() ? v->str() : std::string();
}

double number_var(const std::string& name) {
  const Value* v = var(name);
  return v && v->is_number() ? v->n() : 0;
}

// Only a logical holding .T. gives true; a missing or non-logical variable reads as false.
bool logical_var(const std::string& name) {
  const Value* v = var(name);
  return v && v->is_logical() && v->logical();
}

dbf::Table* lots() { return table_of("lotm"); }
dbf::Table* receipts() { return table_of("tran"); }
bool select_lots() { return select_alias("lotm"); }

// The seek runs in order 1. A hit counts only when the record's NRTRAN equals the padded number.
// The previous order is put back whatever the outcome, and tran is left where the seek put it.
bool find_receipt() {
  dbf::Table* t = receipts();
  if (!t || !select_alias("tran")) return false;
  const std::string number = padded(text_var("TRAN_NRTRAN"), t, "NRTRAN", 6);
  const int order = t->order();
  bool found = false;
  if (t->set_order(1).ok() && t->seek(Value(number), false).ok()) found = t->found() && text_of(t, "NRTRAN") == number;
  (void)t->set_order(order);
  return found;
}

bool receipt_unchanged() {
  if (!find_receipt()) return false;
  dbf::Table* t = receipts();
  (void)t->go_to(t->recno());
  return !t->deleted() && nb_upd_of(t) == static_cast<int>(number_var("TRAN_NB_UPD"));
}

// The lock is tried only once find_receipt has left tran selected on the receipt's record.
bool lock_receipt() { return find_receipt() && H_RECLOCK(); }

// Each table is handled only when it is open and can be selected. lotm is committed before its
// lock goes, so a station that locks it next reads the written lot.
void release_all() {
  if (dbf::Table* t = lots(); t && select_lots()) {
    vd::nl::disk_committed(*t);
    H_UNLOCK();
  }
  if (receipts() && select_alias("tran")) H_UNLOCK();
}

void lot_init() { (void)call_named("LOTM_INIT", {}); }
void lot_read() { (void)call_named("LOTM_READ", {}); }

// Only an explicit .F. counts as failure; any result that is not a logical counts as written.
bool lot_write() {
  const Value r = call_named("LOTM_WRITE", {}).deref();
  return !r.is_logical() || r.logical();
}

Value lot_form() { return call_named("LOTM_GETS", {}).deref(); }

// A missing or non-numeric LOTM_NB_UPD reads as 0.
int buffer_counter() { return static_cast<int>(number_var("LOTM_NB_UPD")); }
int record_counter(dbf::Table* t) { return nb_upd_of(t); }

// The parts are padded to the field widths, or to 6, 15 and 4 when lotm is not open. That gives a
// key of 25 characters in the same layout as lotm's order 1, so VF_LOTM can check it for a clash.
std::string buffer_key() {
  dbf::Table* t = lots();
  return padded(text_var("LOTM_NRTRAN"), t, "NRTRAN", 6) + padded(text_var("LOTM_CODMAT"), t, "CODMAT", 15) +
         padded(text_var("LOTM_GEST"), t, "GEST", 4);
}

// The lot's own field texts are joined in facr's order-2 layout, CODMAT + GEST + NRTRAN. A deleted
// hit counts as not used. facr's order and record are put back, so its position is unchanged for
// the caller.
bool issue_line_uses(dbf::Table* lot) {
  dbf::Table* issues = table_of("facr");
  if (!issues || !lot) return false;
  const std::string key = text_of(lot, "CODMAT") + text_of(lot, "GEST") + text_of(lot, "NRTRAN");
  const uint32_t here = issues->recno();
  const int order = issues->order();
  bool used = false;
  if (issues->set_order(2).ok() && issues->seek(Value(key), false).ok()) used = issues->found() && !issues->deleted();
  (void)issues->set_order(order);
  (void)issues->go_to(here);
  return used;
}

// The window comes from X_WFILE. It counts as empty only when it is a file window ('f') whose
// browse has no record. When there is no window, only lotm's eof decides.
bool nothing_to_handle() {
  const Value* v = var("X_WFILE");
  const Window w = Window::from(v ? *v : Value());
  const bool empty_window = w && w.kind() == 'f' && browse_recno(w) == 0;
  dbf::Table* t = lots();
  if (!empty_window && t && !t->eof()) return false;
  H_BEEPKEY();
  return true;
}

}  // namespace vd::lotmops
