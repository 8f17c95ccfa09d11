// The document the line operations check against, the line buffer's
// functions by name and the pieces the operations share.
#include "documents/family/doc_save.h"
#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/data/recbuf.h"
#include "issues/facr/facr_ops_internal.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/browse/browse.h"
#include "ui/input/keys.h"
#include "ui/window/window.h"

namespace vd::facrops {

using namespace ref::detail;
using xb::Value;

namespace {

// Returns the named field's length in t, or fallback when t is null or has no such field.
size_t width_of(dbf::Table* t, const char* field, size_t fallback) {
  const int i = t ? t->field_index(field) : -1;
  return i >= 0 ? t->fields()[static_cast<size_t>(i)].len : fallback;
}

// Values the line form shows beside the stored fields.
const char* const kShown[] = {"FACR_OBS",   "FACR_CS",     "FACR_STOC",   "FACR_TIPL",   "FACR_UM",
                              "FACR_UM2",   "FACR_CENTST", "FACR_LPUINI", "FACR_LPULIV", "FACR_LPUVIN",
                              "FACR_DESC2", "FACR_DESC3",  "FACR_DESC4"};

// The header's working values beside its fields.
const char* const kHeaderWork[] = {"FAC_FL",    "FAC_LATXT", "FAC_REF", "FAC_MODRS", "FAC_ADDRIND",
                                   "FAC_INTRS", "FAC_CS",    "FAC_VALRAB"};

}  // namespace

dbf::Table* lines() { return table_of("facr"); }
dbf::Table* headers() { return table_of("fac"); }
bool select_lines() { return select_alias("facr"); }

void go_line(uint32_t recno) {
  (void)select_lines();
  if (dbf::Table* t = lines()) (void)t->go_to(recno);
}

bool layout_has(char letter) { return nl::var_text("FAC_FL").find(letter) != std::string::npos; }

// The key is FAC_TIP and FAC_NRFAC, each padded to its field's width in the lines table, or in the
// headers table when lines are not open. With neither table open or the fields absent, the widths
// fall back to 5 and 6.
std::string document_key() {
  dbf::Table* t = lines() ? lines() : headers();
  return padr(nl::var_text("FAC_TIP"), width_of(t, "TIP", 5)) + padr(nl::var_text("FAC_NRFAC"), width_of(t, "NRFAC", 6));
}

std::string line_document(dbf::Table* t) { return text_of(t, "TIP") + text_of(t, "NRFAC"); }

// Seeks the key on order 1 and restores the previous order after. Success needs an exact match of
// TIP+NRFAC, not just a found record, and leaves the header table on that record.
bool find_header() {
  dbf::Table* t = headers();
  if (!t || !select_alias("fac")) return false;
  const std::string key = document_key();
  const int order = t->order();
  bool found = false;
  if (t->set_order(1).ok() && t->seek(Value(key), false).ok())
    found = t->found() && text_of(t, "TIP") + text_of(t, "NRFAC") == key;
  (void)t->set_order(order);
  return found;
}

bool header_unchanged() {
  if (!find_header()) return false;
  dbf::Table* t = headers();
  (void)t->go_to(t->recno());
  // The header counts as unchanged only while its stored counter still equals FAC_NB_UPD, the
  // value held when it was read.
  return !t->deleted() && nb_upd_of(t) == static_cast<int>(nl::var_number("FAC_NB_UPD"));
}

bool lock_header() { return find_header() && H_RECLOCK(); }

// Commits the lines table to disk and unlocks in its work area, then unlocks in the header's area.
void release_all() {
  if (dbf::Table* t = lines(); t && select_lines()) {
    vd::nl::disk_committed(*t);
    H_UNLOCK();
  }
  if (headers() && select_alias("fac")) H_UNLOCK();
}

void finish(Update& update, bool done) {
  update.finish(done);
  release_all();
}

void line_init() { (void)call_named("FACR_INIT", {}); }
void line_read() { (void)call_named("FACR_READ", {}); }

bool line_write() {
  const Value r = call_named("FACR_WRITE", {}).deref();
  // A non-logical answer counts as written; only a logical false fails.
  return !r.is_logical() || r.logical();
}

bool line_form(const std::string& oper) {
  const Value r = call_named("FACR_GETS", {Value(oper)}).deref();
  // Unlike the write, only a logical true accepts the form.
  return r.is_logical() && r.logical();
}

int buffer_counter() { return static_cast<int>(nl::var_number("FACR_NB_UPD")); }
int record_counter(dbf::Table* t) { return nb_upd_of(t); }

// Starts from a soft seek on order 1 and collects the record numbers of undeleted lines while
// TIP+NRFAC matches. The caller's order and record are restored afterwards.
std::vector<uint32_t> document_lines(dbf::Table* t) {
  std::vector<uint32_t> out;
  const std::string key = document_key();
  const uint32_t here = t->recno();
  const int order = t->order();
  if (t->set_order(1).ok() && t->seek(Value(key), true).ok())
    for (; !t->eof() && line_document(t) == key; vd::nl::disk_ok(t->skip(1)))
      if (!t->deleted()) out.push_back(t->recno());
  (void)t->set_order(order);
  (void)t->go_to(here);
  return out;
}

bool from_lines_window() {
  const Value* v = nl::var("X_WFILE");
  return v && Window::from(*v);
}

bool nothing_to_handle() {
  const Value* v = nl::var("X_WFILE");
  const Window w = Window::from(v ? *v : Value());
  // An 'f' window with no browse record means the window shows nothing.
  const bool empty_window = w && w.kind() == 'f' && browse_recno(w) == 0;
  dbf::Table* t = lines();
  // Beeps and reports nothing to handle when the window is empty, the lines table is not open, or
  // the table is at end of file.
  if (!empty_window && t && !t->eof()) return false;
  H_BEEPKEY();
  return true;
}

bool logged_write(uint32_t recno, const std::string* split_mark) {
  dbf::Table* t = lines();
  return docsave::logged_write(t, [&] { go_line(recno); }, [&] {
    // On disk before the move back, which would drop the disk's answer.
    bool written = line_write() && nl::disk_committed(*t);
    go_line(recno);
    // The mark is put only when one is given and the table has a SPLIT field; a failed put makes
    // the whole write fail.
    if (written && split_mark && t->field_index("SPLIT") >= 0) written = t->put("SPLIT", Value(*split_mark)).ok();
    return written;
  });
}

// Makes X_OPER and one blank private per line-field buffer and per shown value, so the line form
// works on variables of its own.
LineScope::LineScope(const char* letter) : scope_(nl::rt()) {
  make_private("X_OPER", Value(letter));
  if (dbf::Table* t = lines())
    for (const dbf::Field& f : t->fields()) make_private(buffer_name("facr", f.name), Value());
  for (const char* v : kShown) make_private(v, Value());
}

bool header_of_current_line() {
  dbf::Table* t = lines();
  dbf::Table* h = headers();
  if (!t || !h || t->eof()) return false;
  for (const dbf::Field& f : h->fields()) make_private(buffer_name("fac", f.name), Value());
  for (const char* v : kHeaderWork) make_private(v, Value());
  const uint32_t here = t->recno();
  // The line's TIP and NRFAC stand in for the header's, so document_key and find_header look up
  // this line's document.
  make_private("FAC_TIP", field_of(t, "TIP"));
  make_private("FAC_NRFAC", field_of(t, "NRFAC"));
  const bool found = find_header() && !h->deleted();
  if (found) {
    // Uses the registered FAC_READ when there is one, else the plain record-buffer read.
    if (nl::registered("FAC_READ")) (void)call_named("FAC_READ", {});
    else (void)recbuf_read(nl::rt(), "fac");
  }
  // Returns to the line whether or not the header was found.
  go_line(here);
  return found;
}

}  // namespace vd::facrops
